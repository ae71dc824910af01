// The map page's rules on the real scene: the walks between levels and their scenes, the rate
// question by completion count, the sound switch, the ending's reveal, and stored or named levels
// outside the road.
#include <fstream>
#include <sstream>

#include "map_fixture.h"

#include "core/audio_manager.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/selectable.h"
#include "ui/rate_us_pop_up.h"

namespace {
using namespace engine;
using maptest::Look;

class MapPageTest : public maptest::MapTest {};

TEST_F(MapPageTest, ATapWalksStopByStopFromTheLevelChosenLastAndLoadsTheTappedLevel) {
    struct Case {
        int chosen, tapped;
        std::vector<int> stops;
        const char* scene;
    };
    const Case cases[] = {
        {2, 3, {2, 3}, "Level3"},     // the first stop is where the marker stands: no time
        {3, 1, {3, 2, 1}, "Level1"},  // downhill, in that order
        {2, 2, {2}, "Level2"},        // the level chosen last loads without a walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Progress(3, c.chosen);
        OpenMap();
        Settle();
        const double tapped = Now();
        TapSign(c.tapped);
        EXPECT_EQ(WalkUntilTheLoad(), c.stops);
        // An even walk of 0.5 s per world unit, one frame a stop to go on, and the tap's frames.
        double walk = 0;
        for (size_t i = 1; i < c.stops.size(); ++i)
            walk += 0.5 * Vec2::Distance(StopAtRest(c.stops[i - 1]).xy(), StopAtRest(c.stops[i]).xy());
        EXPECT_NEAR(Now() - tapped, walk, (c.stops.size() + 2) / 60.0);
        EXPECT_EQ(LookOf(c.tapped), Look::Click);
        EXPECT_EQ(Loading::current->nextScene, c.scene);
        EXPECT_EQ(UnlockManager::currentLv, c.tapped);
        EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), c.tapped);
        ASSERT_TRUE(ArriveAt(c.scene));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(MapPageTest, EveryThirdCompletionAsksForARatingUntilThePlayerWentToRate) {
    struct Case {
        int completions, rated;
        bool asks;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, false}, {3, 0, true}, {4, 0, false},
                          {6, 0, true},  {9, 0, true},  {3, 1, false}, {9, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.completions << " completions, rated " << c.rated);
        Progress(1, 1, c.completions, c.rated);
        OpenMap();
        EXPECT_EQ(static_cast<bool>(FindObjectOfType<RateUsPopUp>()), c.asks);
    }
}

TEST_F(MapPageTest, TheSoundSwitchMutesAtOnceAndIsStored) {
    Progress(1, 1);
    OpenMap();
    Settle();
    Ref<Toggle> sound = FindObjectOfType<MapUIController>()->btnSound;
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(sound->transform().AsRect()->anchoredPosition().y, -60) << "slid in from the top";
    TapUi(sound->transform());
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(AudioManager::volume(), 0);
    std::stringstream stored;
    stored << std::ifstream(dataDir() / "prefs.json").rdbuf();
    EXPECT_NE(stored.str().find("\"audio\": 0"), std::string::npos) << stored.str();

    // The next visit shows it on, without sounding the switch again.
    OpenMap();
    Settle();
    sound = FindObjectOfType<MapUIController>()->btnSound;
    EXPECT_TRUE(sound->isOn());
    TapUi(sound->transform());
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(AudioManager::volume(), 1);
    EXPECT_EQ(Prefs::GetInt("audio", 0), 1);
}

TEST_F(MapPageTest, AfterTheFifthLevelTheEndingStartsGreyThenOpensWithABurst) {
    Progress(6, 5);
    Opened(6);
    OpenMap();
    EXPECT_EQ(LookOf(6), Look::Gray);
    EXPECT_FALSE(Touchable(6));
    EXPECT_EQ(LookOf(5), Look::Current);
    EXPECT_FALSE(BasePageManager::sharedData.contains("UnlockedMap")) << "the hand-over is used once";
    ASSERT_TRUE(E().StepUntil([] { return LookOf(6) == Look::Open; }, 120));
    EXPECT_TRUE(Touchable(6));
    EXPECT_TRUE(View()->par[0]->isPlaying());
    EXPECT_FALSE(View()->par[1]->isPlaying()) << "the tap burst waits for a tap";
}

// Stored progress and badge names that point past the road's six badges count as its ends.
TEST_F(MapPageTest, LevelsOutsideTheRoadAreTakenAsItsNearestEnd) {
    Progress(10, 9);  // more open and chosen than the road has badges
    OpenMap();
    Settle();
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Open, Look::Open, Look::Open, Look::Open, Look::Open, Look::Current}));
    EXPECT_EQ(MarkerStop(), 6) << "the marker stands at the last badge";

    Progress(5, 2);
    Opened(7);  // a level past the ending handed over
    OpenMap();
    EXPECT_EQ(LookOf(6), Look::Gray);
    Settle();
    EXPECT_EQ(LookOf(6), Look::Open);
    EXPECT_TRUE(Touchable(6));

    Progress(1, 0);
    OpenMap();
    Settle();
    EXPECT_EQ(LookOf(1), Look::Current);
    EXPECT_EQ(MarkerStop(), 1);

    // A badge whose name is no level number stands for level 1; one past the road for the last.
    MapPageViewController& view = *View();
    EXPECT_EQ(view.LevelOfName("L4"), 4);
    EXPECT_EQ(view.LevelOfName("Lx"), 1);
    EXPECT_EQ(view.LevelOfName("L"), 1);
    EXPECT_EQ(view.LevelOfName("L2b"), 1);
    EXPECT_EQ(view.LevelOfName("L-3"), 1);
    EXPECT_EQ(view.LevelOfName("L99999999999"), 1);
    EXPECT_EQ(view.LevelOfName("L9"), 6);
    Progress(2, 1);
    OpenMap();
    Settle();
    Sign(2).gameObject().SetName("Lx");
    TapSign(2);
    EXPECT_EQ(WalkUntilTheLoad(), (std::vector<int>{1}));
    EXPECT_EQ(Loading::current->nextScene, "Level1");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
