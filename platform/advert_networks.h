// The three advert networks as the game sees them. Their callbacks may arrive on any thread: a
// caller hands them to the main thread itself (see main_thread_queue.h).
//
//   banner network     banners, interstitials and rewarded adverts, each made from an advert unit id
//   video network      interstitial and rewarded video adverts by placement id under one app id
//   cross-promotion    interstitials at a location, after a start with an app id and a signature
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// ---- banner network ----

struct AdRequest {
    bool tagForChildDirectedTreatment = false;
    std::map<std::string, std::string> extras;
};

struct RequestConfiguration {
    std::optional<bool> tagForChildDirectedTreatment;  // none: unspecified
    std::vector<std::string> testDeviceIds;
};

enum class AdPosition { Top, Bottom };

// What banners and interstitials share: one load and its callbacks, which the game sets before
// the load they answer.
class BannerNetworkAd {
public:
    virtual ~BannerNetworkAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;
};

class BannerView : public BannerNetworkAd {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd : public BannerNetworkAd {
public:
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

struct Reward {
    std::string type;
    double amount = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const Reward& reward)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
};

class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the network; `onComplete` follows once it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // A banner of the adaptive full-width size at an edge of the screen.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;
};

// ---- video network ----

struct VideoNetworkListener {
    std::function<void()> onInitialized;
    std::function<void(const std::string& placement, bool playable)> onAdPlayable;
    std::function<void(const std::string& placement)> onAdStart;
    std::function<void(const std::string& placement, bool completedView)> onAdFinished;
    std::function<void(const std::string& message)> onLog;
};

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    virtual void Init(const std::string& appId) = 0;
    virtual void SetListener(VideoNetworkListener listener) = 0;
    virtual void LoadAd(const std::string& placement) = 0;
    virtual bool IsAdvertAvailable(const std::string& placement) const = 0;
    virtual void PlayAd(const std::string& placement, const std::map<std::string, std::string>& options = {}) = 0;
};

// ---- cross-promotion network ----

struct CrosspromoDelegates {
    std::function<void(bool status)> didInitialize;
    std::function<void(const std::string& location)> didCacheInterstitial;
    std::function<void(const std::string& location, const std::string& error)> didFailToLoadInterstitial;
    // Answered at once, on the thread it arrives on: false keeps the advert from showing.
    std::function<bool(const std::string& location)> shouldDisplayInterstitial;
    std::function<void(const std::string& location)> didDisplayInterstitial;
    std::function<void(const std::string& location)> didDismissInterstitial;
    std::function<void(const std::string& location)> didCloseInterstitial;
    std::function<void(const std::string& location)> didClickInterstitial;
};

class CrosspromoNetwork {
public:
    static constexpr const char* kDefaultLocation = "Default";

    virtual ~CrosspromoNetwork() = default;
    virtual void Start(const std::string& appId, const std::string& appSignature) = 0;
    virtual void SetDelegates(CrosspromoDelegates delegates) = 0;
    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual void SetAutoCacheAds(bool autoCache) = 0;
    virtual bool HasInterstitial(const std::string& location) const = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;
};

}  // namespace platform
