// A simulated Android device behind the Java bridge: it offers the maker's SDK classes the game
// calls, records every call, answers with configured values, and sends the SDK's by-name replies
// (share, permission) to the object the game named, on the main thread in the next frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/java_bridge.h"

namespace engine {
class Engine;
}

namespace platform {

// The maker's SDK classes.
inline constexpr std::string_view kAdsManagerClass = "com.common.ads.AdsManager";
inline constexpr std::string_view kInternalClass = "com.common.android.InternalInterfaceManager";
inline constexpr std::string_view kPermissionClass = "com.common.android.permission.PermissionHelper";
inline constexpr std::string_view kAnalyticsClass = "com.common.android.analyticscenter.AnalyticsManager";
inline constexpr std::string_view kLaunchActivityClass = "com.common.android.LaunchActivity";

struct DeviceSettings {
    std::map<int, std::string> adIds;  // getAdid by advert kind; "" for the others
    std::string testDeviceId;
    bool debugMode = false;
    std::string sdCardPath;  // getSdCardPath; "" when the device has no external storage
    bool grantPermissions = true;
    bool shareSucceeds = true;
    bool networkAvailable = true;
    bool isTablet = false;
    float densityScale = 2;
    bool rated = false;
};

struct JavaCallRecord {
    std::string className;
    std::string method;
    std::vector<JavaArg> args;

    // Argument i as a text, an int, a long or a bool (throws std::bad_variant_access otherwise).
    const std::string& Text(size_t i) const { return std::get<std::string>(args.at(i)); }
    int32_t Int(size_t i) const { return std::get<int32_t>(args.at(i)); }
    int64_t Long(size_t i) const { return std::get<int64_t>(args.at(i)); }
};

class SimulatedDevice final : public JavaBridge {
public:
    using Answer = std::function<JavaValue(const JavaCallRecord&)>;

    SimulatedDevice(engine::Engine& engine, DeviceSettings settings);

    DeviceSettings& settings() { return m_settings; }

    JavaObject GetStaticObject(std::string_view className, std::string_view field) override;
    JavaValue CallStatic(std::string_view className, std::string_view method, std::span<const JavaArg> args,
                         JavaType result) override;
    JavaValue Call(const JavaObject& target, std::string_view method, std::span<const JavaArg> args,
                   JavaType result) override;

    // Every call made, in order (also those that failed).
    const std::vector<JavaCallRecord>& calls() const { return m_calls; }
    std::vector<JavaCallRecord> CallsOf(std::string_view method) const;
    void ClearCalls() { m_calls.clear(); }

    // Replaces the answer of a method (its signature stays).
    void SetAnswer(std::string_view className, std::string_view method, Answer answer);
    // Makes every later call of the method throw as a Java exception with `message`.
    void Fail(std::string_view className, std::string_view method, std::string message);
    // The object a manager class was told to send its replies to ("" when none).
    std::string ReplyTarget(std::string_view className) const;

    // The toasts and alerts shown, in order.
    const std::vector<std::string>& toasts() const { return m_toasts; }
    const std::vector<std::string>& alerts() const { return m_alerts; }

private:
    struct Method {
        std::vector<JavaType> parameters;
        JavaType result = JavaType::Void;
        Answer answer;
        std::string failure;  // non-empty: the call throws
    };
    using Key = std::pair<std::string, std::string>;  // class, method

    void Define(std::string_view className, std::string_view method, std::vector<JavaType> parameters,
                JavaType result, Answer answer);
    void DefineAds();
    void DefineInternal();
    void DefinePermission();
    void DefineAnalytics();
    void DefineActivity();
    JavaValue Invoke(std::string_view className, std::string_view method, std::span<const JavaArg> args,
                     JavaType result);
    // Sends `message` with `text` to the reply object of `className` at the start of the next frame.
    void Reply(std::string_view className, std::string message, std::string text);
    Answer Recorder(std::vector<std::string>& into, const char* what);
    Answer NameSetter(std::string className);

    engine::Engine& m_engine;
    DeviceSettings m_settings;
    std::multimap<Key, Method> m_methods;  // overloads share a key
    std::map<std::string, JavaObject, std::less<>> m_instances;  // class -> its "instance" object
    std::map<std::string, std::string, std::less<>> m_replyTargets;
    std::vector<JavaCallRecord> m_calls;
    std::vector<std::string> m_toasts;
    std::vector<std::string> m_alerts;
};

}  // namespace platform
