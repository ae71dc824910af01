// The advert networks' callbacks. Each arrives on a network's thread, is queued to the main thread
// there and nothing more, and is handled on the main thread as a whole: state, logs and toasts,
// then the event to the facade.
#include <sstream>

#include "engine/core/log.h"
#include "platform/platform_services.h"
#include "sdk/ads_manager.h"

using namespace engine;

namespace {

// Spells the value out for the log lines, where streaming a bool would give 1 or 0.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Removes one advert object from a list of them.
template <class Ad>
void Forget(std::vector<std::shared_ptr<Ad>>& list, const std::shared_ptr<Ad>& ad) {
    // Compares the pointers, so it removes this very object and changes nothing when it is absent.
    // With A, B, C in the list, forgetting B leaves A, C, and the oldest-first order holds.
    std::erase(list, ad);
}

}  // namespace

// The closures copy the Handoff and capture nothing of `banner`, so they neither extend its life
// nor dangle once it is gone. The loaded handler reaches the banner through m._bannerView instead.
void AdsManager::RegisterBannerCallbacks(platform::BannerView& banner) {
    Handoff post = MainThread();
    banner.OnAdLoaded = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->BannerView loaded! ");
            // Both members are read when the handler runs, not when the network called: a banner
            // dropped in between is skipped, and a show requested during loading takes effect
            // here. Without such a request the banner is hidden explicitly, so that loading alone
            // does not leave it on screen.
            if (m._bannerView) {
                if (m._isNeedBannerShow) {
                    m._bannerView->Show();
                    m.DebugLog("---OnAdLoaded ShowBanner");
                } else {
                    m._bannerView->Hide();
                    m.DebugLog("---OnAdLoaded HideBanner");
                }
            }
            m.DebugToast("Banner广告加载成功！");
            m.OnAdsLoaded(AdType::AdTypeBannerAds);
        });
    };
    // `message` is a reference that may not outlive the network's call, so the queued handler
    // carries its own copy. The other callbacks that queue text do the same.
    banner.OnAdFailedToLoad = [post](const std::string& message) {
        post([message](AdsManager& m) {
            m.DebugLog("AdsManager--->BannerView Failed to load: " + message);
            m.DebugToast("Banner广告加载失败：" + message);
            m.OnAdsLoadFailed(AdType::AdTypeBannerAds);
        });
    };
    banner.OnAdClosed = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->BannerView closed");
            m.OnAdsClose(AdType::AdTypeBannerAds);
        });
    };
    banner.OnAdOpening = [post] { post([](AdsManager& m) { m.DebugLog("AdsManager--->BannerView opening"); }); };
    banner.OnAdLeavingApplication = [post] {
        post([](AdsManager& m) { m.DebugLog("AdsManager--->BannerView LeavingApplication"); });
    };
}

void AdsManager::RegisterInterstitialCallbacks(const std::shared_ptr<platform::InterstitialAd>& ad) {
    Handoff post = MainThread();
    std::weak_ptr<platform::InterstitialAd> weak = ad;  // the advert's own callbacks must not keep it
    ad->OnAdLoaded = [post, weak] {
        // The lock is taken on the network's thread and the resulting shared_ptr travels inside
        // the queued handler, so an advert alive now stays alive until the handler has run. If it
        // is already gone, `ad` is null: the list is left alone, but the log line and the event
        // still go out.
        post([ad = weak.lock()](AdsManager& m) {
            m.DebugLog("AdsManager--->Interstitial loaded!!! ");
            // Added before OnAdsLoaded, so code that asks readyInterstitials() during that event
            // already counts this advert: with one ready before, it gets 2.
            if (ad) m._interstitials.push_back(ad);
            m.DebugToast("Admob全屏广告加载成功！");
            m.OnAdsLoaded(AdType::AdTypeInterstitialAds);
        });
    };
    ad->OnAdFailedToLoad = [post, weak](const std::string& message) {
        post([ad = weak.lock(), message](AdsManager& m) {
            m.DebugLog("AdsManager--->Interstitial failed loaded!!! " + message);
            m.DebugToast("Admob全屏广告加载失败：" + message);
            if (ad) {
                ad->Destroy();
                // Entries are added in OnAdLoaded, so an advert that never loaded has none and
                // this does nothing. `ad` keeps the object valid through both calls.
                Forget(m._interstitials, ad);
            }
            m.OnAdsLoadFailed(AdType::AdTypeInterstitialAds);
        });
    };
    ad->OnAdOpening = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->Interstitial AdOpening");
            m.OnAdsShow(AdType::AdTypeInterstitialAds);
        });
    };
    ad->OnAdClosed = [post, weak] {
        post([ad = weak.lock()](AdsManager& m) {
            m.DebugLog("AdsManager--->Interstitial Closed");
            if (ad) {
                // The advert is destroyed and taken off the list before OnAdsClose, so it no
                // longer counts as ready when the facade hears of the close.
                ad->Destroy();
                Forget(m._interstitials, ad);
            }
            m.OnAdsClose(AdType::AdTypeInterstitialAds);
        });
    };
    ad->OnAdLeavingApplication = [post] {
        post([](AdsManager& m) { m.DebugLog("AdsManager--->Interstitial LeavingApplication"); });
    };
}

