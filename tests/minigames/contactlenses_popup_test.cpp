// Level 1's contact-lenses mini-game played as a child would, by injected touches on the stepped
// clock, from the tool's click to the report that marks the tool done.
#include "tests/minigames/level1_fixture.h"

#include "minigames/make_contactlenses_popup.h"
#include "ui/bone2d_slot.h"

namespace {
using namespace engine;

class ContactlensesPopupTest : public minigametest::Level1Test {
protected:
    Transform& At(const Ref<GameObject>& root, const char* path) {
        Transform* t = root->transform().Find(path);
        EXPECT_TRUE(t) << path;
        return *t;
    }
    Ref<Bone2D::Slot> Slot(const char* path) { return At(game->contact, path).GetComponent<Bone2D::Slot>(); }
    bool DragOn(const Ref<GameObject>& tool) {
        Ref<UGUIDrag> drag = tool->GetComponent<UGUIDrag>();
        return drag && drag->enabled() && drag->canDrag() && !drag->isBacking();
    }
    bool DragOn(Transform& tool) { return DragOn(Ref<GameObject>(&tool.gameObject())); }
    // Resting (no tween) at local x.
    static bool ArrivedAtX(const Ref<GameObject>& o, float x) { return std::abs(o->transform().localPosition().x - x) < 0.5f; }

    // The whole game by touch, step by step, waiting for each step's hint. The same gestures as
    // the autoplay bot's: drags onto the targets (rubbing there for the fills) and taps.
    void PlayContactlenses() {
        MakeContactlensesPopup& p = *game;
        // The knife comes in; rub it over the lump until it breaks (201 moves).
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.knifeTool, 200) && p.handTip->gameObject().activeSelf(); }));
        DragOnto(p.knifeTool->transform(), p.debris->transform(), 220);
        ASSERT_GE(p.knifeV, 1.0f);
        // The pieces rest on the tray once the crusher is down; drop each into it.
        ASSERT_TRUE(WaitFor([&] { return DragOn(At(p.debris, "t4")); }));
        EXPECT_NEAR(At(p.debris, "t4").localEulerAngles().z, 0, 0.01);  // the only piece not turned
        EXPECT_NEAR(At(p.debris, "t1").localEulerAngles().z, 90, 0.01);
        for (const char* piece : {"t1", "t2", "t3", "t4"}) DragOnto(At(p.debris, piece), p.crusher->transform());
        ASSERT_EQ(p.debrisIndex, 4);
        // The start button.
        Transform& start = At(p.crusher, "startBtn");
        ASSERT_TRUE(WaitFor([&] { return p.handClickTip->gameObject().activeSelf() && Shown(&start); }));
        Tap(start);
        // The honey, when it has come in, then the two ingredients and the water bottle.
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.honey, 100) && Shown(&p.bowl->transform()); }));
        DragOnto(At(p.honey, "honey"), p.bowl->transform());
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.bottom2, -20); }));
        for (const char* item : {"petal", "stardust", "water_bottle"}) DragOnto(At(p.bottom2, item), p.bowl->transform());
        EXPECT_EQ(p.bowlIndex, 2);  // the water counts once it has been poured
        // The wand, once the water has been poured: stir until the fill is full (250 moves).
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.magicTool, 200); }));
        DragOnto(p.magicTool->transform(), p.bowl->transform(), 270);
        ASSERT_GE(p.magicV, 1.0f);
        // The two lids, then two pours from the bowl.
        for (const char* lid : {"lid2", "lid1"}) {
            Transform& target = At(p.contact, lid);
            ASSERT_TRUE(WaitFor([&] { return p.handClickTip->gameObject().activeSelf() && Shown(&target); })) << lid;
            Tap(target);
        }
        for (int pour = 0; pour < 2; ++pour) {
            ASSERT_TRUE(WaitFor([&] { return DragOn(p.bowl); })) << pour;
            DragOnto(p.bowl->transform(), p.contact->transform());
            if (pour == 0) {  // the first pour fills the second lens
                E().StepSeconds(1.6);
                EXPECT_FLOAT_EQ(Slot("contact_lenses/slots/contact_lenses2")->color.a, 1);
                EXPECT_FLOAT_EQ(Slot("contact_lenses/slots/contact_lenses1")->color.a, 0);
            }
        }
        // The case opens.
        Transform& open = At(p.contact, "open");
        ASSERT_TRUE(WaitFor([&] { return Shown(&open); }));
        EXPECT_EQ(Slot("contact_lenses/slots/contact_lenses1")->displayIndex(), 1);  // the finished lenses
        EXPECT_EQ(Slot("contact_lenses/slots/contact_lenses2")->displayIndex(), 1);
        Tap(open);
    }

    Ref<MakeContactlensesPopup> game;
};

TEST_F(ContactlensesPopupTest, PlayedByTouchItClosesAndMarksTheToolDoneOnce) {
    view->OnToolContactlensesClick(ToolCheck(Level1::GameViewController::kContactlenses));
    game = FindObjectOfType<MakeContactlensesPopup>();
    ASSERT_TRUE(game);
    PlayContactlenses();
    EXPECT_EQ(game->bowlHoverIndex, 2);
    ASSERT_TRUE(WaitFor([&] { return !game; }, 5));
    E().StepSeconds(2);
    EXPECT_TRUE(Done(Level1::GameViewController::kContactlenses));
    EXPECT_EQ(view->CompletedToolCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
}

}  // namespace
