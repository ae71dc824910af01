// The facade over the maker's SDK, on the persistent object "[PluginManager]": it creates the SDK
// scripts on first use (telling the SDK its object's name, so replies come back here), turns the
// SDK's by-name replies into events, hears the advert manager's notifications (the global volume
// is 0 while a full-screen advert shows), asks for the banner once a scene after the first is
// active, asks for the storage permission and quits the game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "sdk/ad_type.h"
#include "sdk/ads_manager_script.h"
#include "sdk/analytics_sdk_script.h"
#include "sdk/internal_sdk_manager_script.h"
#include "sdk/news_blast_script.h"
#include "sdk/rate_tool_script.h"
#include "sdk/runtime_permission_script.h"
#include "sdk/share_controller_script.h"

// The one handler of the next answer to a permission request. A requester may tie it to itself
// with `Set`: the handler of a requester that is gone is dropped without being called.
class PermissionAction {
public:
    PermissionAction() = default;
    PermissionAction(std::function<void(bool)> fn) : m_fn(std::move(fn)) {}
    PermissionAction& operator=(std::function<void(bool)> fn);
    PermissionAction& operator=(std::nullptr_t);

    void Set(const engine::Object* owner, std::function<void(bool)> fn);
    // Empties it when `owner` set it.
    void Clear(const engine::Object* owner);
    // Set, and its owner (when it has one) alive.
    explicit operator bool() const;
    void operator()(bool granted) const;

private:
    std::function<void(bool)> m_fn;
    engine::ObjectId m_owner;
    bool m_owned = false;
};

class PluginManager : public engine::Component {
public:
    // The request code of the storage permission.
    static constexpr int kStorageRequestCode = 100;

    // The facade on "[PluginManager]", made (and kept across scene loads) when none exists.
    static PluginManager& Instance();
    static bool Exists() { return static_cast<bool>(m_instance); }

    // The banner is asked for once the active scene's build index reaches this.
    int showBannerSceneIdx = 1;

    // The SDK scripts, each made on first use.
    AdsManagerScript& adsPlugin();
    InternalSDKManagerScript& internalSDk();
    ShareControllerScript& sharePlugin();
    RuntimePermissionScript& permissiom();
    NewsBlastScript& newsBlast();
    RateToolScript& rateTool();
    AnalyticsSDKScript& analyticsPlugin();

    engine::Callbacks<AdType> OnAdsLoadedHandler;
    engine::Callbacks<AdType> OnAdsFailedHandler;
    engine::Callbacks<AdType> OnAdsShowHandler;    // an advert opened (banner included)
    engine::Callbacks<AdType> OnAdsRemoveHandler;  // an advert closed (banner included)
    engine::Callbacks<> OnImageSaveSuccessed;
    engine::Callbacks<> OnImageSaveFailed;
    engine::Callbacks<> OnShareDidSuccessed;
    engine::Callbacks<> OnShareDidFailed;
    // Receives the answer to the next storage-permission request, once; each requester assigns
    // it before asking.
    PermissionAction OnPermissionAction;

    // The advert manager's notifications, on the main thread. A full-screen advert's open saves
    // the global volume and mutes it (the first of overlapping ones), its close brings the volume
    // back (the last of them); a close without an open is ignored.
    void OnAdsLoaded(AdType adType);
    void OnAdsFailed(AdType adType);
    void OnAdsExpanded(AdType adType);
    void OnAdsCollapsed(AdType adType);
    void OnAdsClicked(AdType) {}

    // An advert of the kind is open now.
    bool CheckAdIsShowed(AdType type) const;
    // A full-screen advert (any kind but the banner) is open now.
    bool CheckScreenAdIsShowed() const;
    // The internet is reachable (by any means, or through a local network).
    static bool netAvailable();
    static bool isWifi();
    bool newsblastIsShow() const { return m_newsblastIsShow; }
    bool isShowRate() const { return m_isShowRate; }
    bool HasRated();

    // Asks for permission to write to external storage (request code 100); the answer calls
    // `OnPermissionAction`.
    void RequestPermission();
    // Ends the game: on a phone through the current activity, on the desktop the main loop.
    void QuitGame();
    void RateUs();
    // Creates the advert script and tells the SDK's launch activity that the game is ready.
    static void notifyGameIsReady();

    // The SDK's replies, by name; the text argument is not used, except the request code of a
    // permission answer.
    void OnShareSuccessed(const std::string& message);
    void OnShareFailed(const std::string& message);
    void OnSaveImageSuccessed(const std::string& message);
    void OnSaveImageFailed(const std::string& message);
    void onPermissionGranted(const std::string& requestCode);
    void onPermissionDenied(const std::string& requestCode);
    void NBViewDidShow(const std::string& message);
    void NBViewDidNotShow(const std::string& message);
    void willShowStoreProductViewController(const std::string& message);
    void dismissedStoreProductViewController(const std::string& message);

    void Awake() override;
    static void Bind(engine::ClassBinder<PluginManager>& c);

private:
    engine::Routine CheckIfBannerCanShow();
    void AnswerPermission(const std::string& requestCode, bool granted);
    int OpenScreenAdverts() const;

    static inline engine::Ref<PluginManager> m_instance;
    bool m_newsblastIsShow = false;
    bool m_isShowRate = false;
    std::unique_ptr<NewsBlastScript> m_newsBlast;
    std::unique_ptr<RateToolScript> m_rateTool;
    std::unique_ptr<InternalSDKManagerScript> m_internalSDk;
    std::unique_ptr<AdsManagerScript> m_adsPlugin;
    std::map<AdType, bool> m_adsShowedKV;
    std::map<AdType, int> m_openAdverts;  // open now, by kind
    float m_Vol = 0;
    std::unique_ptr<ShareControllerScript> m_sharePlugin;
    std::unique_ptr<AnalyticsSDKScript> m_analyticsPlugin;
    std::unique_ptr<RuntimePermissionScript> m_permissiom;
};
