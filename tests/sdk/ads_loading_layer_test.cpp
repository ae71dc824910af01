// The advert loading blocker: its timeline, the newest-first removal, a missing template.
#include "tests/sdk/sdk_fixture.h"

using namespace engine;
using Studio = AdsLoadingLayer::AdsLoadingStudio;

namespace sdktest {
namespace {

// Runs blocker requests on the stepped clock and reads the static list blocks(), where the newest
// stands last. A request's step runs after its delay, and 2.5 s later one blocker is taken from
// the end of the list, whichever request that one belongs to. References to the blocker objects
// show which of them has really gone. Times are checked to within a frame or two, a frame being a
// sixtieth of a second.
constexpr double kFrame = 1.0 / 60;

class AdsLoadingLayerTest : public SdkTest {};

TEST_F(AdsLoadingLayerTest, TwoRequestsRunBothStepsAndTheNewestBlockerGoesFirst) {
    Desktop();
    const double start = Now();
    std::vector<double> steps;
    AdsLoadingLayer::ShowAdsBlock([&] { steps.push_back(Now() - start); }, 2, Studio::Default);
    ASSERT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    Ref<GameObject> first(&AdsLoadingLayer::blocks()[0]->gameObject());
    EXPECT_EQ(first->name(), "AdsLoading");
    E().StepSeconds(1);
    // Asked for 1 s later with the same delay of 2 s, so its step is due at 3 s and its removal at
    // 5.5 s.
    AdsLoadingLayer::ShowAdsBlock([&] { steps.push_back(Now() - start); }, 2, Studio::Tarnwell);
    Ref<GameObject> second(&AdsLoadingLayer::blocks()[1]->gameObject());
    EXPECT_EQ(second->name(), "AdsLoadingTW");
    EXPECT_EQ(AdsLoadingLayer::blocks()[1]->studio, Studio::Tarnwell);

    LoadScene("Second");  // blockers stay over a scene change
    // Subtracts the time already used, scene load included, to stop one frame short of 4.5 s,
    // which is 2 s plus 2.5 s.
    E().StepSeconds(4.5 - (Now() - start) - kFrame);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 2, 2 * kFrame);
    EXPECT_NEAR(steps[1], 3, 2 * kFrame);
    EXPECT_TRUE(first && second);
    E().StepSeconds(2 * kFrame);
    EXPECT_FALSE(second) << "the first step took the newest blocker, at 4.5 s";
    EXPECT_TRUE(first);
    // Passes 5.5 s, when the second request's removal takes the one blocker left, the first.
    E().StepSeconds(1);
    EXPECT_FALSE(first);
}

TEST_F(AdsLoadingLayerTest, RemoveTakesTheNewestAtOnceAndNothingWhenThereIsNone) {
    Desktop();
    // With an empty list this must simply do nothing.
    AdsLoadingLayer::Remove(0);
    int steps = 0;
    AdsLoadingLayer::ShowAdsBlock([&] { ++steps; }, 2, Studio::Default);
    AdsLoadingLayer::ShowAdsBlock([&] { ++steps; }, 2, Studio::Default);
    Ref<GameObject> older(&AdsLoadingLayer::blocks()[0]->gameObject());
    AdsLoadingLayer::Remove(0);
    EXPECT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    EXPECT_TRUE(older);
    E().StepSeconds(3);
    EXPECT_EQ(steps, 1) << "a blocker removed before its step takes the step with it";
}

class AdsLoadingWithoutTemplatesTest : public AdsLoadingLayerTest {
protected:
    // Set in the constructor, so it already holds when SetUp runs.
    AdsLoadingWithoutTemplatesTest() { m_gameResources = false; }
};

TEST_F(AdsLoadingWithoutTemplatesTest, AMissingTemplateIsLoggedAndTheStepRunsAtOnce) {
    Desktop();
    int steps = 0;
    AdsLoadingLayer::ShowAdsBlock([&] { ++steps; }, 2, Studio::Default);
    // Checked without stepping: the caller's step has run inside ShowAdsBlock, so a missing
    // picture does not hold it up.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no template \"AdsLoading\""));
}

}  // namespace
}  // namespace sdktest
