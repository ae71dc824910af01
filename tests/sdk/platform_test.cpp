// The platform stand-ins: the Java bridges, the simulated networks' thread and the advert
// placeholders.
#include <thread>

#include "tests/sdk/sdk_fixture.h"

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "platform/main_thread_queue.h"

using namespace engine;
using platform::JavaArg;
using platform::JavaType;

namespace sdktest {
namespace {

class PlatformTest : public SdkTest {};

// A by-name receiver of the device's replies.
class ReplyProbe : public Component {
public:
    std::vector<std::string> heard;
    // The request code is kept in the entry, so a test can see which request was answered: "100"
    // is heard as "granted 100".
    void onPermissionGranted(const std::string& code) { heard.push_back("granted " + code); }
    void OnShareFailed(const std::string&) { heard.push_back("share failed"); }
    // The device knows its receiver only by name, so these strings must match the method names it
    // sends exactly.
    static void Bind(ClassBinder<ReplyProbe>& c) {
        c.operation("onPermissionGranted", &ReplyProbe::onPermissionGranted)
            .operation("OnShareFailed", &ReplyProbe::OnShareFailed);
    }
};

TEST_F(PlatformTest, DesktopBridgeAnswersEveryCallWithTheNeutralValue) {
    platform::DesktopJavaBridge bridge;
    EXPECT_FALSE(bridge.GetStaticObject("com.common.ads.AdsManager", "instance"));
    // std::get throws if the variant holds another type, so these lines check the type of the
    // neutral value as well as the value itself.
    EXPECT_EQ(std::get<std::string>(bridge.Call({}, "getAdid", std::vector<JavaArg>{2720}, JavaType::String)), "");
    EXPECT_EQ(std::get<bool>(bridge.Call({}, "getDebugMode", {}, JavaType::Boolean)), false);
    EXPECT_EQ(std::get<float>(bridge.CallStatic("x", "densityScale", {}, JavaType::Float)), 0.0f);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.Call({}, "rateUs", {}, JavaType::Void)));
}

TEST_F(PlatformTest, SimulatedDeviceAnswersRecordsAndRepliesToTheNamedObjectNextFrame) {
    platform::SimulatedDevice& device = Device();
    EXPECT_EQ(Application::platform(), Platform::Android);
    Registry::Get().Register<ReplyProbe, Component>();
    auto probe = GameObject::Create("Replies")->AddComponent<ReplyProbe>();

    auto ads = device.GetStaticObject(platform::kAdsManagerClass, "instance");
    EXPECT_EQ(std::get<std::string>(device.Call(ads, "getAdid", std::vector<JavaArg>{2722}, JavaType::String)),
              "inter-1,reward-1");
    // An id with no entry in the device settings answers with an empty string and does not throw.
    EXPECT_EQ(std::get<std::string>(device.Call(ads, "getAdid", std::vector<JavaArg>{7}, JavaType::String)), "");

    auto permissions = device.GetStaticObject(platform::kPermissionClass, "instance");
    device.Call(permissions, "setGameObjectName", std::vector<JavaArg>{std::string("Replies")}, JavaType::Void);
    // The braces make the second argument a 64-bit value, a Java long; Long(1) reads it back from
    // the record at the end of the test.
    device.Call(permissions, "requestRuntimePermissionsForGame", std::vector<JavaArg>{100, int64_t{8388608}},
                JavaType::Void);
    auto internal = device.GetStaticObject(platform::kInternalClass, "instance");
    device.settings().shareSucceeds = false;
    device.Call(internal, "sendEmailAndFilePic",
                std::vector<JavaArg>{std::string(), std::string("hi"), std::string("/p.png")}, JavaType::Void);
    EXPECT_TRUE(probe->heard.empty()) << "replies come on the main thread in a later frame";
    E().Step();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"granted 100"}))
        << "the share reply goes to the internal manager's object, which was never named";

    // Each Java object keeps its own reply target, so naming the permission object did nothing for
    // this one. Once it is named, the same call is heard; the earlier reply is lost, but both
    // calls are on record.
    device.Call(internal, "setGameObjectName", std::vector<JavaArg>{std::string("Replies")}, JavaType::Void);
    device.Call(internal, "sendEmailAndFilePic",
                std::vector<JavaArg>{std::string(), std::string("hi"), std::string("/p.png")}, JavaType::Void);
    E().Step();
    EXPECT_EQ(probe->heard.back(), "share failed");
    EXPECT_EQ(device.CallsOf("sendEmailAndFilePic").size(), 2u);
    EXPECT_EQ(device.CallsOf("requestRuntimePermissionsForGame")[0].Long(1), 8388608);
}

