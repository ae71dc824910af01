/*
 * Answers Java calls from a table of methods that the constructor fills. Call hands the target's
 * class name to Invoke, which records the call, looks for the entry whose parameter and result
 * types match, and then either throws a JavaException or runs that entry's answer. The built-in
 * answers read the settings when they are called, so a change made through settings() shows in the
 * next call. By-name replies need the class's name setter to have been called first, because Reply
 * sends to the object name stored there.
 */
#include "platform/simulated_device.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

using engine::Log;

namespace platform {

namespace {

using T = JavaType;

// Feeds the text of exceptions only; Invoke compares the type lists themselves.
std::string Signature(std::string_view method, const std::vector<JavaType>& parameters) {
    std::string s(method);
    s += '(';
    for (size_t i = 0; i < parameters.size(); ++i) s += (i ? ", " : "") + std::string(JavaTypeName(parameters[i]));
    return s + ')';
}

// The types come from the arguments as passed, so the C++ type a caller chooses decides which
// overload can match.
std::vector<JavaType> TypesOf(std::span<const JavaArg> args) {
    std::vector<JavaType> types;
    for (const JavaArg& a : args) types.push_back(TypeOf(a));
    return types;
}

// Answer for methods that need no more than the record of the call, which Invoke has stored before
// it gets here.
JavaValue Nothing(const JavaCallRecord&) { return {}; }

}  // namespace

// Gives each SDK class one object, numbered from 1, and then fills the method table. Many of the
// answers capture `this`, so they are tied to this very device and would still point at it from a
// copy.
SimulatedDevice::SimulatedDevice(engine::Engine& engine, DeviceSettings settings)
    : m_engine(engine), m_settings(std::move(settings)) {
    uint64_t next = 1;
    for (std::string_view cls : {kAdsManagerClass, kInternalClass, kPermissionClass, kAnalyticsClass, kLaunchActivityClass})
        m_instances.emplace(std::string(cls), JavaObject{next++, std::string(cls)});
    DefineAds();
    DefineInternal();
    DefinePermission();
    DefineAnalytics();
    DefineActivity();
}

// Emplacing into a multimap adds and never replaces. A second name with other parameters becomes
// an overload, but a second entry with the same signature would not be reached, because Invoke
// stops at the first match.
void SimulatedDevice::Define(std::string_view className, std::string_view method, std::vector<JavaType> parameters,
                             JavaType result, Answer answer) {
    m_methods.emplace(Key{std::string(className), std::string(method)},
                      Method{std::move(parameters), result, std::move(answer), {}});
}

// The class name is captured by value because the answer outlives this call. A later call replaces
// the stored name, and an empty name turns replies off again, since Reply treats it as no target.
SimulatedDevice::Answer SimulatedDevice::NameSetter(std::string className) {
    return [this, className](const JavaCallRecord& call) {
        m_replyTargets[className] = call.Text(0);
        return JavaValue{};
    };
}

// Keeps a reference to `into` and the bare pointer `what`, so both must live as long as the method
// table: a member list and a string literal, as DefineInternal passes.
SimulatedDevice::Answer SimulatedDevice::Recorder(std::vector<std::string>& into, const char* what) {
    return [&into, what](const JavaCallRecord& call) {
        into.push_back(call.Text(0));
        Log::Info(std::string("Device ") + what + ": " + call.Text(0));
        return JavaValue{};
    };
}

void SimulatedDevice::DefineAds() {
    const auto c = kAdsManagerClass;
    Define(c, "setGameObjName", {T::String}, T::Void, NameSetter(std::string(c)));
    Define(c, "getAdid", {T::Int}, T::String, [this](const JavaCallRecord& call) {
        auto it = m_settings.adIds.find(call.Int(0));
        return JavaValue(it == m_settings.adIds.end() ? std::string() : it->second);
    });
    Define(c, "getTestDeviceid", {}, T::String, [this](const JavaCallRecord&) { return JavaValue(m_settings.testDeviceId); });
}

void SimulatedDevice::DefineInternal() {
    const auto c = kInternalClass;
    Define(c, "setGameObjectName", {T::String}, T::Void, NameSetter(std::string(c)));
    Define(c, "popAlertDialog", {T::String}, T::Void, Recorder(m_alerts, "alert"));
    Define(c, "makeToast", {T::String}, T::Void, Recorder(m_toasts, "toast"));
    Define(c, "rateUs", {}, T::Void, Nothing);
    Define(c, "getSdCardPath", {}, T::String, [this](const JavaCallRecord&) { return JavaValue(m_settings.sdCardPath); });
    Define(c, "refreshDCIM", {T::String}, T::Void, [](const JavaCallRecord& call) {
        Log::Info("Device gallery lists " + call.Text(0));
        return JavaValue{};
    });
    // The call itself returns nothing; the outcome comes later as a reply with an empty text, and
    // the three arguments play no part in it.
    Define(c, "sendEmailAndFilePic", {T::String, T::String, T::String}, T::Void, [this](const JavaCallRecord&) {
        Reply(kInternalClass, m_settings.shareSucceeds ? "OnShareSuccessed" : "OnShareFailed", "");
        return JavaValue{};
    });
    Define(c, "sendMailByIntent", {T::String, T::String}, T::Void, Nothing);
    Define(c, "openUrl", {T::String}, T::Void, Nothing);
    Define(c, "isRate", {}, T::Boolean, [this](const JavaCallRecord&) { return JavaValue(m_settings.rated); });
    Define(c, "dissmissRateUs", {}, T::Void, Nothing);
    Define(c, "showMoreGame", {}, T::Void, Nothing);
    // The reply is the same whatever the settings; another outcome needs SetAnswer.
    Define(c, "doNewsBlast", {}, T::Void, [this](const JavaCallRecord&) {
        Reply(kInternalClass, "NBViewDidNotShow", "");
        return JavaValue{};
    });
    Define(c, "checkNetworkAvailable", {}, T::Boolean,
           [this](const JavaCallRecord&) { return JavaValue(m_settings.networkAvailable); });
    Define(c, "isTablet", {}, T::Boolean, [this](const JavaCallRecord&) { return JavaValue(m_settings.isTablet); });
    Define(c, "densityScale", {}, T::Float, [this](const JavaCallRecord&) { return JavaValue(m_settings.densityScale); });
    // Answers 0 for every argument.
    Define(c, "listAssetFiles", {T::String}, T::Int, [](const JavaCallRecord&) { return JavaValue(int32_t{0}); });
    Define(c, "endSession", {}, T::Void, Nothing);
}

void SimulatedDevice::DefinePermission() {
    const auto c = kPermissionClass;
    Define(c, "setGameObjectName", {T::String}, T::Void, NameSetter(std::string(c)));
    // Sends the first argument back as decimal text, so that the game can tell its requests apart:
    // a request with 7 is answered with "7". The long argument is ignored, and one setting decides
    // the outcome of all requests.
    Define(c, "requestRuntimePermissionsForGame", {T::Int, T::Long}, T::Void, [this](const JavaCallRecord& call) {
        Reply(kPermissionClass, m_settings.grantPermissions ? "onPermissionGranted" : "onPermissionDenied",
              std::to_string(call.Int(0)));
        return JavaValue{};
    });
}

void SimulatedDevice::DefineAnalytics() {
    const auto c = kAnalyticsClass;
    Define(c, "startSession", {T::Int}, T::Void, Nothing);
    Define(c, "startAllSessions", {}, T::Void, Nothing);
    Define(c, "endSession", {}, T::Void, Nothing);
    // The two sendEvent entries share one key and are told apart by their parameter lists.
    Define(c, "sendEvent", {T::String, T::String}, T::Void, Nothing);
    Define(c, "sendEvent", {T::String, T::String, T::String, T::Long}, T::Void, Nothing);
    Define(c, "sendScreenEvent", {T::String}, T::Void, Nothing);
    Define(c, "setGameObjName", {T::String}, T::Void, NameSetter(std::string(c)));
}

void SimulatedDevice::DefineActivity() {
    const auto c = kLaunchActivityClass;
    Define(c, "gameIsReady", {}, T::Void, Nothing);
    Define(c, "getDebugMode", {}, T::Boolean, [this](const JavaCallRecord&) { return JavaValue(m_settings.debugMode); });
    Define(c, "quitGame", {}, T::Void, [](const JavaCallRecord&) {
        engine::Application::Quit();
        return JavaValue{};
    });
}

// The launch activity is reached by two routes that give the same object. An unknown class and an
// unknown field throw different Java errors, so a caller can see which name is wrong.
JavaObject SimulatedDevice::GetStaticObject(std::string_view className, std::string_view field) {
    bool activity = (className == kEnginePlayerClass && field == kCurrentActivityField) ||
                    (className == kLaunchActivityClass && field == "actInstance");
    if (activity) return m_instances.find(kLaunchActivityClass)->second;
    auto it = m_instances.find(className);
    // The engine player class has no entry in m_instances, so it is let through here and a wrong
    // field on it is reported as a missing field, not as a missing class.
    if (it == m_instances.end() && className != kEnginePlayerClass)
        throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
    // The launch activity does have an entry, but it is offered only under the fields tested
    // above, so "instance" is refused for it.
    if (it == m_instances.end() || field != "instance" || className == kLaunchActivityClass)
        throw JavaException("java.lang.NoSuchFieldError: " + std::string(className) + "." + std::string(field));
    return it->second;
}

JavaValue SimulatedDevice::CallStatic(std::string_view className, std::string_view method,
                                      std::span<const JavaArg> args, JavaType result) {
    // The SDK's classes are reached through their instances only.
    m_calls.push_back({std::string(className), std::string(method), {args.begin(), args.end()}});
    throw JavaException("java.lang.NoSuchMethodError: static " + std::string(className) + "." +
                        Signature(method, TypesOf(args)) + " -> " + JavaTypeName(result));
}

JavaValue SimulatedDevice::Call(const JavaObject& target, std::string_view method, std::span<const JavaArg> args,
                                JavaType result) {
    // Without an object there is no class to name, so the record gets an empty class name before
    // the throw.
    if (!target) {
        m_calls.push_back({"", std::string(method), {args.begin(), args.end()}});
        throw JavaException("java.lang.NullPointerException: " + std::string(method) + " on a null object");
    }
    // Only the class name of the target selects the method; its number is not looked at.
    return Invoke(target.className, method, args, result);
}

JavaValue SimulatedDevice::Invoke(std::string_view className, std::string_view method, std::span<const JavaArg> args,
                                  JavaType result) {
    // The answer gets this local record and not the element of m_calls, because an answer that
    // makes another call or clears the list would leave a reference into the vector dangling.
    JavaCallRecord record{std::string(className), std::string(method), {args.begin(), args.end()}};
    m_calls.push_back(record);
    std::vector<JavaType> types = TypesOf(args);
    auto [first, last] = m_methods.equal_range(Key{record.className, record.method});
    for (auto it = first; it != last; ++it) {
        const Method& m = it->second;
        // Both comparisons are exact, with no widening: an int passed where a long is declared, or
        // a result type other than the declared one, ends in NoSuchMethodError.
        if (m.parameters != types || m.result != result) continue;
        // Tested after the signature, so a call with wrong types still reports NoSuchMethodError
        // even when the method was set to fail.
        if (!m.failure.empty()) throw JavaException(m.failure);
        return m.answer(record);
    }
    throw JavaException("java.lang.NoSuchMethodError: " + record.className + "." + Signature(method, types) + " -> " +
                        JavaTypeName(result));
}

// Matches the method name in any class: "endSession" gathers the calls of both the internal and
// the analytics class. The result is a copy, so it survives ClearCalls.
std::vector<JavaCallRecord> SimulatedDevice::CallsOf(std::string_view method) const {
    std::vector<JavaCallRecord> out;
    for (const JavaCallRecord& c : m_calls)
        if (c.method == method) out.push_back(c);
    return out;
}

// Changes every overload of the name. A name that was never defined changes nothing and gives no
// error.
void SimulatedDevice::SetAnswer(std::string_view className, std::string_view method, Answer answer) {
    auto [first, last] = m_methods.equal_range(Key{std::string(className), std::string(method)});
    for (auto it = first; it != last; ++it) it->second.answer = answer;
}

// Also applies to all overloads and lasts until it is set again; an empty message ends the
// failure, because Invoke throws only for a non-empty one.
void SimulatedDevice::Fail(std::string_view className, std::string_view method, std::string message) {
    auto [first, last] = m_methods.equal_range(Key{std::string(className), std::string(method)});
    for (auto it = first; it != last; ++it) it->second.failure = message;
}

std::string SimulatedDevice::ReplyTarget(std::string_view className) const {
    auto it = m_replyTargets.find(className);
    return it == m_replyTargets.end() ? std::string() : it->second;
}

void SimulatedDevice::Reply(std::string_view className, std::string message, std::string text) {
    std::string target = ReplyTarget(className);
    // A reply without a target is logged and dropped; it is not kept for a name set later.
    if (target.empty()) {
        Log::Info("Device: " + std::string(className) + " has no object to send " + message + " to");
        return;
    }
    // The strings are captured by value because the task runs after this function has returned.
    // The target's name is fixed now, but the object is looked up only when the task runs, so it
    // may appear or vanish in between.
    m_engine.Post([target, message, text] {
        if (engine::Ref<engine::GameObject> go = engine::GameObject::Find(target))
            go->SendMessage(message, engine::Arg(text), true);
        else
            Log::Warning("Device: no object \"" + target + "\" receives " + message);
    });
}

}  // namespace platform
