// Level 1's eyewash mini-game played as a child would, by injected touches on the stepped clock,
// from the tool's click to the report, after which level 1 plays its eye-wash scene and marks the
// tool done.
#include "tests/minigames/level1_fixture.h"

#include "minigames/make_eyewash_popup.h"
#include "ui/bone2d_slot.h"

namespace {
using namespace engine;

class EyewashPopupTest : public minigametest::Level1Test {
protected:
    void SetUp() override {
        Level1Test::SetUp();
        view->OnToolEyewashClick(ToolCheck(Level1::GameViewController::kEyewash));
        game = FindObjectOfType<MakeEyewashPopup>();
        ASSERT_TRUE(game);
    }
    Transform& At(const Ref<GameObject>& root, const char* path) {
        Transform* t = root->transform().Find(path);
        EXPECT_TRUE(t) << path;
        return *t;
    }
    static bool DragOn(const Ref<GameObject>& tool) {
        Ref<UGUIDrag> drag = tool->GetComponent<UGUIDrag>();
        return drag && drag->enabled() && drag->canDrag() && !drag->isBacking();
    }
    static bool ArrivedAtX(const Ref<GameObject>& o, float x) { return std::abs(o->transform().localPosition().x - x) < 0.5f; }

    // ---- the game by touch, step by step, each step once its hint shows ----
    void OpenAndFillTheBottle() {
        MakeEyewashPopup& p = *game;
        ASSERT_TRUE(WaitFor([&] { return p.handClickTip->gameObject().activeSelf(); }));
        Tap(p.openClick->transform());
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.honey, 150); }));
        DragOnto(At(p.honey, "honey"), p.bottle->transform());
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.roseTool, 200); }));
        DragOnto(p.roseTool->transform(), p.bottle->transform());
    }
    void GrindThePearls() {
        MakeEyewashPopup& p = *game;
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.bottom, -20); }));
        for (const char* pearl : {"pearl1", "pearl2", "pearl3"}) DragOnto(At(p.bottom, pearl), p.bowl->transform());
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.pestle, 200); }));
        DragOnto(p.pestle->transform(), p.bowl->transform(), 520);  // 501 moves fill the grinding
        ASSERT_GE(p.pestleV, 1.0f);
    }
    void PourAndShake() {
        MakeEyewashPopup& p = *game;
        ASSERT_TRUE(WaitFor([&] { return DragOn(p.bowl); }));
        DragOnto(p.bowl->transform(), p.bottle->transform());
        ASSERT_TRUE(WaitFor([&] { return Shown(&p.handMoveTool->transform()); }));
        DragOnto(p.handMoveTool->transform(), p.bottle->transform(), 270);  // 250 moves fill the shaking
        ASSERT_GE(p.handMoveV, 1.0f);
    }
    void DropsAndLenses() {
        MakeEyewashPopup& p = *game;
        ASSERT_TRUE(WaitFor([&] { return DragOn(p.bottle); }));
        DragOnto(p.bottle->transform(), p.eyeTool->transform());
        for (int drop = 0; drop < 2; ++drop) {
            ASSERT_TRUE(WaitFor([&] { return DragOn(p.eyeTool); })) << drop;
            DragOnto(p.eyeTool->transform(), At(p.mia, "target"));
        }
        ASSERT_TRUE(WaitFor([&] { return ArrivedAtX(p.lenses2Tool, 200); }));
        DragOnto(p.lenses1Tool->transform(), At(p.mia, "target"));
        DragOnto(p.lenses2Tool->transform(), At(p.mia, "target"));
    }
    void PlayEyewash() {
        OpenAndFillTheBottle();
        GrindThePearls();
        PourAndShake();
        DropsAndLenses();
    }

    Ref<MakeEyewashPopup> game;
};

TEST_F(EyewashPopupTest, PlayedByTouchItReportsAndLevelOneMarksTheToolDoneAfterItsScene) {
    PlayEyewash();
    EXPECT_EQ(game->goodMusicIndex, 6);  // three pearls, the grinding, two drops
    ASSERT_TRUE(WaitFor([&] { return !game; }, 6));
    // Level 1's eye-wash scene: the tool counts as done when it has played (6 s).
    E().StepSeconds(5);
    EXPECT_FALSE(Done(Level1::GameViewController::kEyewash));
    E().StepSeconds(3);
    EXPECT_TRUE(Done(Level1::GameViewController::kEyewash));
    EXPECT_EQ(view->CompletedToolCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    // Every sound of the mini-game and of the eye-wash scene is there.
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
}

// The grinding ends once: after its fill is full the pestle drags no more, and a hover that still
// reaches the step (as the pestle's hover event raises it) runs nothing again: no second praise.
TEST_F(EyewashPopupTest, TheGrindingEndsOnceWhateverHoverComesLate) {
    OpenAndFillTheBottle();
    GrindThePearls();
    MakeEyewashPopup& p = *game;
    const int praised = p.goodMusicIndex;
    const float fill = p.pestleV;
    Ref<CollisionTriggerTool> pestle = p.pestle->GetComponent<CollisionTriggerTool>();
    EXPECT_FALSE(pestle->drager()->canDrag());
    E().StepSeconds(0.5);
    pestle->onHoverCollisionsEvt().Invoke();
    EXPECT_EQ(p.goodMusicIndex, praised);
    EXPECT_EQ(p.pestleV, fill);
    // The game goes on as before.
    PourAndShake();
    DropsAndLenses();
    EXPECT_TRUE(WaitFor([&] { return !game; }, 6));
}

}  // namespace
