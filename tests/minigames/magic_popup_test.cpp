// Level 1's magic mini-game played by touch: the shell tapped open and set aside, its six thorns
// dragged onto the conch, then the five charms one after another onto their places; the conch's
// line lights up, the popup closes and level 1 counts the magic tool done, once.
#include "tests/minigames/level1_fixture.h"

#include "minigames/make_magic_popup.h"
#include "ui/bone2d_slot.h"

namespace {
using namespace engine;

class MagicPopupTest : public minigametest::Level1Test {
protected:
    Ref<MakeMagicPopup> Open() {
        view->OnToolMagicClick(checks[Level1::GameViewController::kMagic].get());
        Ref<MakeMagicPopup> popup = FindObjectOfType<MakeMagicPopup>();
        EXPECT_TRUE(popup);
        return popup;
    }
    static bool Shown(const Ref<RectTransform>& hint) { return hint && hint->gameObject().activeSelf(); }
    static bool InSight(const Transform* t) {
        return t && t->gameObject().activeInHierarchy() && t->lossyScale().x > 0;
    }
    static Transform* Thorns(MakeMagicPopup& popup) { return popup.shell->transform().Find("tools"); }
    // The thorns and charms, found while still in their holders (a drag takes them under the drag
    // layer); 1 to 6 and 1 to 5.
    struct Pieces {
        std::vector<Ref<Transform>> thorns, tools;
    };
    static Pieces Find(MakeMagicPopup& popup) {
        Pieces p{{nullptr}, {nullptr}};
        for (int n = 1; n <= MakeMagicPopup::kThorns; ++n)
            p.thorns.push_back(Thorns(popup)->Find("thorn" + std::to_string(n)));
        for (int n = 1; n <= MakeMagicPopup::kTools; ++n)
            p.tools.push_back(popup.moveTools->transform().Find("tool" + std::to_string(n)));
        return p;
    }
    static Transform* Target(MakeMagicPopup& popup, int n) {
        return popup.moveTargets->transform().Find("target" + std::to_string(n));
    }
    static Transform& Conch(MakeMagicPopup& popup) { return *popup.bg->transform().Find("conch/slots/conch/conch"); }
    static Ref<Bone2D::Slot> SlotAt(const Ref<GameObject>& root, const std::string& path) {
        return root->transform().Find(path)->GetComponent<Bone2D::Slot>();
    }
    // Picks the thing up, carries it to `to` and moves about there a little before letting go.
    void Carry(const Transform& thing, Vec2 to) {
        const Vec2 from = ScreenOf(thing);
        in().Press(from);
        in().NextFrame();
        for (int i = 1; i <= 16; ++i) {
            in().Move(Vec2::LerpUnclamped(from, to, i / 16.0f));
            in().NextFrame();
        }
        for (int i = 0; i < 4; ++i) {
            in().Move(to + Vec2{i % 2 ? 5.0f : -5.0f, 0});
            in().NextFrame();
        }
        in().Release(to);
        Play();
    }

