// The advert manager and the networks' callbacks on the simulated device.
#include "tests/sdk/sdk_fixture.h"

#include "core/audio_manager.h"
#include "engine/core/time.h"

using namespace engine;

namespace sdktest {
namespace {

// Runs AdsManager against simulated networks. A test describes the device and its networks first,
// then makes the manager with its settings, steps the clock until adverts have loaded, and asks
// for shows. A full-screen advert appears as a placeholder on a later step, so tests step before
// they read its title, and TapClose ends it. What the manager reports is read from PluginManager's
// callbacks, recorded as text with the numeric advert type.
constexpr double kFrame = 1.0 / 60;

class AdsManagerTest : public SdkTest {
protected:
    // The title of the full-screen advert on screen, or "".
    static std::string Showing() {
        auto p = Placeholder();
        return p ? p->title() : std::string();
    }
    // Records the facade's advert events as "loaded 2722", "shown 2725", ...
    std::vector<std::string>& Events() {
        // Listening starts with the first call, so a test that wants the load events must call
        // this before the manager is made, and one that calls it later records only what follows.
        if (!m_listening) {
            PluginManager& f = PluginManager::Instance();
            auto add = [this](Callbacks<AdType>& cb, std::string what) {
                // The callback outlives this helper, so it holds its own copy of the text; it
                // writes into the fixture's list through `this`.
                cb.Add([this, what](AdType t) { m_events.push_back(what + " " + std::to_string(static_cast<int>(t))); });
            };
            add(f.OnAdsLoadedHandler, "loaded");
            add(f.OnAdsFailedHandler, "failed");
            add(f.OnAdsShowHandler, "shown");
            add(f.OnAdsRemoveHandler, "closed");
            m_listening = true;
        }
        return m_events;
    }
    // Goes through Events(), so a first call here also starts the listening and returns 0.
    int Count(const std::string& event) { return static_cast<int>(std::count(Events().begin(), Events().end(), event)); }

private:
    std::vector<std::string> m_events;
    bool m_listening = false;
};

TEST_F(AdsManagerTest, EveryKindPreloadsFromTheFirstFrameAndTheRewardedAdvertComesFromTheBannerNetwork) {
    Device();
    // Called for its effect alone: the listeners must be in place before the first load.
    Events();
    // The video network is preferred here but not switched on, so the preference has to fall back
    // to Admob.
    AdsManager& ads = MakeAds([](AdsManager& a) { a.defaultInterstitialAdType = InterstitialAdType::Vungle; });
    EXPECT_EQ(ads.defaultInterstitialAdType, InterstitialAdType::Admob) << "the video network is off";
    EXPECT_FALSE(ads.ShowAds(AdType::AdTypeInterstitialAds)) << "nothing has loaded yet";
    GlobalManager::Instance();
    E().StepSeconds(5);
    EXPECT_EQ(ads.readyInterstitials(), 1u);
    EXPECT_EQ(ads.readyRewardedAds(), 1u);
    EXPECT_TRUE(ads.isCrosspromAdsReady());
    ASSERT_TRUE(ads.bannerView());
    EXPECT_FALSE(adverts().video().initialized());
    // Three loads in all, while the cross-promotion advert became ready without a load event.
    EXPECT_EQ(Count("loaded 2720") + Count("loaded 2722") + Count("loaded 2724"), 3);
    EXPECT_EQ(Count("loaded 2725"), 0) << "the cross-promotion network reports no load";
    for (const auto& [unit, request] : adverts().banner().requests()) {
        EXPECT_FALSE(request.tagForChildDirectedTreatment) << unit;
        EXPECT_TRUE(request.extras.empty());
    }

    EXPECT_TRUE(ads.ShowAds(AdType::AdTypeRewardedAds));
    // The advert leaves the ready list within ShowAds itself, before the placeholder has appeared.
    EXPECT_EQ(ads.readyRewardedAds(), 0u);
    E().Step();
    EXPECT_EQ(Showing(), "Rewarded advert");
    TapClose();
    EXPECT_EQ(Count("shown 2724"), 1);
    EXPECT_EQ(Count("closed 2724"), 1);
    // Covers the 1 s wait before the reload and the time the load itself takes.
    E().StepSeconds(2.1);
    EXPECT_EQ(ads.readyRewardedAds(), 1u) << "loaded again 1 s after the show";
}

TEST_F(AdsManagerTest, ForKidsEveryRequestIsChildDirected) {
    Device();
    PreloadedAds([](AdsManager& a) { a.forKids = true; });
    // The child-directed mark is put on each request and left unset in the network's overall
    // configuration.
    EXPECT_FALSE(adverts().banner().configuration().tagForChildDirectedTreatment.has_value());
    // Fixes the number of requests, so the loop below cannot pass by checking nothing.
    ASSERT_EQ(adverts().banner().requests().size(), 3u);
    for (const auto& [unit, request] : adverts().banner().requests()) {
        EXPECT_TRUE(request.tagForChildDirectedTreatment) << unit;
        EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"tag_for_under_age_of_consent", "true"},
                                                                       {"max_ad_content_rating", "G"}}));
    }
}

