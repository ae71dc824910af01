/*
 * Joins the SDK scripts, the SDK's replies and the game's listeners on one lasting object. Calls
 * go out through scripts created on demand; replies come back as operations registered in Bind and
 * are passed on as callbacks, flags or a single permission answer. Advert openings and closings
 * are counted by kind, and those counts drive both the mute and the CheckAdIsShowed answers. Awake
 * names the object and registers the instance before it starts the banner routine and reports
 * readiness, since these steps rely on both.
 */
#include "sdk/plugin_manager.h"

#include "core/audio_manager.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/scene_manager.h"
#include "platform/platform_services.h"
#include "platform/simulated_device.h"
#include "sdk/android_helper.h"
#include "sdk/sdk_platform.h"

using namespace engine;

namespace {

// Runs init once, right after creation, so a script that needs the object's name has it before a
// caller can use the script.
template <class S, class Init>
S& Lazy(std::unique_ptr<S>& slot, Init&& init) {
    if (!slot) {
        slot = std::make_unique<S>();
        init(*slot);
    }
    return *slot;
}

std::string Trimmed(const std::string& s) {
    // For " 100\n" b is 1 and e is 3, which gives "100". Text made of blanks alone leaves b at
    // npos, and the result is empty.
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

// ---- PermissionAction ----

PermissionAction& PermissionAction::operator=(std::function<void(bool)> fn) {
    m_fn = std::move(fn);
    // Plain assignment drops an earlier owner, so the new handler is not tied to that object's
    // life.
    m_owner = {};
    m_owned = false;
    return *this;
}

PermissionAction& PermissionAction::operator=(std::nullptr_t) { return *this = std::function<void(bool)>(); }

// Stores the owner's id rather than its pointer, so a destroyed owner can be noticed later without
// touching its memory. A null owner makes the handler ownerless.
void PermissionAction::Set(const Object* owner, std::function<void(bool)> fn) {
    m_fn = std::move(fn);
    m_owned = owner != nullptr;
    m_owner = owner ? owner->id() : ObjectId{};
}

void PermissionAction::Clear(const Object* owner) {
    // The owner test lets a requester clean up after itself without wiping a handler that another
    // has set since.
    if (owner && m_owned && m_owner == owner->id()) *this = nullptr;
}

// An owned handler counts as set only while its id still resolves; one without an owner just needs
// a function.
PermissionAction::operator bool() const { return m_fn && (!m_owned || ObjectTable::Resolve(m_owner)); }

void PermissionAction::operator()(bool granted) const {
    if (*this) m_fn(granted);
}

// ---- PluginManager ----

PluginManager& PluginManager::Instance() {
    if (!m_instance) GameObject::Create("[PluginManager]")->AddComponent<PluginManager>();
    return *m_instance;
}

void PluginManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    // The name comes first because the scripts hand gameObject().name() to the SDK when they are
    // created, and notifyGameIsReady below creates the advert script.
    gameObject().SetName("[PluginManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
    StartRoutine(CheckIfBannerCanShow());
    notifyGameIsReady();
}

AdsManagerScript& PluginManager::adsPlugin() {
    return Lazy(m_adsPlugin, [&](AdsManagerScript& s) { s.SetGameObjectName(gameObject().name()); });
}

InternalSDKManagerScript& PluginManager::internalSDk() {
    return Lazy(m_internalSDk, [&](InternalSDKManagerScript& s) { s.setGameObjectNameForInternal(gameObject().name()); });
}

ShareControllerScript& PluginManager::sharePlugin() {
    return Lazy(m_sharePlugin, [&](ShareControllerScript& s) { s.SetGameObjectNameForShare(gameObject().name()); });
}

RuntimePermissionScript& PluginManager::permissiom() {
    return Lazy(m_permissiom, [&](RuntimePermissionScript& s) { s.setGameObjectName(gameObject().name()); });
}

NewsBlastScript& PluginManager::newsBlast() {
    return Lazy(m_newsBlast, [&](NewsBlastScript& s) { s.SetGameObjectNameForNB(gameObject().name()); });
}

RateToolScript& PluginManager::rateTool() {
    return Lazy(m_rateTool, [&](RateToolScript& s) { s.SetGameObjectNameForRT(gameObject().name()); });
}

AnalyticsSDKScript& PluginManager::analyticsPlugin() {
    return Lazy(m_analyticsPlugin, [](AnalyticsSDKScript&) {});
}

void PluginManager::notifyGameIsReady() {
    Instance().adsPlugin();
    // A std::exception from the bridge is logged and startup goes on; the advert script already
    // exists by then.
    try {
        platform::JavaBridge& bridge = platform::CurrentBridge();
        platform::JavaObject activity = bridge.GetStaticObject(platform::kLaunchActivityClass, "actInstance");
        bridge.Call(activity, "gameIsReady", {}, platform::JavaType::Void);
    } catch (const std::exception& e) {
        Log::Warning(std::string("PluginManager: telling the SDK that the game is ready went wrong: ") + e.what());
    }
}

Routine PluginManager::CheckIfBannerCanShow() {
    for (;;) {
        // With the default of 1, build index 0 keeps the loop polling and index 1 asks for the
        // banner; co_return then ends the routine, so it asks once.
        if (SceneManager::GetActiveScene().buildIndex >= showBannerSceneIdx) {
            adsPlugin().ShowAd(static_cast<int>(AdType::AdTypeBannerAds));
            co_return;
        }
        co_await Wait(1.5);
    }
}

// ---- adverts ----

void PluginManager::OnAdsLoaded(AdType adType) { OnAdsLoadedHandler.Invoke(adType); }

void PluginManager::OnAdsFailed(AdType adType) { OnAdsFailedHandler.Invoke(adType); }

int PluginManager::OpenScreenAdverts() const {
    int n = 0;
    for (const auto& [type, count] : m_openAdverts)
        if (type != AdType::AdTypeBannerAds) n += count;
    return n;
}

void PluginManager::OnAdsExpanded(AdType adType) {
    Log::Info(std::string("---OnAdsExpanded: ") + AdTypeName(adType));
    // The count is tested before it is raised, so a second overlapping advert does not save the
    // muted 0 as the volume. From 0.8: the first open saves 0.8 and mutes, the second changes
    // nothing, the first close leaves a count of 1 and silence, and the last close restores 0.8.
    if (adType != AdType::AdTypeBannerAds && OpenScreenAdverts() == 0) {
        m_Vol = AudioManager::volume();
        AudioManager::SetVolume(0);
    }
    ++m_openAdverts[adType];
    m_adsShowedKV[adType] = true;
    // The count and flag are updated before the callbacks run, so a listener that calls
    // CheckAdIsShowed already sees the advert as open.
    OnAdsShowHandler.Invoke(adType);
}

void PluginManager::OnAdsCollapsed(AdType adType) {
    Log::Info(std::string("---OnAdsCollapsed: ") + AdTypeName(adType));
    int& open = m_openAdverts[adType];
    if (adType != AdType::AdTypeBannerAds) {
        // An unmatched full-screen close returns before the callbacks, while an unmatched banner
        // close still reaches them.
        if (open == 0) {
            Log::Warning(std::string("PluginManager: ") + AdTypeName(adType) + " closed without having opened; ignored");
            return;
        }
        --open;
        if (OpenScreenAdverts() == 0) AudioManager::SetVolume(m_Vol);
    } else if (open > 0) {
        --open;
    }
    // Stays true while another advert of the same kind is open: two opens and one close leave open
    // at 1.
    m_adsShowedKV[adType] = open > 0;
    OnAdsRemoveHandler.Invoke(adType);
}

bool PluginManager::CheckAdIsShowed(AdType type) const {
    auto it = m_adsShowedKV.find(type);
    return it != m_adsShowedKV.end() && it->second;
}

bool PluginManager::CheckScreenAdIsShowed() const {
    for (const auto& [type, open] : m_adsShowedKV)
        if (open && type != AdType::AdTypeBannerAds) return true;
    return false;
}

// The desktop case short-circuits, so no facade is created just to answer it.
bool PluginManager::netAvailable() {
    // A desktop is taken to be online; a phone asks the SDK.
    return !IsPhonePlatform() || Instance().internalSDk().checkNetworkAvailable();
}

bool PluginManager::isWifi() { return netAvailable(); }

bool PluginManager::HasRated() { return rateTool().HasRated(); }

// ---- actions ----

void PluginManager::RequestPermission() {
    permissiom().requestRuntimePermissions(kStorageRequestCode, static_cast<int64_t>(PERMISSION::kWriteExternalStorage));
}

void PluginManager::QuitGame() {
    if (IsPhonePlatform()) AndroidHelper::Call(&AndroidHelper::getObj, "quitGame");
    else Application::Quit();
}

void PluginManager::RateUs() { Instance().internalSDk().rateUs(); }

// ---- replies ----

void PluginManager::OnShareSuccessed(const std::string&) { OnShareDidSuccessed.Invoke(); }
void PluginManager::OnShareFailed(const std::string&) { OnShareDidFailed.Invoke(); }
void PluginManager::OnSaveImageSuccessed(const std::string&) { OnImageSaveSuccessed.Invoke(); }
void PluginManager::OnSaveImageFailed(const std::string&) { OnImageSaveFailed.Invoke(); }

void PluginManager::AnswerPermission(const std::string& requestCode, bool granted) {
    // A code other than 100 leaves the handler in place for the answer it is waiting for.
    if (Trimmed(requestCode) != std::to_string(kStorageRequestCode)) {
        Log::Warning("PluginManager: a permission answer for request \"" + requestCode + "\", not ours; ignored");
        return;
    }
    // Copied and emptied before the call, so a handler may assign the next request's handler
    // without having it erased afterwards.
    PermissionAction action = OnPermissionAction;
    OnPermissionAction = nullptr;  // one answer per request
    action(granted);
}

void PluginManager::onPermissionGranted(const std::string& requestCode) { AnswerPermission(requestCode, true); }
void PluginManager::onPermissionDenied(const std::string& requestCode) { AnswerPermission(requestCode, false); }

void PluginManager::NBViewDidShow(const std::string&) { m_newsblastIsShow = true; }
void PluginManager::NBViewDidNotShow(const std::string&) { m_newsblastIsShow = false; }
void PluginManager::willShowStoreProductViewController(const std::string&) { m_isShowRate = true; }
void PluginManager::dismissedStoreProductViewController(const std::string&) { m_isShowRate = false; }

void PluginManager::Bind(ClassBinder<PluginManager>& c) {
    // Replies find their method by these strings, so they must match what the sender uses.
    // "NBViewDidClickCancel" and "viewDidClickOK" both lead to NBViewDidNotShow, so either one
    // lowers the news flag.
    c.field("showBannerSceneIdx", &PluginManager::showBannerSceneIdx)
        .operation("OnShareSuccessed", &PluginManager::OnShareSuccessed)
        .operation("OnShareFailed", &PluginManager::OnShareFailed)
        .operation("OnSaveImageSuccessed", &PluginManager::OnSaveImageSuccessed)
        .operation("OnSaveImageFailed", &PluginManager::OnSaveImageFailed)
        .operation("onPermissionGranted", &PluginManager::onPermissionGranted)
        .operation("onPermissionDenied", &PluginManager::onPermissionDenied)
        .operation("NBViewDidShow", &PluginManager::NBViewDidShow)
        .operation("NBViewDidNotShow", &PluginManager::NBViewDidNotShow)
        .operation("NBViewDidClickCancel", &PluginManager::NBViewDidNotShow)
        .operation("viewDidClickOK", &PluginManager::NBViewDidNotShow)
        .operation("willShowStoreProductViewController", &PluginManager::willShowStoreProductViewController)
        .operation("dismissedStoreProductViewController", &PluginManager::dismissedStoreProductViewController);
}
