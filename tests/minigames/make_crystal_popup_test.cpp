// The crystal mini-game on its real template: stones that count once however often they are
// tapped, the wand's magic full on its 250th hover, and the star, the growing crystal, its three
// rises and its bobbing, after which the popup finishes.
#include "tests/engine/ui_fixture.h"

#include "app/game_app.h"
#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "minigames/make_crystal_popup.h"
#include "tools/display_sprite_frames.h"
#include "tools/ui_drag.h"
#include "ui/ui_touch_scale.h"

namespace {
using namespace engine;

// Each test starts from a freshly shown popup and plays one stretch of the game on the stepped
// clock. RegisterTypes is the fixture's first base, so its constructor registers the game's types
// before SetUp asks for the template. SetUp ends only when the tap hint shows, so a test can tap
// or call a handler at once. Stones and crystal are tapped by injected touches, while the wand's
// hovers and the star's lighting are called straight on the popup. The shared `game` reference
// turns false once the popup is destroyed, which is how the last test sees it close.
struct RegisterTypes {
    RegisterTypes() { app::RegisterAllTypes(); }
};

class MakeCrystalPopupTest : public RegisterTypes, public enginetest::EngineTest, public enginetest::UiBuilder {
protected:
    EngineOptions Options() override {
        auto o = EngineTest::Options();
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        return o;
    }
    void SetUp() override {
        E();
        Start();
        game = BasePopUp::Show<MakeCrystalPopup>("MakeCrystalPopup", nullptr);
        ASSERT_TRUE(game);
        ASSERT_TRUE(E().StepUntil([&] { return game->handClickTip->gameObject().activeSelf(); }, 120));
    }
    InputInjector& in() { return InputInjector::Of(E()); }
    // Steps until the touch has been applied, so a tap itself uses up a few frames, and waits
    // timed after it start slightly late. The target must be a RectTransform, since AsRect is
    // dereferenced unchecked.
    void Tap(const Transform& t) {
        in().Tap(RectTransformUtility::ScreenPointOf(*t.AsRect()));
        while (in().Pending()) E().Step();
    }
    // Reads whether the touch component is switched on, not whether a touch would land. The object
    // must carry a UITouchScale.
    static bool Pressable(const Ref<GameObject>& go) { return go->GetComponent<UITouchScale>()->enabled(); }
    std::vector<Transform*> Stones() const { return game->stones->transform().children(); }
    CollisionTriggerTool& Wand() const { return *game->magicTool->GetComponent<CollisionTriggerTool>(); }
    float CrystalY() const { return game->crystal->transform().localPosition().y; }

