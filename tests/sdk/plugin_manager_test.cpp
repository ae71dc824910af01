// The SDK facade: one instance, the banner request, the volume around full-screen adverts, the
// SDK's replies.
#include "tests/sdk/sdk_fixture.h"

#include "core/audio_manager.h"

using namespace engine;

namespace sdktest {
namespace {

// Checks the facade from both sides: the game's requests going out and the SDK's answers coming
// back. Advert tests call the expand and collapse methods directly and watch the volume and the
// two advert events, while permission and share tests go through the simulated device, whose
// replies reach the facade's object by name in the next frame. Those tests therefore need a step
// between a request and its check. The banner test also needs the advert manager, which loads the
// banner that the facade later asks for.
class PluginManagerTest : public SdkTest {};

TEST_F(PluginManagerTest, ASecondFacadeDestroysItselfAndLeavesTheFirst) {
    Desktop();
    PluginManager& first = PluginManager::Instance();
    // A mark on the first instance: had the second taken its place, the value read back below
    // would not be 5.
    first.showBannerSceneIdx = 5;
    GameObject::Create("[PluginManager]")->AddComponent<PluginManager>();
    E().Step();
    EXPECT_EQ(FindObjectsOfType<PluginManager>().size(), 1u);
    EXPECT_EQ(&PluginManager::Instance(), &first);
    EXPECT_EQ(PluginManager::Instance().showBannerSceneIdx, 5);
}

TEST_F(PluginManagerTest, TheBannerIsAskedForOnceWhenASceneAfterTheFirstIsActive) {
    platform::DeviceSettings settings = DefaultDevice();
    settings.debugMode = true;  // so that each ShowAds request is logged
    Device(settings);
    MakeAds();
    PluginManager::Instance();
    // Long enough for the banner's 1 s load, while the first scene stays active and so gives no
    // reason to ask.
    E().StepSeconds(6);
    auto banner = FindObjectOfType<platform::BannerPlaceholder>(true);
    ASSERT_TRUE(banner) << "the banner has loaded";
    EXPECT_FALSE(banner->visible()) << "nobody asked for it yet";
    EXPECT_FALSE(log.Contains("ShowAds: AdTypeBannerAds"));

    LoadScene("Second");
    E().StepSeconds(1.5);
    EXPECT_TRUE(banner->visible());
    // Waits on so that a repeated request would have time to reach the log.
    E().StepSeconds(6);
    int asks = 0;
    // Adds 1 for each entry whose whole text matches, because the number of requests matters here
    // and not just their presence.
    for (const LogEntry& e : log.entries()) asks += e.text == "AdsManager---> ShowAds: AdTypeBannerAds";
    EXPECT_EQ(asks, 1);
}

TEST_F(PluginManagerTest, FullScreenAdvertsMuteTheVolumeUntilTheLastOfThemCloses) {
    Desktop();
    PluginManager& facade = PluginManager::Instance();
    std::vector<AdType> shown, removed;
    facade.OnAdsShowHandler.Add([&](AdType t) { shown.push_back(t); });
    facade.OnAdsRemoveHandler.Add([&](AdType t) { removed.push_back(t); });
    AudioManager::SetVolume(0.8f);

    facade.OnAdsExpanded(AdType::AdTypeBannerAds);
    EXPECT_TRUE(facade.CheckAdIsShowed(AdType::AdTypeBannerAds));
    EXPECT_FALSE(facade.CheckScreenAdIsShowed());
    facade.OnAdsCollapsed(AdType::AdTypeBannerAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0.8f) << "a banner changes nothing";

    facade.OnAdsExpanded(AdType::AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0);
    // Opens while the volume is already 0. If this advert saved the volume again, the last close
    // would bring back 0 instead of 0.8.
    facade.OnAdsExpanded(AdType::AdTypeCrosspromoAds);
    facade.OnAdsCollapsed(AdType::AdTypeInterstitialAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0) << "the cross-promotion advert still shows";
    EXPECT_TRUE(facade.CheckScreenAdIsShowed());
    facade.OnAdsCollapsed(AdType::AdTypeCrosspromoAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0.8f) << "the volume from before the first advert";
    EXPECT_FALSE(facade.CheckScreenAdIsShowed());

    facade.OnAdsCollapsed(AdType::AdTypeRewardedAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0.8f) << "a close without an open is ignored";
    // Banner, interstitial and cross-promotion closed, which makes three; the unmatched rewarded
    // close raised no event.
    EXPECT_EQ(removed.size(), 3u);
    EXPECT_FALSE(facade.CheckAdIsShowed(AdType::AdTypeRewardedAds));

    // A saved volume of 0 has to come back as 0 and must not be taken for "nothing saved".
    AudioManager::SetVolume(0);  // the sound switched off
    facade.OnAdsExpanded(AdType::AdTypeRewardedAds);
    facade.OnAdsCollapsed(AdType::AdTypeRewardedAds);
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0);
    EXPECT_EQ(shown, (std::vector<AdType>{AdType::AdTypeBannerAds, AdType::AdTypeInterstitialAds,
                                          AdType::AdTypeCrosspromoAds, AdType::AdTypeRewardedAds}));
}

TEST_F(PluginManagerTest, APermissionAnswerReachesTheLiveRequesterOnceAndOnlyForItsRequest) {
    platform::SimulatedDevice& device = Device();
    PluginManager& facade = PluginManager::Instance();
    std::vector<bool> answers;
    facade.OnPermissionAction = [&](bool granted) { answers.push_back(granted); };
    facade.RequestPermission();
    EXPECT_TRUE(answers.empty());
    E().Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Repeats the code that was just answered. The handler was used up by the first answer, so the
    // count stays at 1.
    facade.onPermissionGranted("100");
    EXPECT_EQ(answers.size(), 1u) << "the handler answers one request";

    facade.OnPermissionAction = [&](bool granted) { answers.push_back(granted); };
    // A foreign code must also leave the handler in place: the refusal of the real request below
    // still reaches it and adds false.
    facade.onPermissionDenied("7");
    EXPECT_EQ(answers.size(), 1u) << "another request's answer";
    device.settings().grantPermissions = false;
    facade.RequestPermission();
    E().Step();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));

    Ref<GameObject> popup = GameObject::Create("Popup");
    // Set ties the handler to the popup's life. The lambda touches only the local vector, so a
    // wrong call would show as a third answer and not as a crash.
    facade.OnPermissionAction.Set(popup.get(), [&](bool granted) { answers.push_back(granted); });
    Destroy(popup);
    facade.RequestPermission();
    E().Step();
    EXPECT_EQ(answers.size(), 2u) << "the popup that asked is gone";
}

