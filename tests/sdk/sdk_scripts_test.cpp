// The SDK scripts and their adapters: neutral off a phone, the maker's Java methods on one, and a
// Java failure that never ends the game's operation.
#include <algorithm>

#include "tests/sdk/sdk_fixture.h"

#include "engine/app/application.h"
#include "sdk/ads_manager_script.h"

using namespace engine;
using platform::JavaArg;

namespace sdktest {
namespace {

// The tests reach the script adapters through the PluginManager singleton and judge them by three
// outputs: the value returned, the Java calls that a simulated device records, and the error log.
// Where a test uses the device, it fetches it before the facade, because the calls made while the
// facade starts have to land in the record. Expected failures and listeners are likewise put in
// place before the call they concern. The last test needs no simulated device and follows ShowAd
// from the script to the advert manager.
class SdkScriptsTest : public SdkTest {};

TEST_F(SdkScriptsTest, OffAPhoneEveryScriptAnswersItsNeutralValueWithoutCallingJava) {
    platform::SimulatedDevice& device = Device();  // a device that would answer...
    engine::Application::Of(E()).SetPlatform(Platform::Desktop);  // ...on a platform that is no phone
    PluginManager& facade = PluginManager::Instance();
    for (int kind : {2720, 2722, 2724, 2725}) EXPECT_EQ(facade.adsPlugin().GetAdId(kind), "") << kind;
    EXPECT_FALSE(facade.adsPlugin().getDebugMode());
    EXPECT_EQ(facade.adsPlugin().getTestDeviceId(), "");
    EXPECT_EQ(facade.internalSDk().getSDCardPath(), "");
    EXPECT_FALSE(facade.internalSDk().checkNetworkAvailable());
    EXPECT_EQ(facade.internalSDk().densityScale(), 0.0f);
    EXPECT_FALSE(facade.HasRated());
    facade.internalSDk().popAlertDialog("Saved succesfully.");
    facade.sharePlugin().ShareToFacebook("", "/screenshot.png");
    facade.RequestPermission();
    facade.RateUs();
    E().StepFrames(2);
    // The loop also passes when the record is empty: it bars other Java methods but does not
    // demand the readiness notice.
    for (const platform::JavaCallRecord& call : device.calls())
        EXPECT_EQ(call.method, "gameIsReady") << "only the readiness notice tries Java off a phone";
}

TEST_F(SdkScriptsTest, OnAPhoneTheScriptsCallTheMakersMethodsWithTheirArguments) {
    platform::SimulatedDevice& device = Device();
    PluginManager& facade = PluginManager::Instance();
    EXPECT_EQ(device.CallsOf("gameIsReady").size(), 1u);
    EXPECT_EQ(device.ReplyTarget(platform::kAdsManagerClass), "[PluginManager]") << "told before gameIsReady";
    EXPECT_EQ(facade.adsPlugin().GetAdId(2725), "cp-app,cp-sig");

    // The results are dropped on purpose. Any Java call that a first access makes lands in the
    // record here, before the table clears it, and so cannot be counted against a case that
    // expects exactly one call.
    facade.internalSDk(), facade.sharePlugin(), facade.rateTool(), facade.permissiom();  // each named once

    struct Case {
        std::function<void()> act;
        std::string method;
        // Expected arguments in call order, empty for a method called without arguments such as
        // rateUs.
        std::vector<JavaArg> args;
    };
    const std::string path = "/data/screenshot.png";
    // Facebook, Twitter, Instagram and the share to all reach the same Java method as the e-mail,
    // with an empty string where the e-mail has its subject. The lambdas hold path by reference,
    // so it has to outlive this list.
    std::vector<Case> cases = {
        {[&] { facade.sharePlugin().ShareToEmail("A picture", "Look!", path); }, "sendEmailAndFilePic",
         {std::string("A picture"), std::string("Look!"), path}},
        {[&] { facade.sharePlugin().ShareToFacebook("Look!", path); }, "sendEmailAndFilePic",
         {std::string(), std::string("Look!"), path}},
        {[&] { facade.sharePlugin().ShareToTwitter("Look!", path); }, "sendEmailAndFilePic",
         {std::string(), std::string("Look!"), path}},
        {[&] { facade.sharePlugin().ShareToInstagram("Look!", path); }, "sendEmailAndFilePic",
         {std::string(), std::string("Look!"), path}},
        {[&] { facade.sharePlugin().ShareToAll("Look!", path); }, "sendEmailAndFilePic",
         {std::string(), std::string("Look!"), path}},
        {[&] { facade.rateTool().RateForID("id", "Rate us?"); }, "rateUs", {}},
        {[&] { facade.RateUs(); }, "rateUs", {}},
        {[&] { facade.internalSDk().popAlertDialog("Saved succesfully."); }, "popAlertDialog",
         {std::string("Saved succesfully.")}},
        {[&] { facade.RequestPermission(); }, "requestRuntimePermissionsForGame", {int32_t{100}, int64_t{8388608}}},
        {[&] { facade.analyticsPlugin().SendEvent("level", "done", "1", 5); }, "sendEvent",
         {std::string("level"), std::string("done"), std::string("1"), int64_t{5}}},
        {[&] { facade.QuitGame(); }, "quitGame", {}},
    };
    for (const Case& c : cases) {
        device.ClearCalls();
        c.act();
        // The record was cleared just before the act, so a size of 1 proves that the act made a
        // single call. The assertion stops the test before element 0 of an empty record is read.
        ASSERT_EQ(device.calls().size(), 1u) << c.method << " then " << device.calls().back().method;
        EXPECT_EQ(device.calls()[0].method, c.method);
        EXPECT_EQ(device.calls()[0].args, c.args) << c.method;
    }
    // The last case of the table, QuitGame, also marks the application as quitting besides calling
    // Java; it is only a request, so the test runs on.
    EXPECT_TRUE(engine::Application::Of(E()).quitRequested());
    EXPECT_EQ(device.ReplyTarget(platform::kInternalClass), "[PluginManager]");
    EXPECT_EQ(device.ReplyTarget(platform::kPermissionClass), "[PluginManager]");
    // The record still holds the quitGame call of the last case and would spoil the check for
    // emptiness.
    device.ClearCalls();
    facade.analyticsPlugin().SendScreenEvent("Map");
    EXPECT_TRUE(device.calls().empty()) << "screen events are not sent";
}

TEST_F(SdkScriptsTest, AJavaFailureIsLoggedAndGivesTheNeutralValue) {
    platform::SimulatedDevice& device = Device();
    device.Fail(platform::kAdsManagerClass, "getAdid", "java.lang.IllegalStateException: no ids yet");
    device.Fail(platform::kInternalClass, "getSdCardPath", "java.lang.SecurityException: storage");
    PluginManager& facade = PluginManager::Instance();
    bool failed = false;
    // Subscribed before SaveImage, because the event is raised inside that call: the flag is
    // checked without stepping a frame.
    facade.OnImageSaveFailed.Add([&] { failed = true; });

    EXPECT_EQ(facade.adsPlugin().GetAdId(2720), "");
    // The save asks Java for the card's path, so the failure set on getSdCardPath reaches it and
    // it returns an empty path.
    EXPECT_EQ(facade.sharePlugin().SaveImage("Brindlemoor", {0xFF, 0xD8, 0xFF, 0xE0}, 4), "");
    EXPECT_TRUE(failed) << "the save still answers";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "getAdid failed: java.lang.IllegalStateException: no ids yet"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "getSdCardPath failed"));

    MakeAds();
    E().StepSeconds(4);
    EXPECT_EQ(AdsManager::Instance().readyInterstitials(), 0u) << "no ids: nothing loads, nothing breaks";
}

TEST_F(SdkScriptsTest, ShowAdReachesTheAdvertManagerThatGlobalManagerFindsAtTheTimeOfTheCall) {
    Desktop();
    // The reference is taken before an advert manager exists and used again after MakeAds, so the
    // later success shows that the script looks the manager up at each ShowAd.
    AdsManagerScript& script = PluginManager::Instance().adsPlugin();
    GlobalManager::Instance();
    EXPECT_FALSE(script.ShowAd(2720)) << "no advert manager yet";
    EXPECT_FALSE(script.ShowInterstitialWithLoading());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "adsManager is null"));

    AdsManager& ads = MakeAds();
    EXPECT_TRUE(script.ShowAd(2720));
    EXPECT_TRUE(ads.isNeedBannerShow());
    // The same manager refuses kind 2725 although it accepted 2720: the banner needs no cached
    // advert here, this kind does.
    EXPECT_FALSE(script.ShowAd(2725)) << "nothing cached";
    EXPECT_FALSE(script.ShowAd(1234));
}

}  // namespace
}  // namespace sdktest
