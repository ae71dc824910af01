// Level 1's conch mini-game played by touch: five swipe pads in turn, each pushing one piece off the
// shell, the next pad and its hint only once the piece has moved, then a tap that opens the shell;
// the popup closes and level 1 counts the conch tool done, once.
#include "tests/minigames/level1_fixture.h"

#include "minigames/make_conch_popup.h"
#include "ui/bone2d_slot.h"

namespace {
using namespace engine;

class ConchPopupTest : public minigametest::Level1Test {
protected:
    Ref<MakeConchPopup> Open() {
        view->OnToolConchClick(checks[Level1::GameViewController::kConch].get());
        Ref<MakeConchPopup> popup = FindObjectOfType<MakeConchPopup>();
        EXPECT_TRUE(popup);
        return popup;
    }
    static bool InSight(const Ref<GameObject>& control) {
        return control && control->activeInHierarchy() && control->transform().localScale().x > 0.99f;
    }
    // How a player works control n once it is in sight: the first five are stroked across, the way
    // their hint goes (left to right on the odd ones, right to left on the even ones), the sixth is
    // tapped.
    void Work(MakeConchPopup& popup, int n) {
        const Transform& control = popup.Control(n)->transform();
        if (n == MakeConchPopup::kControls) return Tap(control);
        const Vec2 across{n % 2 == 1 ? 40.0f : -40.0f, 0};
        Stroke(ScreenOf(control) - across, ScreenOf(control) + across);
    }
    // Control n is live: in sight, with its hint showing.
    static bool Live(MakeConchPopup& popup, int n) {
        const Ref<RectTransform>& hint = n == MakeConchPopup::kControls ? popup.handClickTip : popup.handTip;
        return InSight(popup.Control(n)) && hint && hint->gameObject().activeSelf();
    }
    // The whole game: wait for each control to be live, then work it.
    void PlayConch(MakeConchPopup& popup) {
        for (int n = 1; n <= MakeConchPopup::kControls; ++n) {
            ASSERT_TRUE(E().StepUntil([&] { return Live(popup, n); }, 180)) << n;
            Work(popup, n);
        }
    }
    Transform& Piece(MakeConchPopup& popup, int n) {
        const std::string name = std::to_string(n);
        return *popup.bg->transform().Find("shell/slots/" + name + "/" + name);
    }
};

TEST_F(ConchPopupTest, PlayedByTouchItOpensTheShellAndReportsOnce) {
    Ref<MakeConchPopup> popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(E().StepUntil([&] { return popup->handTip->gameObject().activeSelf(); }, 180));
    EXPECT_EQ(Sounding("Vo/24"), 1);
    // The hint strokes across each control: from its left on the odd ones, from its right on the even.
    EXPECT_NEAR(popup->handTip->position().x, popup->btn1->transform().position().x - 0.5f, 0.05f);

    // A control out of sight takes no touch.
    const float piece2y = Piece(*popup, 2).localPosition().y;
    Tap(popup->btn2->transform());
    E().StepSeconds(0.7);
    EXPECT_EQ(Piece(*popup, 2).localPosition().y, piece2y);
    EXPECT_FALSE(InSight(popup->btn2));

    struct Expect {
        bool sideways;
        float to;
        const char* voice;  // at the stroke; none when null
    };
    const Expect pieces[] = {{false, -4, nullptr}, {false, 5, "NPC/ff_perfect"}, {false, -5.5f, nullptr},
                             {true, -3.5f, "NPC/ff_nice"}, {true, 4, nullptr}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const Expect& e = pieces[n - 1];
        ASSERT_TRUE(popup->handTip->gameObject().activeSelf());
        Work(*popup, n);
        if (e.voice) {
            EXPECT_EQ(Sounding(e.voice), 1);
        }
        EXPECT_FALSE(popup->handTip->gameObject().activeSelf());
        // The next control only once the piece has moved, 0.6 s after the stroke.
        E().StepSeconds(0.5);
        EXPECT_FALSE(InSight(popup->Control(n + 1)));
        E().StepSeconds(0.15);
        EXPECT_TRUE(InSight(popup->Control(n + 1)));
        const Vec3 p = Piece(*popup, n).localPosition();
        EXPECT_FLOAT_EQ(e.sideways ? p.x : p.y, e.to);
        if (n < 5) {
            const float side = n % 2 ? 0.5f : -0.5f;
            const Vec3 next = popup->Control(n + 1)->transform().position();
            E().Step();
            EXPECT_NEAR(popup->handTip->position().x, next.x + side, 0.05f);
        }
    }
    // The sixth control: a tap hint, and the shell opens at the tap.
    ASSERT_TRUE(popup->handClickTip->gameObject().activeSelf());
    EXPECT_NEAR((popup->handClickTip->position() - popup->btn6->transform().position()).Length(), 0, 1e-4);
    Work(*popup, 6);
    EXPECT_FALSE(popup->handClickTip->gameObject().activeSelf());
    auto shell = popup->bg->transform().Find("shell/slots/shell1")->GetComponent<Bone2D::Slot>();
    EXPECT_EQ(shell->displayIndex(), 1);
    EXPECT_EQ(Sounding("Vo/25"), 1);
    EXPECT_EQ(Sounding("magic/place1"), 1);
    // The praise set itself is never drawn from.
    EXPECT_EQ(popup->goodMusicIndex, 0);

    // Touches are blocked while the popup finishes: 1.5 s, then it closes.
    E().StepSeconds(1.45);
    EXPECT_FALSE(popup->isFinish);
    E().StepSeconds(0.1);
    EXPECT_TRUE(popup->isFinish);
    EXPECT_FALSE(Done(Level1::GameViewController::kConch));
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 120));
    EXPECT_EQ(Sounding("UI/shiny"), 1);  // one done handler call
    E().StepSeconds(2);
    EXPECT_TRUE(Done(Level1::GameViewController::kConch));
    for (size_t other : {0u, 1u, 2u, 4u}) EXPECT_FALSE(Done(other));
    EXPECT_EQ(Errors(), 0) << log.Dump();
    EXPECT_TRUE(MissingSounds().empty()) << log.Dump();
}

TEST_F(ConchPopupTest, TheGestureRecipePlaysItToTheEnd) {
    Ref<MakeConchPopup> popup = Open();
    ASSERT_TRUE(popup);
    PlayConch(*popup);
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 60 * 4));
    E().StepSeconds(2);
    EXPECT_TRUE(Done(Level1::GameViewController::kConch));
    EXPECT_EQ(Errors(), 0) << log.Dump();
}

}  // namespace