// The first four fields set up a case; `shown` is the answer expected from ShowAds and `title` the
// advert expected on screen, empty for none.
struct FallbackCase {
    InterstitialAdType preferred;
    bool asPossible;
    bool bannerNetworkFails;
    bool videoFails;
    bool shown;
    const char* title;
};

class InterstitialFallbackTest : public AdsManagerTest, public testing::WithParamInterface<FallbackCase> {};

TEST_P(InterstitialFallbackTest, ShowAdsFallsBackToTheOtherNetworkOnlyWhenAllowed) {
    const FallbackCase& c = GetParam();
    platform::SimulatedNetworkSettings networks = DefaultAdverts();
    // Failures have to be in the settings before Device receives them, as the adverts load during
    // the preload that follows.
    networks.units["inter-1"].fails = c.bannerNetworkFails;
    networks.placements["video-inter"].fails = c.videoFails;
    Device(DefaultDevice(), networks);
    AdsManager& ads = PreloadedAds([&](AdsManager& a) {
        // On in every case, so that a preference for the video network is kept and only the
        // failures and asPossible decide the outcome.
        a.vungle = true;
        a.defaultInterstitialAdType = c.preferred;
        a.showInterstitialAsPossible = c.asPossible;
    });
    EXPECT_EQ(ads.ShowAds(AdType::AdTypeInterstitialAds), c.shown);
    E().Step();
    EXPECT_EQ(Showing(), c.title);
}

// In the second row Admob is preferred but its interstitial fails; since the fallback is allowed,
// the video advert shows. The third row differs only in forbidding it, so ShowAds returns false
// and nothing appears. The Vungle rows mirror this.
INSTANTIATE_TEST_SUITE_P(
    Networks, InterstitialFallbackTest,
    testing::Values(FallbackCase{InterstitialAdType::Admob, true, false, false, true, "Interstitial advert"},
                    FallbackCase{InterstitialAdType::Admob, true, true, false, true, "Video advert"},
                    FallbackCase{InterstitialAdType::Admob, false, true, false, false, ""},
                    FallbackCase{InterstitialAdType::Vungle, true, false, false, true, "Video advert"},
                    FallbackCase{InterstitialAdType::Vungle, true, false, true, true, "Interstitial advert"},
                    FallbackCase{InterstitialAdType::Vungle, false, false, true, false, ""}));

TEST_F(AdsManagerTest, AfterAnInterstitialTheVideoNetworkServesUntilTheNextHasLoaded) {
    Device();
    AdsManager& ads = PreloadedAds([](AdsManager& a) { a.vungle = true; });
    // Called after the preload on purpose, so the exact list compared below holds only show and
    // close events.
    Events();
    ASSERT_TRUE(ads.ShowAds(AdType::AdTypeInterstitialAds));
    E().Step();
    EXPECT_EQ(Showing(), "Interstitial advert");
    TapClose();
    EXPECT_EQ(ads.readyInterstitials(), 0u);
    // Asked for again before the first network has reloaded, so only the video network can serve
    // it.
    ASSERT_TRUE(ads.ShowAds(AdType::AdTypeInterstitialAds));
    E().Step();
    EXPECT_EQ(Showing(), "Video advert");
    TapClose();
    EXPECT_EQ(Events(), (std::vector<std::string>{"shown 2722", "closed 2722", "shown 2722", "closed 2722"}))
        << "the video interstitial placement counts as an interstitial";
    EXPECT_FALSE(ads.ShowAds(AdType::AdTypeInterstitialAds)) << "both are loading again";
    E().StepSeconds(2.1);
    EXPECT_EQ(ads.readyInterstitials(), 1u);
    EXPECT_TRUE(adverts().video().IsAdvertAvailable("video-inter"));
}