void AdsManager::RegisterRewardedCallbacks(const std::shared_ptr<platform::RewardedAd>& ad) {
    Handoff post = MainThread();
    // OnAdLoaded is stored inside the advert, so capturing `ad` itself would make the advert own
    // itself and never be freed.
    std::weak_ptr<platform::RewardedAd> weak = ad;
    ad->OnAdLoaded = [post, weak] {
        post([ad = weak.lock()](AdsManager& m) {
            m.DebugLog("AdsManager--->Admob RewardAds loaded!!! ");
            // The list now shares ownership, which keeps the advert alive after the handler's own
            // reference ends.
            if (ad) m._admobRewardedAds.push_back(ad);
            m.DebugToast("Admob视频广告加载成功！");
            m.OnAdsLoaded(AdType::AdTypeRewardedAds);
        });
    };
    ad->OnAdFailedToLoad = [post](const std::string& message) {
        post([message](AdsManager& m) {
            m.DebugLog("AdsManager--->Admob RewardAds failed loaded!!! " + message);
            m.DebugToast("Admob视频广告加载失败：" + message);
            m.OnAdsLoadFailed(AdType::AdTypeRewardedAds);
        });
    };
    ad->OnAdOpening = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->Admob RewardAds AdOpening");
            m.OnAdsShow(AdType::AdTypeRewardedAds);
        });
    };
    ad->OnAdFailedToShow = [post](const std::string& message) {
        post([message](AdsManager& m) {
            m.DebugLog("AdsManager--->Admob RewardAds failed to show!!! " + message);
            m.DebugToast("Admob视频广告展示失败：" + message);
        });
    };
    ad->OnUserEarnedReward = [post](const platform::Reward& reward) {
        post([reward](AdsManager& m) {
            // A stream's default format drops trailing zeros: a floating amount of 10 prints as
            // 10, where std::to_string would give 10.000000.
            std::ostringstream amount;
            amount << reward.amount;
            m.DebugLog("AdsManager--->Admob RewardAds Finished: " + reward.type + " amount: " + amount.str());
        });
    };
    ad->OnAdClosed = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->Admob RewardAds Closed");
            m.OnAdsClose(AdType::AdTypeRewardedAds);
        });
    };
}

AdType AdsManager::VungleKind(const std::string& placement) const {
    // Everything but an exact match with the interstitial id counts as rewarded, including every
    // placement while m_vungleInterstitialId is unset. The optional is tested first because
    // dereferencing it empty is undefined behaviour.
    return m_vungleInterstitialId && placement == *m_vungleInterstitialId ? AdType::AdTypeInterstitialAds
                                                                           : AdType::AdTypeRewardedAds;
}