    Ref<MakeCrystalPopup> game;
};

TEST_F(MakeCrystalPopupTest, AStoneCountsOnceThoughTappedAgainAsItFliesOffAndTheStoveComesAfterTheEighth) {
    const std::vector<Transform*> stones = Stones();
    ASSERT_EQ(stones.size(), 8u);
    EXPECT_NEAR(game->handClickTip->position().x, stones[0]->position().x, 1e-3);
    Tap(*stones[0]);
    // After 0.1 s the first stone is still flying, so the second tap meets a stone already counted
    // and getIndex has to stay at 1.
    E().StepSeconds(0.1);
    Tap(*stones[0]);  // still under the finger, on its way up
    EXPECT_EQ(game->getIndex, 1);
    EXPECT_FALSE(Pressable(Ref<GameObject>(stones[0]->gameObject())));
    EXPECT_NEAR(game->handClickTip->position().x, stones[1]->position().x, 1e-3);  // the next stone

    // Indices 1 to 6 are the second to the seventh stone, which leaves exactly one to go.
    for (size_t i = 1; i < 7; ++i) Tap(*stones[i]);
    // 2.5 s is longer than the 1.4 s the tray waits after the last stone, so a sequence wrongly
    // started by the seventh would have begun by now.
    E().StepSeconds(2.5);
    EXPECT_EQ(game->stove->transform().localScale().x, 0) << "the stove waits for the eighth stone";
    Tap(*stones[7]);
    EXPECT_EQ(game->getIndex, 8);
    EXPECT_FALSE(game->handClickTip->gameObject().activeSelf());  // no stone left to point at
    Transform* tray = game->canvasButtom->transform().Find("toolUI");
    E().StepSeconds(1.3);
    EXPECT_LT(tray->localPosition().x, -900);  // comes in after 1.4 s
    E().StepSeconds(1);
    EXPECT_NEAR(tray->localPosition().x, 0, 0.5);
    EXPECT_NEAR(game->stove->transform().localPosition().y, 38, 0.5);
    EXPECT_TRUE(game->handTip->gameObject().activeSelf());
    EXPECT_EQ(stones[0]->localScale().x, 0);  // flown off
}

TEST_F(MakeCrystalPopupTest, TheWandsMagicIsFullOnItsTwoHundredAndFiftiethHoverAndWakesTheStar) {
    // Hidden first, so that finding the hint active after the 250th hover shows that filling the
    // magic brought it back.
    game->HideHandClickTip();
    // Makes 249 calls, one short of full; the single call further down is the 250th.
    for (int hover = 1; hover < 250; ++hover) game->OnMagicHover(&Wand());
    EXPECT_LT(game->magicV, 1.0f);
    EXPECT_FALSE(Pressable(game->starBtn));
    game->OnMagicHover(&Wand());
    EXPECT_GE(game->magicV, 1.0f);
    EXPECT_TRUE(Pressable(game->starBtn));
    EXPECT_FALSE(game->magicTool->GetComponent<UGUIDrag>()->canDrag());
    EXPECT_TRUE(game->handClickTip->gameObject().activeSelf());
    EXPECT_NEAR(game->handClickTip->position().x, game->starBtn->transform().position().x, 1e-3);
    const float full = game->magicV;
    game->OnMagicHover(&Wand());  // a late hover changes nothing
    EXPECT_EQ(game->magicV, full);
}

TEST_F(MakeCrystalPopupTest, TheLitStarGrowsTheCrystalWhichRisesThreeTimesBobsAndFinishesThePopup) {
    game->stones->SetActive(false);  // long flown off
    EXPECT_FALSE(Pressable(game->crystal));
    game->OnHotStar();
    E().Step();
    EXPECT_EQ(game->starBtn->GetComponent<DisplaySpriteFrames>()->displayIndex, 1);
    // With the one step before it this makes about 3.92 s, just under the 4 s of growth; the next
    // 0.2 s carries it past.
    E().StepSeconds(3.9);
    EXPECT_FALSE(Pressable(game->crystal)) << "tappable only once grown, 4 s after the star";
    E().StepSeconds(0.2);
    EXPECT_TRUE(Pressable(game->crystal));
    EXPECT_FLOAT_EQ(game->crystal->GetComponent<Image>()->fillAmount(), 1);

    // The first two taps lift the crystal to 77 and 126 and make it tappable again; the third,
    // after the loop, takes it to 187 and leads into the bobbing.
    for (int height : {77, 126}) {
        Tap(game->crystal->transform());
        EXPECT_FALSE(Pressable(game->crystal));  // no tap while it rises
        E().StepSeconds(0.65);
        EXPECT_NEAR(CrystalY(), height, 0.5);
        EXPECT_TRUE(Pressable(game->crystal));
    }
    Tap(game->crystal->transform());
    E().StepSeconds(0.55);  // the tap took a few frames: just before the bobbing starts
    EXPECT_NEAR(CrystalY(), 187, 1);
    // Both start outside the crystal's range, so the first sampled frame replaces them.
    float low = 1000, high = -1000;
    for (int frame = 0; frame < 20; ++frame) {
        E().Step();
        // CrystalY dereferences the popup, so sampling must stop if it has closed.
        if (!game) break;
        low = std::min(low, CrystalY());
        high = std::max(high, CrystalY());
    }
    // The crystal may dip no more than half a unit below its resting 187, must visibly rise above
    // 195, and must stay near or under 210.
    EXPECT_GE(low, 186.5f);
    EXPECT_GT(high, 195);
    EXPECT_LE(high, 210.5f);
    ASSERT_TRUE(E().StepUntil([&] { return !game; }, 60 * 3));  // finished and closed
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();  // no level here to tell
    EXPECT_TRUE(log.Contains("no level to report")) << log.Dump();
}

}  // namespace
