/*
 * Counts open full-screen adverts by kind and turns the counts into sound and time-scale changes.
 * Start adds OnAdsShow and OnAdsRemoved to the PluginManager's events; an opening raises a count,
 * a closing lowers it, and OpenCount tells whether anything still holds the sound or the time.
 * Banner events are left out of the counts. Awake has to settle which instance survives before
 * Start runs, because Start subscribes that instance alone.
 */
#include "sdk/global_manager.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "sdk/plugin_manager.h"

using namespace engine;

namespace {
bool StopsTime(AdType type) { return type != AdType::AdTypeCrosspromoAds; }
}  // namespace

GlobalManager& GlobalManager::Instance() {
    // Awake must have set m_instance by the time AddComponent returns, as the next line
    // dereferences it.
    if (!m_instance) GameObject::Create("[GlobalManager]")->AddComponent<GlobalManager>();
    return *m_instance;
}

void GlobalManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[GlobalManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
    Application::SetTargetFrameRate(frameRate);
    Input::SetMultiTouchEnabled(multiTouchEnabled);
    if (!AdsManagerObject()) Log::Error("adsManager is null");
    AudioManagerObject();
}

void GlobalManager::Start() {
    // Should a duplicate reach Start before it is gone, the instance test keeps it from pausing
    // and counting a second time.
    if (m_subscribed || m_instance.get() != this) return;
    PluginManager& facade = PluginManager::Instance();
    m_showToken = facade.OnAdsShowHandler.Add(this, &GlobalManager::OnAdsShow);
    m_removeToken = facade.OnAdsRemoveHandler.Add(this, &GlobalManager::OnAdsRemoved);
    m_subscribed = true;
}

void GlobalManager::OnDestroy() {
    // Instance() would create a new facade during teardown, so Exists() is asked first.
    if (!m_subscribed || !PluginManager::Exists()) return;
    PluginManager& facade = PluginManager::Instance();
    facade.OnAdsShowHandler.Remove(m_showToken);
    facade.OnAdsRemoveHandler.Remove(m_removeToken);
}

Ref<GameObject> GlobalManager::AdsManagerObject() {
    if (!adsManager) adsManager = GameObject::Find("[AdsManager]");
    return adsManager;
}

Ref<GameObject> GlobalManager::AudioManagerObject() {
    if (!audioManager) audioManager = GameObject::Find("[AudioManager]");
    return audioManager;
}

int GlobalManager::OpenCount(bool timeStopping) const {
    int n = 0;
    for (const auto& [type, count] : m_open)
        if (!timeStopping || StopsTime(type)) n += count;
    return n;
}

void GlobalManager::OnAdsShow(AdType type) {
    if (type == AdType::AdTypeBannerAds) return;
    ++m_open[type];
    if (Ref<GameObject> audio = AudioManagerObject()) audio->SendMessage("Pause", {}, true);
    if (StopsTime(type)) Time::SetTimeScale(0);
}

void GlobalManager::OnAdsRemoved(AdType type) {
    if (type == AdType::AdTypeBannerAds) return;
    int& open = m_open[type];
    // An advert that opened before Start subscribed arrives here with count 0; ignoring its close
    // keeps the counts from going negative.
    if (open == 0) {
        Log::Warning(std::string("GlobalManager: ") + AdTypeName(type) + " closed without having opened; ignored");
        return;
    }
    --open;
    // Sound and time are released separately: if a time-stopping advert closes while one
    // cross-promotion advert stays open, OpenCount(false) is 1 and the sound stays paused, but
    // OpenCount(true) is 0 and the time scale returns to 1.
    if (OpenCount(false) == 0)
        if (Ref<GameObject> audio = AudioManagerObject()) audio->SendMessage("Resume", {}, true);
    if (StopsTime(type) && OpenCount(true) == 0) Time::SetTimeScale(1);
}

void GlobalManager::OnApplicationWillEnterForeground() { onAppResume.Invoke(); }

void GlobalManager::Bind(ClassBinder<GlobalManager>& c) {
    c.field("frameRate", &GlobalManager::frameRate)
        .field("multiTouchEnabled", &GlobalManager::multiTouchEnabled)
        .field("onAppResume", &GlobalManager::onAppResume)
        .field("adsManager", &GlobalManager::adsManager)
        .field("audioManager", &GlobalManager::audioManager)
        .operation("OnApplicationWillEnterForeground", &GlobalManager::OnApplicationWillEnterForeground);
}
