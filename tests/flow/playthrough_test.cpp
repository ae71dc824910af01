// The built-in player plays the game by injected touches on the stepped clock, from the first scene
// or from a scene loaded alone, with the progress it leaves in the preferences; and a route that
// cannot go on is reported, not waited on for ever.
#include <fstream>
#include <set>
#include <string>

#include "app/autoplay.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/data/codec.h"
#include "engine/data/prefs.h"
#include "engine/data/scene_manager.h"
#include "tests/flow/game_fixture.h"
#include "ui/rate_us_pop_up.h"

namespace {
using namespace engine;

class PlaythroughTest : public flowtest::GameTest {
protected:
    // Starts `scene` (the first of the build list when empty) with the player on.
    void Start(const std::string& scene = {}) {
        SceneManager& scenes = SceneManager::Of(E());
        ASSERT_TRUE(scenes.LoadNow(scene.empty() ? scenes.buildList().front() : scene));
        bot = AutoPlayer::Create();
        ASSERT_TRUE(bot);
    }
    static std::string Scene() { return SceneManager::GetActiveScene().name; }
    // Plays until the player is done or gave up, at most `seconds` of game time.
    bool PlayOut(double seconds) {
        return E().StepUntil([&] { return !bot || bot->done() || bot->failed(); }, static_cast<int>(seconds * 60)) &&
               bot->done();
    }
    // An integer as the preferences file holds it.
    int Saved(const std::string& key) const {
        std::ifstream file(dataDir() / "prefs.json");
        const Json prefs = Json::parse(file, nullptr, false);
        return prefs.is_object() && prefs.contains(key) && prefs[key].is_number_integer() ? prefs[key].get<int>() : -1;
    }
    std::string Where() const { return bot ? bot->sight().name + " / " + bot->step() : "no player"; }

    Ref<AutoPlayer> bot;
};

TEST_F(PlaythroughTest, FromTheLaunchThroughTheOpeningStoryAndLevelOneBackToTheMapWithLevelTwoOpen) {
    Start();
    bool storyPage = false, mapBefore = false;
    ASSERT_TRUE(E().StepUntil([&] {
        storyPage |= Scene() == "StoryPage";
        mapBefore |= Scene() == "MapPage" && bot->played.empty();
        return bot->done() || bot->failed();
    }, 60 * 60 * 20)) << Where();
    ASSERT_TRUE(bot->done()) << Where() << "\n" << log.Dump();
    EXPECT_TRUE(storyPage);
    EXPECT_TRUE(mapBefore) << "the opening story leads to the map";
    EXPECT_EQ(Scene(), "MapPage");
    EXPECT_EQ(bot->played, (std::set<std::string>{"Level1"}));
    // Level 1 played to its end, all five tools with their mini-games: level 2 is open.
    EXPECT_EQ(Saved("UnlockMapLevel"), 2);
    EXPECT_EQ(Saved("lv_complete_count"), 1);
    EXPECT_EQ(Saved("CurrentLv"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PlaythroughTest, TheSampleLevelIsPlayedToTheMapAndItsCompletionSaved) {
    std::ofstream(dataDir() / "prefs.json") << R"({"UnlockMapLevel": 1, "lv_complete_count": 2})";
    Start("LevelTest");
    ASSERT_TRUE(PlayOut(240)) << Where() << "\n" << log.Dump();
    EXPECT_EQ(Scene(), "MapPage");
    EXPECT_EQ(UnlockManager::instance().GetLvCompleteCount(), 3);
    EXPECT_EQ(Saved("lv_complete_count"), 3);
    EXPECT_FALSE(FindObjectOfType<RateUsPopUp>()) << "the third completion's rating request was closed";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PlaythroughTest, WithTheMapOpenToTheEndTheEndingPlaysAndCountsOnceMore) {
    std::ofstream(dataDir() / "prefs.json") << R"({"UnlockMapLevel": 6, "CurrentLv": 5, "lv_complete_count": 7})";
    Start();
    ASSERT_TRUE(PlayOut(60 * 10)) << Where() << "\n" << log.Dump();
    EXPECT_EQ(Scene(), "MapPage");
    EXPECT_EQ(bot->played, (std::set<std::string>{"Level6"}));
    EXPECT_EQ(Saved("UnlockMapLevel"), 6);
    EXPECT_EQ(Saved("lv_complete_count"), 8);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PlaythroughTest, AChapterOnItsWayLeadsBackToTheMap) {
    Start("Level3");
    ASSERT_TRUE(PlayOut(120)) << Where() << "\n" << log.Dump();
    EXPECT_EQ(Scene(), "MapPage");
    EXPECT_EQ(bot->played, (std::set<std::string>{"Level3"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PlaythroughTest, AStuckRouteIsReportedByItsSceneAndStepThenGivenUp) {
    Start("TemplatePreview");  // a stage with nothing to play
    bot->stallSeconds = 5;
    bot->maxStalls = 2;
    EXPECT_FALSE(PlayOut(60));
    ASSERT_TRUE(bot->failed());
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Autoplay: no progress in TemplatePreview at step "
                                              "\"waiting for what comes next\" for 5 s; starting its route again"))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "giving up")) << log.Dump();
}

}  // namespace
