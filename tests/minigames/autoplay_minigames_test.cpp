// The built-in player plays each of level 1's mini-games by touch, from the tool's click to the
// report that marks the tool done, on the small level 1 of the mini-game tests.
#include "tests/minigames/level1_fixture.h"

#include "app/autoplay.h"

namespace {
using namespace engine;

class AutoplayMinigamesTest : public minigametest::Level1Test {};

TEST_F(AutoplayMinigamesTest, ThePlayerPlaysEachMiniGameToItsReport) {
    using View = Level1::GameViewController;
    struct Game {
        const char* name;
        size_t tool;
        void (View::*open)(UIToolCompleteCheck*);
    };
    const Game games[] = {
        {"MakeCrystalPopup", View::kCrystal, &View::OnToolCrystalClick},
        {"MakeContactlensesPopup", View::kContactlenses, &View::OnToolContactlensesClick},
        {"MakeEyewashPopup", View::kEyewash, &View::OnToolEyewashClick},
        {"MakeConchPopup", View::kConch, &View::OnToolConchClick},
        {"MakeMagicPopup", View::kMagic, &View::OnToolMagicClick},
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.name);
        ((*view).*game.open)(ToolCheck(game.tool));
        Ref<MiniGamePopUp> popup = FindObjectOfType<MiniGamePopUp>();
        ASSERT_TRUE(popup);
        Ref<AutoPlayer> bot = AutoPlayer::Create();
        // Played out, the popup closes; the player leaves with it (the level is not its to play here).
        EXPECT_TRUE(WaitFor([&] { return !popup || bot->failed(); }, 180)) << bot->sight().name << " / " << bot->step();
        Destroy(bot->gameObject());
        ASSERT_FALSE(popup);
        EXPECT_TRUE(WaitFor([&] { return Done(game.tool); }, 20));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
