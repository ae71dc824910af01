// The advert manager, the persistent singleton on "[AdsManager]": it reads the advert unit ids from
// the maker's SDK, preloads every kind once from its first frame, shows a ready advert of a kind on
// request (falling back between the banner and the video networks for interstitials), loads the
// same kind again 1 s after each show, and reports every advert event to the facade. The networks'
// callbacks are handed to the main thread and handled there whole (ads_manager_callbacks.cpp).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/codec.h"
#include "platform/advert_networks.h"
#include "sdk/ad_type.h"
#include "sdk/ads_loading_layer.h"

namespace platform {
class ActionQueue;
}

enum class InterstitialAdType { Admob = 0, Vungle = 1 };
// The parts of the video network's id text: the app id, then placements.
enum class VungleID { AppID = 0, Reward = 1, Intertitial = 2 };

template <>
struct engine::EnumNames<InterstitialAdType> {
    static constexpr std::array names{"Admob", "Vungle"};
};

class AdsManager : public engine::Component {
public:
    // The manager on "[AdsManager]", made (and kept across scene loads) when none exists.
    static AdsManager& Instance();

    // Designer options.
    AdsLoadingLayer::AdsLoadingStudio studio = AdsLoadingLayer::AdsLoadingStudio::Default;
    InterstitialAdType defaultInterstitialAdType = InterstitialAdType::Admob;
    bool forKids = false;  // every banner-network request is tagged child-directed
    bool chartboost = true;  // set up the cross-promotion network
    bool vungle = false;     // set up the video network
    bool showInterstitialAsPossible = true;  // ShowAds falls back to the other network

    // Shows a ready advert of the kind; true when one showed (always for the banner, which is then
    // shown as soon as it has loaded).
    bool ShowAds(AdType type);
    // Picks a ready interstitial of either network; false when there is none, otherwise shows the
    // advert loading blocker, shows the advert 2 s later and returns true.
    bool ShowInterstitialWithLoading();
    void RemoveAd(AdType type);
    void RemoveAllAds();
    void SetBannerVisible(bool visiable);

    // The advert events, reported to the facade.
    void OnAdsLoaded(AdType type);
    void OnAdsLoadFailed(AdType type);
    void OnAdsShow(AdType type);
    void OnAdsClose(AdType type);
    // Only in the maker's SDK debug mode: a log line, a toast.
    void DebugLog(const std::string& info);
    void DebugToast(const std::string& info);

    // State.
    bool isPreloaded() const { return _isPreloaded; }
    bool isNeedBannerShow() const { return _isNeedBannerShow; }
    const std::shared_ptr<platform::BannerView>& bannerView() const { return _bannerView; }
    size_t readyInterstitials() const { return _interstitials.size(); }
    size_t readyRewardedAds() const { return _admobRewardedAds.size(); }
    bool isCrosspromAdsReady() const { return _isCrosspromAdsReady; }
    const std::map<VungleID, std::string>& vunglePlacements() const { return _vunglePlacementDic; }

    void Awake() override;
    void Start() override;
    static void Bind(engine::ClassBinder<AdsManager>& c);

private:
    // Runs a handler on the main thread, through the banner network's queue, from any thread.
    struct Handoff {
        engine::Ref<AdsManager> manager;
        std::shared_ptr<platform::ActionQueue> queue;
        void operator()(std::function<void(AdsManager&)> handler) const;
    };
    Handoff MainThread();

    engine::Routine PreloadAllAds();
    void InitBannerNetwork();
    void OnBannerNetworkInitialized();
    platform::AdRequest MakeRequest() const;
    void PreLoadBannerAds();
    void PreloadAdmobInterintialAds();
    void PreloadAdmobRewardAds();
    void PreloadCrosspromAds();
    void SetupDelegates();
    void PreloadVungleAds();

    bool TryShowAdmobInterstitial();
    bool TryShowVungleInterstitial();
    bool ShowRewarded();
    bool ShowCrossprom();
    void ShowFirstInterstitial();
    void PlayVungle(const std::string& placement, const std::map<std::string, std::string>& options = {});
    std::string Placement(VungleID id) const;
    void DelayCall(float seconds, std::function<void()> action);
    engine::Routine DelayCallRoutine(float seconds, std::function<void()> action);

    // Callbacks of the networks (ads_manager_callbacks.cpp).
    void RegisterBannerCallbacks(platform::BannerView& banner);
    void RegisterInterstitialCallbacks(const std::shared_ptr<platform::InterstitialAd>& ad);
    void RegisterRewardedCallbacks(const std::shared_ptr<platform::RewardedAd>& ad);
    void RegisterVungleCallbacks();
    AdType VungleKind(const std::string& placement) const;

    static inline engine::Ref<AdsManager> m_instance;
    bool _isPreloaded = false;
    std::shared_ptr<platform::BannerView> _bannerView;
    bool _isNeedBannerShow = false;
    std::vector<std::shared_ptr<platform::InterstitialAd>> _interstitials;  // oldest first
    std::vector<std::shared_ptr<platform::RewardedAd>> _admobRewardedAds;    // oldest first
    std::map<VungleID, std::string> _vunglePlacementDic;
    std::optional<std::string> m_vungleInterstitialId;  // what the video callbacks compare with
    bool _isCrosspromAdsReady = false;
    std::shared_ptr<platform::ActionQueue> m_mainThreadQueue;
};