TEST_F(PlatformTest, SimulatedDeviceFailsAsJavaDoes) {
    platform::SimulatedDevice& device = Device();
    auto ads = device.GetStaticObject(platform::kAdsManagerClass, "instance");
    EXPECT_THROW(device.GetStaticObject("com.example.Missing", "instance"), platform::JavaException);
    EXPECT_THROW(device.GetStaticObject(platform::kAdsManagerClass, "nothing"), platform::JavaException);
    EXPECT_THROW(device.Call(ads, "noSuchMethod", {}, JavaType::Void), platform::JavaException);
    // The same number passes as an int in the test above, so only the argument type can cause this
    // exception.
    EXPECT_THROW(device.Call(ads, "getAdid", std::vector<JavaArg>{int64_t{2720}}, JavaType::String),
                 platform::JavaException)
        << "an int parameter does not take a long";
    EXPECT_THROW(device.Call(ads, "getAdid", std::vector<JavaArg>{2720}, JavaType::Boolean), platform::JavaException);
    EXPECT_THROW(device.Call({}, "getAdid", std::vector<JavaArg>{2720}, JavaType::String), platform::JavaException);
    // From here on the named method throws although the call itself is well formed.
    device.Fail(platform::kAdsManagerClass, "getTestDeviceid", "java.lang.IllegalStateException: not ready");
    EXPECT_THROW(device.Call(ads, "getTestDeviceid", {}, JavaType::String), platform::JavaException);
}

TEST_F(PlatformTest, NetworkCallbacksArriveOnAnotherThreadAndTheQueueRunsThemOnTheMainThreadInOrder) {
    Device();
    auto queue = platform::MainThreadQueue::Initialize()->queue();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> handled;
    bool callbackOnOtherThread = false;
    auto ad = adverts().banner().CreateInterstitial("inter-1");
    auto failing = adverts().banner().CreateInterstitial("unknown");
    // Runs on the network's thread, so it only sets a flag and pushes the rest. The vector is
    // touched by queued work alone, which runs on the main thread, and so needs no lock.
    ad->OnAdLoaded = [&] {
        callbackOnOtherThread = std::this_thread::get_id() != mainThread;
        queue->Push([&] { handled.push_back("loaded"); });
    };
    failing->OnAdFailedToLoad = [&](const std::string& message) {
        // The message is captured by value because the reference may be dead by the time the queue
        // runs this.
        queue->Push([&, message] { handled.push_back(message); });
    };
    // The failing advert is loaded first, so its message is expected first. Both answers take 1 s:
    // nothing is handled at 0.9 s, and both are at 1.1 s.
    failing->LoadAd({});
    ad->LoadAd({});
    E().StepSeconds(0.9);
    EXPECT_TRUE(handled.empty());
    E().StepSeconds(0.2);
    EXPECT_TRUE(callbackOnOtherThread);
    EXPECT_EQ(handled, (std::vector<std::string>{"Unknown advert unit unknown", "loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(PlatformTest, FullScreenPlaceholderClosesByItsButtonOrByItsTimeoutInRealTime) {
    Device();
    std::vector<bool> closes;
    platform::AdvertPlaceholder::Open("Interstitial advert", 0, [&](bool completed) { closes.push_back(completed); });
    E().StepSeconds(10);
    ASSERT_TRUE(Placeholder()) << "no timeout: it waits for its button";
    // The callback's flag tells the two ways of closing apart: the button gives false, running out
    // the time gives true.
    TapClose();
    EXPECT_FALSE(Placeholder());
    EXPECT_EQ(closes, std::vector<bool>{false});

    Time::SetTimeScale(0);
    platform::AdvertPlaceholder::Open("Video advert", 3, [&](bool completed) { closes.push_back(completed); });
    // The two steps straddle the 3 s timeout: still open at 2.9 s, closed at 3.1 s.
    E().StepSeconds(2.9);
    EXPECT_TRUE(Placeholder());
    E().StepSeconds(0.2);
    EXPECT_FALSE(Placeholder()) << "the timeout runs while game time stands still";
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace sdktest