// One listener serves both video kinds, so the handlers tell them apart by passing the placement
// to VungleKind. Without platform services no listener is set.
void AdsManager::RegisterVungleCallbacks() {
    platform::PlatformServices* nets = platform::PlatformServices::Current();
    if (!nets) return;
    Handoff post = MainThread();
    platform::VideoNetworkListener listener;
    listener.onInitialized = [post] {
        post([](AdsManager& m) {
            m.DebugLog("AdsManager--->Vungle SDK initialized!");
            platform::PlatformServices* n = platform::PlatformServices::Current();
            // The map also holds the app id, which is not a placement and must not be loaded. With
            // all three keys present, two loads are started.
            for (const auto& [key, id] : m._vunglePlacementDic)
                if (key != VungleID::AppID && n) n->videoNetwork().LoadAd(id);
        });
    };
    listener.onAdPlayable = [post](const std::string& placement, bool playable) {
        // Dropped on the network's thread, before anything is queued: a placement that stops being
        // playable causes no log line and no event.
        if (!playable) return;
        post([placement](AdsManager& m) {
            AdType kind = m.VungleKind(placement);
            m.DebugLog(kind == AdType::AdTypeInterstitialAds
                           ? "AdsManager--->Vungle Intertitial is ready to play! placementID: " + placement
                           : "AdsManager--->Vungle RewardAds is ready to play! placementID: " + placement);
            platform::PlatformServices* n = platform::PlatformServices::Current();
            // Written through Log::Info directly and so not subject to DebugLog's debug-mode
            // condition. Without platform services the && stops early and "False" is printed.
            Log::Info(std::string("isAdvertAvailable: ") + TrueFalse(n && n->videoNetwork().IsAdvertAvailable(placement)));
            m.DebugToast("Vungle广告加载成功: " + placement);
            m.OnAdsLoaded(kind);
        });
    };
    listener.onAdStart = [post](const std::string& placement) {
        post([placement](AdsManager& m) {
            AdType kind = m.VungleKind(placement);
            m.DebugLog(kind == AdType::AdTypeInterstitialAds
                           ? "AdsManager--->Vungle Interstitial start! placementID: " + placement
                           : "AdsManager--->Vungle RewardAds start! placementID: " + placement);
            m.OnAdsShow(kind);
        });
    };
    listener.onAdFinished = [post](const std::string& placement, bool completedView) {
        post([placement, completedView](AdsManager& m) {
            AdType kind = m.VungleKind(placement);
            if (kind == AdType::AdTypeInterstitialAds) {
                m.DebugLog("AdsManager--->Vungle Interstitial Closed");
            } else {
                m.DebugLog(std::string("AdsManager--->Vungle RewardAds Finished: ") + TrueFalse(completedView) +
                           " placementID: " + placement);
            }
            m.OnAdsClose(kind);
            // The close is reported first, then the same placement is loaded again after 1 s, for
            // either kind. The closure owns a copy of the id and asks for the platform services
            // again when it runs, because they may have gone by then.
            m.DelayCall(1, [placement] {
                if (platform::PlatformServices* n = platform::PlatformServices::Current()) n->videoNetwork().LoadAd(placement);
            });
        });
    };
    // An empty handler instead of an unset one: the network's own log messages are accepted and
    // discarded.
    listener.onLog = [](const std::string&) {};
    // The listener is moved away here, so every handler must be assigned above this line.
    nets->videoNetwork().SetListener(std::move(listener));
}

// Must run while platform services exist, otherwise no delegates are set. These handlers pass the
// fixed kind AdTypeCrosspromoAds, since `location` is used for messages only.
void AdsManager::SetupDelegates() {
    platform::PlatformServices* nets = platform::PlatformServices::Current();
    if (!nets) return;
    Handoff post = MainThread();
    platform::CrosspromoDelegates d;
    d.didInitialize = [post](bool status) {
        post([status](AdsManager& m) {
            m.DebugLog(std::string("AdsManager--->CrosspromAds DidInitialize !!! ") + TrueFalse(status));
        });
    };
    d.didCacheInterstitial = [post](const std::string& location) {
        post([location](AdsManager& m) {
            m.DebugLog("AdsManager--->CrosspromAds is ready to play! location: " + location);
            // Readiness is a single flag, not a list of adverts, so caching at a second location
            // leaves it true. It is written on the main thread like the other state.
            m._isCrosspromAdsReady = true;
            m.DebugToast("Chartboost广告加载成功: " + location);
        });
    };
    d.didFailToLoadInterstitial = [post](const std::string&, const std::string& error) {
        post([error](AdsManager& m) {
            m.DebugLog("AdsManager--->CrosspromAds failed loaded!!! " + error);
            m.DebugToast("Chartboost广告加载失败: " + error);
            m.OnAdsLoadFailed(AdType::AdTypeCrosspromoAds);
        });
    };
    d.shouldDisplayInterstitial = [post](const std::string& location) {
        post([location](AdsManager& m) {
            m.DebugLog("AdsManager--->CrosspromAds ShouldDisplay @" + location);
            m.OnAdsShow(AdType::AdTypeCrosspromoAds);
        });
        // The network needs its answer at once, on its own thread, so true is returned without
        // waiting for the queued handler. OnAdsShow may therefore run after the network has moved
        // on.
        return true;
    };
    // Dismissal carries the close event to the facade, while didClose and didClick only log. An
    // advert that is both closed and dismissed is thus reported closed once.
    d.didDismissInterstitial = [post](const std::string& location) {
        post([location](AdsManager& m) {
            m.DebugLog("AdsManager--->CrosspromAds didDismiss: " + location);
            m.OnAdsClose(AdType::AdTypeCrosspromoAds);
        });
    };
    d.didCloseInterstitial = [post](const std::string& location) {
        post([location](AdsManager& m) { m.DebugLog("AdsManager--->CrosspromAds didClose: " + location); });
    };
    d.didClickInterstitial = [post](const std::string& location) {
        post([location](AdsManager& m) { m.DebugLog("AdsManager--->CrosspromAds didClick: " + location); });
    };
    nets->crosspromoNetwork().SetDelegates(std::move(d));
}
