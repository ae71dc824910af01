/*
 * Resolves Java objects through the current bridge and calls methods on them, turning C++ result
 * types into Java ones. Call runs the given finder, hands the object to the bridge and unpacks the
 * result. The managers' finders share Lookup, whose cache entries are tied to one bridge; getObj
 * bypasses it.
 */
#include "sdk/android_helper.h"

#include <exception>
#include <type_traits>

#include "engine/core/log.h"
#include "platform/platform_services.h"

using platform::JavaObject;
using platform::JavaType;

AndroidHelper::Cached AndroidHelper::_internalJavaObj;
AndroidHelper::Cached AndroidHelper::_adsManagerJavaObj;
AndroidHelper::Cached AndroidHelper::_analyticsManagerJavaObj;
AndroidHelper::Cached AndroidHelper::_permissonManagerJavaObj;

AndroidHelper& AndroidHelper::getInstance() {
    if (!_instance) _instance = std::make_unique<AndroidHelper>();
    return *_instance;
}

JavaObject AndroidHelper::Lookup(Cached& cache, std::string_view className, std::string_view field) {
    platform::JavaBridge& bridge = platform::CurrentBridge();
    // Fetches again when the bridge has changed or the last lookup gave nothing. An entry from
    // bridge 1 is replaced once the serial is 2, then reused while it stays 2. The serial is
    // stored after the fetch, so a lookup that throws does not mark the entry as current.
    if (cache.bridge != bridge.serial() || !cache.object) {
        cache.object = bridge.GetStaticObject(className, field);
        cache.bridge = bridge.serial();
    }
    return cache.object;
}

JavaObject AndroidHelper::getAndroidJavaObject() {
    return Lookup(_androidJavaObj, platform::kEnginePlayerClass, platform::kCurrentActivityField);
}

JavaObject AndroidHelper::getObj() {
    return platform::CurrentBridge().GetStaticObject(platform::kEnginePlayerClass, platform::kCurrentActivityField);
}

JavaObject AndroidHelper::getInternalAndroidObject() { return Lookup(_internalJavaObj, _internalPkgName, "instance"); }

JavaObject AndroidHelper::getAdsManagerAndroidObject() {
    return Lookup(_adsManagerJavaObj, _adsManagerPkgName, "instance");
}

JavaObject AndroidHelper::getAnalyticsManagerAndroidObject() {
    return Lookup(_analyticsManagerJavaObj, _analyticsManagerPkgName, "instance");
}

JavaObject AndroidHelper::getPermissionManagerAndroidObject() {
    return Lookup(_permissonManagerJavaObj, _permissionMangerPkgName, "instance");
}

namespace {

template <class R>
constexpr JavaType JavaTypeFor() {
    // Any type not named here falls through to String, so a new result type needs its own branch.
    if constexpr (std::is_void_v<R>) return JavaType::Void;
    else if constexpr (std::is_same_v<R, bool>) return JavaType::Boolean;
    else if constexpr (std::is_same_v<R, int32_t>) return JavaType::Int;
    else if constexpr (std::is_same_v<R, float>) return JavaType::Float;
    else return JavaType::String;
}

}  // namespace

template <class R>
R AndroidHelper::Call(JavaObject (*target)(), std::string_view method, std::initializer_list<platform::JavaArg> args) {
    try {
        // The finder runs inside the try block, so a failing lookup is handled like a failing
        // call.
        JavaObject object = target();
        platform::JavaValue result =
            platform::CurrentBridge().Call(object, method, std::span(args.begin(), args.size()), JavaTypeFor<R>());
        // std::get throws when the bridge returned another type than R; the handler below catches
        // that too.
        if constexpr (!std::is_void_v<R>) return std::get<R>(result);
        else return;
    } catch (const std::exception& e) {
        engine::Log::Error("AndroidHelper>>>>> Java call " + std::string(method) + " failed: " + e.what());
    }
    if constexpr (!std::is_void_v<R>) return R{};
}

// The template's body is visible in this source alone, so other sources can link only to the
// result types instantiated here.
template void AndroidHelper::Call<void>(JavaObject (*)(), std::string_view, std::initializer_list<platform::JavaArg>);
template bool AndroidHelper::Call<bool>(JavaObject (*)(), std::string_view, std::initializer_list<platform::JavaArg>);
template int32_t AndroidHelper::Call<int32_t>(JavaObject (*)(), std::string_view, std::initializer_list<platform::JavaArg>);
template float AndroidHelper::Call<float>(JavaObject (*)(), std::string_view, std::initializer_list<platform::JavaArg>);
template std::string AndroidHelper::Call<std::string>(JavaObject (*)(), std::string_view,
                                                      std::initializer_list<platform::JavaArg>);
