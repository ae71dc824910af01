// The pause while a full-screen advert shows.
#include "tests/sdk/sdk_fixture.h"

#include "engine/core/time.h"

using namespace engine;

namespace sdktest {
namespace {

// Checks that full-screen adverts pause the sound and, except for cross-promotion, the game time,
// and that the last close undoes it. No advert is really opened: Show and Close call the facade's
// expand and collapse methods, its events carry the news to the manager, and the tests read the
// effect from the probe's counters and the global time scale. SetUp has to create the manager and
// run a frame before an advert is reported, because the manager subscribes only then.
class GlobalManagerTest : public SdkTest {
protected:
    void SetUp() override {
        Desktop();
        GlobalManager::Instance();
        E().Step();  // it subscribes on its first frame
    }
    static void Show(AdType t) { PluginManager::Instance().OnAdsExpanded(t); }
    static void Close(AdType t) { PluginManager::Instance().OnAdsCollapsed(t); }
};

TEST_F(GlobalManagerTest, FullScreenAdvertsPauseSoundAndTimeButCrossPromotionLeavesTime) {
    AudioProbe& audio = MakeAudioProbe();  // made after the manager: found when needed
    Time::SetTimeScale(0.5f);
    Show(AdType::AdTypeBannerAds);
    Close(AdType::AdTypeBannerAds);
    EXPECT_EQ(audio.pauses + audio.resumes, 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    Show(AdType::AdTypeCrosspromoAds);
    EXPECT_EQ(audio.pauses, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    Close(AdType::AdTypeCrosspromoAds);
    EXPECT_EQ(audio.resumes, 1);

    Show(AdType::AdTypeInterstitialAds);
    EXPECT_EQ(audio.pauses, 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Close(AdType::AdTypeInterstitialAds);
    EXPECT_EQ(audio.resumes, 2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "1 after the advert, whatever it was before";
}

TEST_F(GlobalManagerTest, OverlappingAdvertsResumeOnlyWhenTheLastCloses) {
    AudioProbe& audio = MakeAudioProbe();
    Show(AdType::AdTypeInterstitialAds);
    // Cross-promotion holds the sound but not the time, so time restarts after the second close
    // and sound only after the third.
    Show(AdType::AdTypeCrosspromoAds);
    Show(AdType::AdTypeRewardedAds);
    Close(AdType::AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the rewarded advert still shows";
    Close(AdType::AdTypeRewardedAds);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(audio.resumes, 0) << "the cross-promotion advert still shows";
    Close(AdType::AdTypeCrosspromoAds);
    EXPECT_EQ(audio.resumes, 1);

    Time::SetTimeScale(0.5f);
    // Goes to the manager directly, because the facade drops an unmatched close itself and the
    // manager's own check would not be reached.
    GlobalManager::Instance().OnAdsRemoved(AdType::AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "a close without an open is ignored";
    EXPECT_EQ(audio.resumes, 1);
}

TEST_F(GlobalManagerTest, ItHearsTheFacadeOnceHoweverOftenItIsEnabledAndNotAfterItIsGone) {
    AudioProbe& audio = MakeAudioProbe();
    GlobalManager& manager = GlobalManager::Instance();
    for (int i = 0; i < 2; ++i) {
        manager.SetEnabled(false);
        manager.SetEnabled(true);
    }
    Show(AdType::AdTypeInterstitialAds);
    EXPECT_EQ(audio.pauses, 1);
    Close(AdType::AdTypeInterstitialAds);

    Destroy(&manager.gameObject());
    // The frame lets the destroy take effect before the event lists are read.
    E().Step();
    EXPECT_TRUE(PluginManager::Instance().OnAdsShowHandler.empty());
    EXPECT_TRUE(PluginManager::Instance().OnAdsRemoveHandler.empty());
}

}  // namespace
}  // namespace sdktest