TEST_F(PluginManagerTest, TheSdksRepliesBecomeEventsAndFlags) {
    platform::SimulatedDevice& device = Device();
    PluginManager& facade = PluginManager::Instance();
    std::vector<std::string> heard;
    facade.OnShareDidSuccessed.Add([&] { heard.push_back("shared"); });
    facade.OnShareDidFailed.Add([&] { heard.push_back("share failed"); });
    // Nothing here names a reply object, so the reply arrives only if the facade has given the
    // device its own name.
    facade.sharePlugin().ShareToTwitter("Look!", "/data/screenshot.png");
    E().Step();
    device.settings().shareSucceeds = false;
    facade.sharePlugin().ShareToEmail("A picture", "Look!", "/data/screenshot.png");
    E().Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"shared", "share failed"}));

    Ref<GameObject> go = GameObject::Find("[PluginManager]");
    go->SendMessage("NBViewDidShow", Arg(std::string()));
    go->SendMessage("willShowStoreProductViewController", Arg(std::string()));
    // Both flags are up at the same time, and each is lowered by its own closing message.
    EXPECT_TRUE(facade.newsblastIsShow());
    EXPECT_TRUE(facade.isShowRate());
    go->SendMessage("viewDidClickOK", Arg(std::string()));
    go->SendMessage("dismissedStoreProductViewController", Arg(std::string()));
    EXPECT_FALSE(facade.newsblastIsShow());
    EXPECT_FALSE(facade.isShowRate());
}

}  // namespace
}  // namespace sdktest
