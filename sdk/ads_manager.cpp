/*
 * Loads and shows adverts from three networks: one for banners, interstitials and rewarded
 * adverts, one for video, and one for cross-promotion. Start launches PreloadAllAds, which sets
 * the networks up one after another, using comma-separated id texts from the PluginManager.
 * ShowAds and ShowInterstitialWithLoading then pick a network by the settings and by what is
 * ready, and several of the show paths schedule the next load a second later. When the banner
 * network reports that it is initialised, a Handoff carries the work over to the main thread's
 * queue.
 */
#include "sdk/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "platform/main_thread_queue.h"
#include "platform/platform_services.h"
#include "sdk/plugin_manager.h"

using namespace engine;

namespace {

// Looked up at each use and not stored, so delayed steps see the current services. The result can
// be null, and callers check it.
platform::PlatformServices* Networks() { return platform::PlatformServices::Current(); }

// The comma-separated parts of an id text; "" gives one empty part.
std::vector<std::string> Parts(const std::string& text) {
    // There is one part more than there are commas, so the result is never empty and front() is
    // valid on it. For example "a, b" gives "a" and "b", and "a," gives "a" and "".
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
        // A blank part has no first character to find; it becomes an empty string here, because
        // substr with npos as its start would throw.
        parts.push_back(b == std::string::npos ? std::string() : part.substr(b, e - b + 1));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// The plugin looks ids up by number, so the enumerator's value matters: a banner asks for 2720.
std::string AdId(AdType kind) { return PluginManager::Instance().adsPlugin().GetAdId(static_cast<int>(kind)); }

const std::map<std::string, std::string> kRewardedPlayOptions = {
    {"alertText", "You will lose the reward if you didn't watch the full video."},
    {"closeText", "Stop"},
    {"continueText", "Continue"},
};

}  // namespace

AdsManager& AdsManager::Instance() {
    // The return below relies on Awake having set m_instance by the time AddComponent is done.
    if (!m_instance) GameObject::Create("[AdsManager]")->AddComponent<AdsManager>();
    return *m_instance;
}

void AdsManager::Awake() {
    // A second manager destroys its own object and leaves the first one in place. It returns
    // before touching m_instance, and Start checks again so that it does not preload either.
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[AdsManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
    // With the video network off, TryShowVungleInterstitial fails each time, so the default moves
    // to the network that can deliver.
    if (!vungle) defaultInterstitialAdType = InterstitialAdType::Admob;
}

void AdsManager::Start() {
    if (m_instance.get() == this) StartRoutine(PreloadAllAds());
}

void AdsManager::Handoff::operator()(std::function<void(AdsManager&)> handler) const {
    // The pushed function holds copies of the reference and the handler, because the Handoff
    // itself may be gone when the queue runs it. The manager is looked up only then, and a manager
    // destroyed in the meantime means the handler is dropped.
    queue->Push([manager = manager, handler = std::move(handler)] {
        if (AdsManager* m = manager.get()) handler(*m);
    });
}

AdsManager::Handoff AdsManager::MainThread() {
    // The queue is fetched on the first call and kept. PreloadAllAds makes that first call early,
    // before a network callback needs the queue.
    if (!m_mainThreadQueue) m_mainThreadQueue = platform::MainThreadQueue::Initialize()->queue();
    return Handoff{Ref<AdsManager>(this), m_mainThreadQueue};
}

// ---- preload ----

Routine AdsManager::PreloadAllAds() {
    if (_isPreloaded) co_return;
    // Set before the first wait, so a second routine started during the waits returns at once.
    _isPreloaded = true;
    MainThread();  // the banner network's queue to the main thread
    co_await Wait(0.2);
    InitBannerNetwork();
    co_await Wait(0.5);
    // The waits add up: the banner network starts after 0.2 seconds and cross-promotion after 0.7.
    // The video network follows at 2.7 seconds, or at 0.7 when cross-promotion is off.
    if (chartboost) {
        PreloadCrosspromAds();
        co_await Wait(2);
    } else {
        DebugToast("未请求chartboost");
    }
    if (vungle) PreloadVungleAds();
    else DebugToast("vungle已关闭");
}

void AdsManager::InitBannerNetwork() {
    platform::PlatformServices* nets = Networks();
    if (!nets) return;
    platform::RequestConfiguration configuration;  // child-directed treatment left unspecified
    // Test devices are set only in debug mode and only when the plugin names one; otherwise the
    // list stays empty.
    if (PluginManager::Instance().adsPlugin().getDebugMode()) {
        std::string testDevice = PluginManager::Instance().adsPlugin().getTestDeviceId();
        if (!testDevice.empty()) {
            DebugLog("AdsManager--->testDeviceId: " + testDevice);
            configuration.testDeviceIds = {testDevice};
            DebugToast("Google MobileAds 测试广告模式！");
        }
    }
    // The configuration is set before Initialize, so it is in place when the adverts are requested
    // from the callback.
    nets->bannerNetwork().SetRequestConfiguration(configuration);
    Handoff post = MainThread();
    // The callback owns a copy of post, since this function may have returned long before the
    // network answers.
    nets->bannerNetwork().Initialize([post] { post([](AdsManager& m) { m.OnBannerNetworkInitialized(); }); });
}

void AdsManager::OnBannerNetworkInitialized() {
    PreLoadBannerAds();
    PreloadAdmobInterintialAds();
    // Rewarded adverts come from this network only when the video network is off, which matches
    // the choice made in ShowRewarded.
    if (!vungle) PreloadAdmobRewardAds();
}

platform::AdRequest AdsManager::MakeRequest() const {
    platform::AdRequest request;
    // Both the request's own flag and the extras are set for children. Without forKids the request
    // keeps its defaults.
    if (forKids) {
        request.tagForChildDirectedTreatment = true;
        request.extras = {{"tag_for_under_age_of_consent", "true"}, {"max_ad_content_rating", "G"}};
    }
    return request;
}

void AdsManager::PreLoadBannerAds() {
    std::string id = AdId(AdType::AdTypeBannerAds);
    platform::PlatformServices* nets = Networks();
    if (id.empty() || !nets) return;
    DebugToast("BannerID:" + id);
    DebugLog("AdsManager--->PreLoadBannerAds: " + id);
    _bannerView = nets->bannerNetwork().CreateBanner(id, platform::AdPosition::Bottom);
    _bannerView->LoadAd(MakeRequest());
    RegisterBannerCallbacks(*_bannerView);
}

void AdsManager::PreloadAdmobInterintialAds() {
    std::string text = AdId(AdType::AdTypeInterstitialAds);
    DebugLog("AdsManager--->Admob: " + text);
    // The interstitial id text can hold two units, "interstitial,rewarded". This method uses the
    // first and PreloadAdmobRewardAds the second.
    std::string id = Parts(text).front();
    if (id.empty()) {
        DebugToast("Admob插页广告ID为空");
        return;
    }
    DebugToast("AdmobInterID: " + id);
    DebugLog("AdsManager--->PreloadInterintialAds: " + id);
    platform::PlatformServices* nets = Networks();
    if (!nets) return;
    // The advert is only a local here, so it lives on after this method only if the shared pointer
    // passed to the callback registration, or a copy of it, is kept.
    std::shared_ptr<platform::InterstitialAd> ad = nets->bannerNetwork().CreateInterstitial(id);
    ad->LoadAd(MakeRequest());
    RegisterInterstitialCallbacks(ad);
}

void AdsManager::PreloadAdmobRewardAds() {
    // The rewarded unit is the second part of the interstitial id text.
    std::vector<std::string> parts = Parts(AdId(AdType::AdTypeInterstitialAds));
    // No second part means that no rewarded unit is configured, and nothing is reported. A text
    // such as "a," has an empty second part and gets the toast below.
    if (parts.size() < 2) return;
    const std::string& id = parts[1];
    DebugToast("AdmobRewardID: " + id);
    if (id.empty()) {
        DebugToast("Admob视频广告ID为空");
        return;
    }
    DebugLog("AdsManager--->PreloadAdmobRewardAds: " + id);
    platform::PlatformServices* nets = Networks();
    if (!nets) return;
    std::shared_ptr<platform::RewardedAd> ad = nets->bannerNetwork().CreateRewarded(id);
    ad->LoadAd(MakeRequest());
    RegisterRewardedCallbacks(ad);
}

void AdsManager::PreloadCrosspromAds() {
    std::vector<std::string> parts = Parts(AdId(AdType::AdTypeCrosspromoAds));
    // Both the app's id and its signature are needed to start the network.
    if (parts.size() < 2) {
        DebugLog("AdsManager--->Error crossprom ads id!");
        return;
    }
    DebugLog("AdsManager--->PreloadCrosspromAds " + parts[0]);  // never the signature
    platform::PlatformServices* nets = Networks();
    if (!nets) return;
    platform::CrosspromoNetwork& network = nets->crosspromoNetwork();
    network.Start(parts[0], parts[1]);
    network.CacheInterstitial(platform::CrosspromoNetwork::kDefaultLocation);
    // Automatic caching is why ShowCrossprom never asks for the next advert itself.
    network.SetAutoCacheAds(true);
    SetupDelegates();
}

void AdsManager::PreloadVungleAds() {
    DebugLog("AdsManager--->PreloadVungleAds");
    std::string text = AdId(AdType::AdTypeRewardedAds);
    DebugToast("VungleID:" + text);
    std::vector<std::string> parts = Parts(text);
    platform::PlatformServices* nets = Networks();
    if (parts.size() < 2 || !nets) return;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The position in the id text is the key: part i is stored under the VungleID with value
        // i. The order of the ids therefore has to follow the enumeration.
        _vunglePlacementDic[static_cast<VungleID>(i)] = parts[i];
        DebugLog("AdsManager--->Vungle ID: " + parts[i]);
    }
    nets->videoNetwork().Init(_vunglePlacementDic[VungleID::AppID]);
    m_vungleInterstitialId.reset();
    // Uses find and not [], which would insert an empty id. A missing interstitial placement
    // leaves m_vungleInterstitialId unset.
    if (auto it = _vunglePlacementDic.find(VungleID::Intertitial); it != _vunglePlacementDic.end())
        m_vungleInterstitialId = it->second;
    RegisterVungleCallbacks();
    DebugLog("AdsManager--->Vungle.PluginVersion: 6.8.1.0");
}

// ---- showing ----

bool AdsManager::ShowAds(AdType type) {
    DebugLog(std::string("AdsManager---> ShowAds: ") + AdTypeName(type));
    switch (type) {
        case AdType::AdTypeBannerAds:
            // The wish is recorded even when there is no banner yet, and the answer is true either
            // way; for banners it does not mean that one is visible.
            _isNeedBannerShow = true;
            if (_bannerView) _bannerView->Show();
            return true;
        case AdType::AdTypeInterstitialAds:
            // The default network is tried first, and the other one only when
            // showInterstitialAsPossible allows it. With Admob as default, an empty list and that
            // setting off, the answer is false even if a video is ready.
            if (defaultInterstitialAdType == InterstitialAdType::Vungle) {
                if (TryShowVungleInterstitial()) return true;
                return showInterstitialAsPossible && TryShowAdmobInterstitial();
            }
            if (TryShowAdmobInterstitial()) return true;
            return showInterstitialAsPossible && TryShowVungleInterstitial();
        case AdType::AdTypeRewardedAds: return ShowRewarded();
        case AdType::AdTypeCrosspromoAds: return ShowCrossprom();
        case AdType::AdTypeNone: break;
    }
    return false;
}

void AdsManager::ShowFirstInterstitial() {
    if (_interstitials.empty()) return;
    // An advert is used once, so it leaves the list before it is shown. The local pointer keeps it
    // alive during Show, and a replacement is requested a second later.
    std::shared_ptr<platform::InterstitialAd> ad = _interstitials.front();
    _interstitials.erase(_interstitials.begin());
    ad->Show();
    DelayCall(1, [this] { PreloadAdmobInterintialAds(); });
}

bool AdsManager::TryShowAdmobInterstitial() {
    if (_interstitials.empty()) return false;
    ShowFirstInterstitial();
    return true;
}

std::string AdsManager::Placement(VungleID id) const {
    // An unknown placement gives an empty string and leaves the map as it is.
    auto it = _vunglePlacementDic.find(id);
    return it == _vunglePlacementDic.end() ? std::string() : it->second;
}

void AdsManager::PlayVungle(const std::string& placement, const std::map<std::string, std::string>& options) {
    platform::PlatformServices* nets = Networks();
    if (!nets) return;
    nets->videoNetwork().PlayAd(placement, options);
}

bool AdsManager::TryShowVungleInterstitial() {
    platform::PlatformServices* nets = Networks();
    if (!vungle || !nets) return false;
    std::string placement = Placement(VungleID::Intertitial);
    // Availability is asked first, because the caller takes true to mean that an advert was
    // started and may otherwise try the other network.
    if (!nets->videoNetwork().IsAdvertAvailable(placement)) return false;
    PlayVungle(placement);
    DelayCall(1, [placement] {
        // The services are looked up again because they may have gone during the delay.
        if (platform::PlatformServices* n = Networks()) n->videoNetwork().LoadAd(placement);
    });
    return true;
}

bool AdsManager::ShowRewarded() {
    // The setting picks one network for good: with the video network on, a missing video gives
    // false and the other network's rewarded list is not tried.
    if (vungle) {
        platform::PlatformServices* nets = Networks();
        std::string placement = Placement(VungleID::Reward);
        if (!nets || !nets->videoNetwork().IsAdvertAvailable(placement)) return false;
        PlayVungle(placement, kRewardedPlayOptions);
        return true;
    }
    if (_admobRewardedAds.empty()) return false;
    std::shared_ptr<platform::RewardedAd> ad = _admobRewardedAds.front();
    _admobRewardedAds.erase(_admobRewardedAds.begin());
    ad->Show();
    DelayCall(1, [this] { PreloadAdmobRewardAds(); });
    return true;
}

bool AdsManager::ShowCrossprom() {
    platform::PlatformServices* nets = Networks();
    // The flag is cleared after each showing, so another call returns false until it has been set
    // again.
    if (!_isCrosspromAdsReady || !nets) return false;
    nets->crosspromoNetwork().ShowInterstitial(platform::CrosspromoNetwork::kDefaultLocation);
    _isCrosspromAdsReady = false;  // the network caches the next one itself
    return true;
}

bool AdsManager::ShowInterstitialWithLoading() {
    platform::PlatformServices* nets = Networks();
    std::string placement = Placement(VungleID::Intertitial);
    // Readiness is judged now, but the advert starts only after the blocker's two seconds. The
    // steps below therefore check again what may have changed.
    bool videoAvailable = vungle && nets && nets->videoNetwork().IsAdvertAvailable(placement);
    bool bannerNetworkReady = !_interstitials.empty();

    Ref<AdsManager> self(this);
    // The manager may be destroyed during the wait, so the step holds a reference and tests it. If
    // the list has been emptied meanwhile, ShowFirstInterstitial does nothing.
    std::function<void()> bannerStep = [self] {
        if (AdsManager* m = self.get()) m->ShowFirstInterstitial();
    };
    // Shared through a pointer because copying a std::function copies its captures; a plain bool
    // would let each copy of the step play once.
    auto used = std::make_shared<bool>(false);
    std::function<void()> videoStep = [self, placement, used] {
        AdsManager* m = self.get();
        if (!m || *used) return;
        *used = true;
        m->PlayVungle(placement);
        m->DelayCall(1, [placement] {
            if (platform::PlatformServices* n = Networks()) n->videoNetwork().LoadAd(placement);
        });
    };

    std::function<void()> step;
    // The default network wins if it is ready, otherwise the other one is taken, here without
    // asking showInterstitialAsPossible. With Admob as default, no interstitial loaded and a video
    // available, step becomes videoStep; with neither ready it stays empty and no blocker appears.
    if (defaultInterstitialAdType == InterstitialAdType::Admob) {
        step = bannerNetworkReady ? bannerStep : videoAvailable ? videoStep : nullptr;
    } else if (defaultInterstitialAdType == InterstitialAdType::Vungle) {
        step = videoAvailable ? videoStep : bannerNetworkReady ? bannerStep : nullptr;
    }
    if (!step) return false;
    // True means that the step is scheduled, not that an advert is on screen. If the blocker's
    // template is missing, the step runs at once.
    AdsLoadingLayer::ShowAdsBlock(step, 2, studio);
    return true;
}

void AdsManager::DelayCall(float seconds, std::function<void()> action) {
    // The action is moved into the routine, which owns it during the wait, so callers can pass
    // temporary lambdas.
    StartRoutine(DelayCallRoutine(seconds, std::move(action)));
}

Routine AdsManager::DelayCallRoutine(float seconds, std::function<void()> action) {
    co_await Wait(seconds);
    if (action) action();
}

// ---- removing ----

void AdsManager::RemoveAd(AdType type) {
    switch (type) {
        case AdType::AdTypeRewardedAds:
            // With the video network on, rewarded adverts are not drawn from this list, so there
            // is nothing to drop.
            if (!vungle) _admobRewardedAds.clear();
            break;
        case AdType::AdTypeInterstitialAds:
            for (auto& ad : _interstitials) ad->Destroy();
            _interstitials.clear();
            break;
        case AdType::AdTypeBannerAds:
            // The view is destroyed before the pointer is dropped, and the null check makes a
            // repeated call harmless.
            if (_bannerView) _bannerView->Destroy();
            _bannerView = nullptr;
            break;
        default: break;
    }
}

void AdsManager::RemoveAllAds() {
    // Interstitials and the banner are destroyed explicitly before their pointers go, while
    // rewarded adverts are just released. Unlike RemoveAd, this clears the rewarded list whatever
    // the vungle setting is.
    for (auto& ad : _interstitials) ad->Destroy();
    if (_bannerView) _bannerView->Destroy();
    _interstitials.clear();
    _bannerView = nullptr;
    _admobRewardedAds.clear();
}

void AdsManager::SetBannerVisible(bool visiable) {
    // Without a banner the request is not remembered: _isNeedBannerShow is left alone here,
    // whereas ShowAds sets it.
    if (!_bannerView) return;
    if (visiable) _bannerView->Show();
    else _bannerView->Hide();
}

// ---- reports ----

void AdsManager::OnAdsLoaded(AdType type) { PluginManager::Instance().OnAdsLoaded(type); }
void AdsManager::OnAdsLoadFailed(AdType type) { PluginManager::Instance().OnAdsFailed(type); }
// The PluginManager has its own words for these events: showing counts as expanded and closing as
// collapsed.
void AdsManager::OnAdsShow(AdType type) { PluginManager::Instance().OnAdsExpanded(type); }
void AdsManager::OnAdsClose(AdType type) { PluginManager::Instance().OnAdsCollapsed(type); }

void AdsManager::DebugLog(const std::string& info) {
    // Debug mode is asked at each call, so switching it takes effect at once. Callers build their
    // text even when nothing is logged.
    if (PluginManager::Instance().adsPlugin().getDebugMode()) Log::Info(info);
}

void AdsManager::DebugToast(const std::string& info) {
    if (PluginManager::Instance().adsPlugin().getDebugMode()) PluginManager::Instance().internalSDk().makeToast(info);
}

void AdsManager::Bind(ClassBinder<AdsManager>& c) {
    // When a setting is read decides when a change takes effect. forKids is read for each request
    // and applies from the next load, while chartboost is read in the single run of PreloadAllAds,
    // so turning it on later does not start that network.
    c.field("studio", &AdsManager::studio)
        .field("defaultInterstitialAdType", &AdsManager::defaultInterstitialAdType)
        .field("forKids", &AdsManager::forKids)
        .field("chartboost", &AdsManager::chartboost)
        .field("vungle", &AdsManager::vungle)
        .field("showInterstitialAsPossible", &AdsManager::showInterstitialAsPossible);
}