    // The whole game as a player would play it, each step once its hint shows: tap the shell; drag
    // each thorn onto the conch; drag each charm, as it comes into sight, onto its glowing place.
    void PlayMagic(MakeMagicPopup& popup) {
        const Pieces pieces = Find(popup);
        ASSERT_TRUE(E().StepUntil([&] { return Shown(popup.handClickTip); }, 180));
        Tap(popup.openShellClick->transform());
        ASSERT_TRUE(E().StepUntil([&] { return InSight(Thorns(popup)) && Shown(popup.handTip); }, 180));
        for (int n = 1; n <= MakeMagicPopup::kThorns; ++n) Carry(*pieces.thorns[n], ScreenOf(Conch(popup)));
        for (int n = 1; n <= MakeMagicPopup::kTools; ++n) {
            ASSERT_TRUE(E().StepUntil([&] { return InSight(pieces.tools[n].get()) && popup.moveIndex == n; }, 180)) << n;
            Carry(*pieces.tools[n], ScreenOf(*Target(popup, n)));
        }
    }
};

TEST_F(MagicPopupTest, PlayedByTouchTheConchLightsUpAndReportsOnce) {
    Ref<MakeMagicPopup> popup = Open();
    ASSERT_TRUE(popup);
    const Pieces pieces = Find(*popup);
    ASSERT_TRUE(E().StepUntil([&] { return Shown(popup->handClickTip); }, 180));
    EXPECT_EQ(Sounding("Vo/26"), 1);
    EXPECT_EQ(popup->moveIndex, 1);

    // The shell opens, then slides aside and its thorns come into sight.
    Tap(popup->openShellClick->transform());
    EXPECT_FALSE(Shown(popup->handClickTip));
    EXPECT_EQ(Sounding("magic/pearl"), 1);
    EXPECT_FALSE(InSight(Thorns(*popup)));
    ASSERT_TRUE(E().StepUntil([&] { return InSight(Thorns(*popup)); }, 180));
    EXPECT_EQ(popup->shell->transform().localPosition(), (Vec3{140, -317, 0}));
    EXPECT_EQ(SlotAt(popup->bg, "conch/slots/conch")->displayIndex(), 0);
    EXPECT_TRUE(Shown(popup->handTip));

    // A thorn let go away from the conch goes home, and its picture is back on the shell 0.5 s later.
    auto drawn = SlotAt(popup->shell, "shell/slots/thorn1");
    Carry(*pieces.thorns[1], ScreenOf(Thorns(*popup)->transform()) + Vec2{0, 150});
    EXPECT_EQ(drawn->displayIndex(), -1);
    E().StepSeconds(0.55);
    EXPECT_EQ(drawn->displayIndex(), 0);
    EXPECT_EQ(popup->zzIndex, 0);

    // Each thorn counts once however long it hovers; the shell leaves with the sixth jump.
    for (int n = 1; n <= MakeMagicPopup::kThorns; ++n) {
        SCOPED_TRACE(n);
        Carry(*pieces.thorns[n], ScreenOf(Conch(*popup)));
        EXPECT_EQ(popup->zzIndex, n);
        EXPECT_EQ(popup->goodMusicIndex, n);
        E().StepSeconds(0.55);
        EXPECT_FALSE(pieces.thorns[n]->gameObject().activeSelf());
        const std::string name = "thorn" + std::to_string(n);
        EXPECT_EQ(SlotAt(popup->bg, "conch/slots/" + name)->color, Color::White());
        EXPECT_EQ(SlotAt(popup->shell, "shell/slots/" + name)->displayIndex(), -1);  // stays off the shell
    }
    EXPECT_GE(popup->shell->transform().localPosition().x, 849.0f);

    // The charms, one at a time, each onto its own place.
    for (int n = 1; n <= MakeMagicPopup::kTools; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(E().StepUntil([&] { return InSight(pieces.tools[n].get()); }, 120));
        for (int later = n + 1; later <= MakeMagicPopup::kTools; ++later) EXPECT_FALSE(InSight(pieces.tools[later].get()));
        if (n == 1) {
            EXPECT_EQ(Sounding("Vo/27"), 1);
        }
        Carry(*pieces.tools[n], ScreenOf(*Target(*popup, n)));
        EXPECT_EQ(popup->goodMusicIndex, MakeMagicPopup::kThorns + n);
        ASSERT_TRUE(E().StepUntil([&] { return !pieces.tools[n]->gameObject().activeSelf(); }, 30));
        EXPECT_EQ(popup->moveIndex, n + 1);
    }

    // The finale: the line lights up from 1.5 s to 3 s after it; the popup starts closing at 2.8 s.
    EXPECT_EQ(Sounding("magic/magic_book"), 1);
    EXPECT_TRUE(popup->par[2]->gameObject().activeSelf());
    auto line = SlotAt(popup->bg, "conch/slots/line");
    EXPECT_EQ(line->color.a, 0);
    const double finale = Now();  // the last charm has landed
    E().StepSeconds(finale + 2.0 - Now());
    EXPECT_GT(line->color.a, 0);
    EXPECT_LT(line->color.a, 1);
    E().StepSeconds(finale + 2.75 - Now());
    EXPECT_FALSE(popup->isFinish);
    E().StepSeconds(0.1);
    EXPECT_TRUE(popup->isFinish);
    E().StepSeconds(0.3);
    EXPECT_EQ(line->color, Color::White());
    EXPECT_TRUE(Shown(popup->handTip));  // the last hint loops on to the end
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 120));
    EXPECT_EQ(Sounding("UI/shiny"), 1);  // one done handler call
    E().StepSeconds(2);
    EXPECT_TRUE(Done(Level1::GameViewController::kMagic));
    for (size_t other : {0u, 1u, 2u, 3u}) EXPECT_FALSE(Done(other));
    EXPECT_EQ(Errors(), 0) << log.Dump();
    EXPECT_TRUE(MissingSounds().empty()) << log.Dump();
}

TEST_F(MagicPopupTest, AThornTakenAgainBeforeItsPictureIsBackStaysOffTheShell) {
    Ref<MakeMagicPopup> popup = Open();
    ASSERT_TRUE(popup);
    const Pieces pieces = Find(*popup);
    ASSERT_TRUE(E().StepUntil([&] { return Shown(popup->handClickTip); }, 180));
    Tap(popup->openShellClick->transform());
    ASSERT_TRUE(E().StepUntil([&] { return InSight(Thorns(*popup)) && Shown(popup->handTip); }, 180));
    pieces.thorns[2]->GetComponent<UGUIDrag>()->backDuring = 0.1f;  // home before its picture is back
    auto drawn = SlotAt(popup->shell, "shell/slots/thorn2");
    // Let go away from the conch, taken again at once and placed: the picture's return, due 0.5 s
    // after the first let-go, finds the thorn on its way or placed, and leaves the shell empty there.
    Carry(*pieces.thorns[2], ScreenOf(*pieces.thorns[2]) + Vec2{0, 150});
    E().StepSeconds(0.15);
    Carry(*pieces.thorns[2], ScreenOf(Conch(*popup)));
    EXPECT_EQ(popup->zzIndex, 1);
    E().StepSeconds(0.6);
    EXPECT_EQ(drawn->displayIndex(), -1);
    EXPECT_EQ(Errors(), 0) << log.Dump();
}

TEST_F(MagicPopupTest, TheGestureRecipePlaysItToTheEnd) {
    Ref<MakeMagicPopup> popup = Open();
    ASSERT_TRUE(popup);
    PlayMagic(*popup);
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 60 * 6));
    E().StepSeconds(2);
    EXPECT_TRUE(Done(Level1::GameViewController::kMagic));
    EXPECT_EQ(Errors(), 0) << log.Dump();
}

}  // namespace
