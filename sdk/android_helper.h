// Finds the Java objects of the maker's SDK and calls their methods through the platform's Java
// bridge. The managers' objects are looked up once (the static field "instance" of each class) and
// kept; the current activity is read anew by `getObj`.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/java_bridge.h"

class AndroidHelper {
public:
    static AndroidHelper& getInstance();

    // The engine's current Android activity, read on first use and kept.
    platform::JavaObject getAndroidJavaObject();
    // The engine's current Android activity, read at each call.
    static platform::JavaObject getObj();
    static platform::JavaObject getInternalAndroidObject();
    static platform::JavaObject getAdsManagerAndroidObject();
    static platform::JavaObject getAnalyticsManagerAndroidObject();
    static platform::JavaObject getPermissionManagerAndroidObject();
    // The maker's more-games manager has no Java object on Android.
    static platform::JavaObject getMoregamesManagerAndroidObject() { return {}; }

    // Calls `method` with `args` on the object that `target` finds, expecting a result of type R
    // (void, bool, int32_t, float or std::string). A failure on the Java side, or in finding the
    // object, is logged and gives the neutral value (false, 0, "").
    template <class R = void>
    static R Call(platform::JavaObject (*target)(), std::string_view method,
                  std::initializer_list<platform::JavaArg> args = {});

    static inline const std::string _internalPkgName = "com.common.android.InternalInterfaceManager";
    static inline const std::string _adsManagerPkgName = "com.common.ads.AdsManager";
    static inline const std::string _analyticsManagerPkgName = "com.common.android.analyticscenter.AnalyticsManager";
    static inline const std::string _permissionMangerPkgName = "com.common.android.permission.PermissionHelper";

private:
    // A Java object with the bridge it came from: a lookup through another bridge is made again.
    struct Cached {
        uint64_t bridge = 0;
        platform::JavaObject object;
    };
    static platform::JavaObject Lookup(Cached& cache, std::string_view className, std::string_view field);

    static inline std::unique_ptr<AndroidHelper> _instance;
    Cached _androidJavaObj;
    static Cached _internalJavaObj;
    static Cached _adsManagerJavaObj;
    static Cached _analyticsManagerJavaObj;
    static Cached _permissonManagerJavaObj;
};