TEST_F(AdsManagerTest, ABannerAskedForBeforeItLoadsShowsWhenItLoadsAndCanBeHiddenAndRemoved) {
    Device();
    AdsManager& ads = MakeAds();
    // The request is remembered: no second ShowAds follows, and the banner still appears when it
    // has loaded.
    EXPECT_TRUE(ads.ShowAds(AdType::AdTypeBannerAds)) << "true before any banner exists";
    E().StepSeconds(3);
    auto banner = FindObjectOfType<platform::BannerPlaceholder>(true);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->visible());
    ads.SetBannerVisible(false);
    EXPECT_FALSE(banner->visible());
    // Hiding changes only what is seen; the wish for a banner stays on.
    EXPECT_TRUE(ads.isNeedBannerShow());
    ads.RemoveAd(AdType::AdTypeBannerAds);
    // The banner object is gone after the next step, so its reference is checked only then.
    E().Step();
    EXPECT_FALSE(banner);
    EXPECT_FALSE(ads.bannerView());
}

TEST_F(AdsManagerTest, AFailedInterstitialIsNeverReadyAndNothingShowsBehindABlocker) {
    platform::SimulatedNetworkSettings networks = DefaultAdverts();
    networks.units["inter-1"].fails = true;
    Device(DefaultDevice(), networks);
    Events();
    AdsManager& ads = PreloadedAds();
    EXPECT_EQ(Count("failed 2722"), 1);
    EXPECT_EQ(ads.readyInterstitials(), 0u);
    // Readiness is checked before a blocker goes up, so a refusal leaves nothing covering the
    // screen.
    EXPECT_FALSE(ads.ShowInterstitialWithLoading());
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
}

TEST_F(AdsManagerTest, TheCrossPromotionAdvertIsReadyOnceCachedAndReportsShownOnlyWhenAboutToDisplay) {
    Device();
    Events();
    AdsManager& ads = MakeAds();
    GlobalManager::Instance();
    E().StepSeconds(1);
    EXPECT_FALSE(ads.ShowAds(AdType::AdTypeCrosspromoAds)) << "not cached yet";
    E().StepSeconds(2);
    ASSERT_TRUE(ads.isCrosspromAdsReady());
    EXPECT_TRUE(ads.ShowAds(AdType::AdTypeCrosspromoAds));
    // Readiness ends with the request itself, while the shown event is counted only after the
    // steps that follow.
    EXPECT_FALSE(ads.isCrosspromAdsReady());
    E().StepFrames(2);
    EXPECT_EQ(Showing(), "Cross-promotion advert");
    EXPECT_EQ(Count("shown 2725"), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "time goes on under a cross-promotion advert";
    TapClose();
    EXPECT_EQ(Count("closed 2725"), 1);
    E().StepSeconds(1.1);
    EXPECT_TRUE(ads.isCrosspromAdsReady()) << "the network caches the next one itself";
}

TEST_F(AdsManagerTest, VideoEventsWithoutAnInterstitialPlacementAreAllRewarded) {
    platform::DeviceSettings device = DefaultDevice();
    // Holds an app id and a rewarded placement but no third part, so the video network gets no
    // interstitial placement.
    device.adIds[2724] = "video-app,video-reward";
    Device(device);
    Events();
    AdsManager& ads = PreloadedAds([](AdsManager& a) { a.vungle = true; });
    EXPECT_EQ(ads.vunglePlacements().count(VungleID::Intertitial), 0u);
    EXPECT_EQ(ads.readyRewardedAds(), 0u) << "with the video network on, the banner network's rewarded advert is not loaded";
    // Takes away the banner network's loaded interstitial, so the refusal below can only come from
    // the video network having no placement for one.
    ads.RemoveAd(AdType::AdTypeInterstitialAds);
    EXPECT_FALSE(ads.ShowAds(AdType::AdTypeInterstitialAds)) << "no video interstitial without its placement";
    ASSERT_TRUE(ads.ShowAds(AdType::AdTypeRewardedAds));
    E().Step();
    EXPECT_EQ(adverts().video().lastPlayOptions().at("closeText"), "Stop");
    TapClose();
    EXPECT_EQ(Count("loaded 2724"), 1);
    EXPECT_EQ(Count("shown 2724"), 1);
    EXPECT_EQ(Count("closed 2724"), 1);
    E().StepSeconds(2.1);
    EXPECT_EQ(Count("loaded 2724"), 2) << "loaded again after it finished";
}

TEST_F(AdsManagerTest, OutsideDebugModeOnlyTheAvailabilityLineIsWritten) {
    Device();
    PreloadedAds([](AdsManager& a) { a.vungle = true; });
    EXPECT_FALSE(log.Contains("AdsManager--->"));
    EXPECT_TRUE(log.Contains("isAdvertAvailable: True"));
    // The bridge is the simulated device that Device() installed, which is what makes the cast
    // valid and the toasts readable.
    auto& device = static_cast<platform::SimulatedDevice&>(platform::PlatformServices::Current()->bridge());
    EXPECT_TRUE(device.toasts().empty());
}

TEST_F(AdsManagerTest, InDebugModeThePreloadIsReportedButNeverTheSignature) {
    platform::DeviceSettings settings = DefaultDevice();
    settings.debugMode = true;
    settings.testDeviceId = "test-phone";
    platform::SimulatedDevice& device = Device(settings);
    PreloadedAds();
    for (const char* line : {"AdsManager--->testDeviceId: test-phone", "AdsManager--->PreLoadBannerAds: banner-1",
                             "AdsManager--->PreloadInterintialAds: inter-1", "AdsManager--->PreloadCrosspromAds cp-app",
                             "AdsManager--->Interstitial loaded!!! ", "AdsManager--->CrosspromAds is ready to play! location: Default"})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The preload line names the cross-promotion app, but the signature that goes with it must not
    // reach the log.
    EXPECT_FALSE(log.Contains("cp-sig"));
    EXPECT_EQ(adverts().banner().configuration().testDeviceIds, std::vector<std::string>{"test-phone"});
    const auto& toasts = device.toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "BannerID:banner-1"), toasts.end());
    // The toast says that the video network is turned off, as `vungle` was not set for this
    // manager.
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "vungle已关闭"), toasts.end());
}

TEST_F(AdsManagerTest, AnInterstitialBehindTheBlockerShowsTwoSecondsLaterAndTheBlockerGoesAfterAnother2_5) {
    Device();
    AdsManager& ads = MakeAds();  // no "[GlobalManager]": time runs on, to read the blocker's own times
    E().StepSeconds(5);
    EXPECT_TRUE(ads.ShowInterstitialWithLoading());
    const double start = Now();
    ASSERT_EQ(AdsLoadingLayer::blocks().size(), 1u);
    Ref<GameObject> blocker(&AdsLoadingLayer::blocks()[0]->gameObject());
    // Stops two frames before the advert is due; the three frames stepped next carry the clock one
    // frame past it.
    E().StepSeconds(2 - 2 * kFrame);
    EXPECT_EQ(Showing(), "");
    E().StepSeconds(3 * kFrame);
    EXPECT_EQ(Showing(), "Interstitial advert");
    EXPECT_NEAR(Now() - start, 2, 3 * kFrame);
    // Worked out from the time really elapsed, so that small overruns above do not add up. It ends
    // two frames before 4.5 s, and the three frames after it cross that point.
    E().StepSeconds(4.5 - (Now() - start) - 2 * kFrame);
    EXPECT_TRUE(blocker);
    E().StepSeconds(3 * kFrame);
    EXPECT_FALSE(blocker);
}

TEST_F(AdsManagerTest, AnInterstitialTakenWithinTheTwoSecondsLeavesTheStepNothingToShow) {
    Device();
    AdsManager& ads = PreloadedAds();
    ASSERT_TRUE(ads.ShowInterstitialWithLoading());
    // Takes the one ready interstitial directly while the blocker's step is still waiting to show
    // it.
    ASSERT_TRUE(ads.ShowAds(AdType::AdTypeInterstitialAds));
    E().Step();
    TapClose();
    E().StepSeconds(2);
    EXPECT_EQ(Showing(), "") << "the step found the list empty";
    // Together with the 2 s before it this passes the 4.5 s life of the blocker, which must go
    // even though its step showed nothing.
    E().StepSeconds(2.6);
    EXPECT_TRUE(AdsLoadingLayer::blocks().empty());
}

TEST_F(AdsManagerTest, SoundAndTimePauseWhileAFullScreenAdvertShows) {
    Device();
    AdsManager& ads = PreloadedAds();
    // A volume other than 0 or 1 tells a true restore after the advert from a plain reset to full.
    AudioManager::SetVolume(0.7f);
    ASSERT_TRUE(AudioManager::Instance().PlayMusic("Sounds/tool_dragging", 1, true));
    Ref<AudioSource> music = AudioManager::Instance().GetMusicByPath("Sounds/tool_dragging");
    E().Step();
    ASSERT_TRUE(music->isPlaying());

    ASSERT_TRUE(ads.ShowAds(AdType::AdTypeInterstitialAds));
    // Gives the advert time to appear; only then are sound and time expected to stand still.
    E().StepFrames(2);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    TapClose();
    // Checked with no extra step after the close: volume, music and time scale must all be back
    // when TapClose returns.
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0.7f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace sdktest
