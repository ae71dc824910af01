// Simulated advert networks: loads take configured times and may fail, shows open a placeholder on
// screen, and every callback reaches the game on the callback thread (see callback_thread.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/advert_networks.h"
#include "platform/callback_thread.h"

namespace platform {

struct SimulatedAdUnit {
    double loadSeconds = 1;
    bool fails = false;
    std::string failure = "No fill";  // the message, or the error's name, of a failed load
};

struct SimulatedNetworkSettings {
    double initSeconds = 0.3;  // until a network reports that it has started
    double showSeconds = 5;    // a full-screen advert closes by itself after this (0: by its button only)
    // Banner network: its advert units by id; a load of any other id fails.
    std::map<std::string, SimulatedAdUnit> units;
    // Video network: the app id it knows and its placements by id.
    std::string videoAppId;
    std::map<std::string, SimulatedAdUnit> placements;
    // Cross-promotion network: the app id and signature it knows, and how caching goes.
    std::string crosspromoAppId;
    std::string crosspromoSignature;
    SimulatedAdUnit crosspromoCache;
};

class AdvertSimulation;

class SimulatedBannerNetwork final : public BannerNetwork {
public:
    explicit SimulatedBannerNetwork(AdvertSimulation& sim) : m_sim(sim) {}
    void SetRequestConfiguration(const RequestConfiguration& configuration) override { m_configuration = configuration; }
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;

    const RequestConfiguration& configuration() const { return m_configuration; }
    // Every load asked for: the unit id and the request.
    const std::vector<std::pair<std::string, AdRequest>>& requests() const { return m_requests; }
    void RecordRequest(const std::string& unitId, const AdRequest& request) { m_requests.emplace_back(unitId, request); }

private:
    AdvertSimulation& m_sim;
    RequestConfiguration m_configuration;
    std::vector<std::pair<std::string, AdRequest>> m_requests;
};

class SimulatedVideoNetwork final : public VideoNetwork {
public:
    explicit SimulatedVideoNetwork(AdvertSimulation& sim) : m_sim(sim) {}
    void Init(const std::string& appId) override;
    void SetListener(VideoNetworkListener listener) override { m_listener = std::move(listener); }
    void LoadAd(const std::string& placement) override;
    bool IsAdvertAvailable(const std::string& placement) const override;
    void PlayAd(const std::string& placement, const std::map<std::string, std::string>& options) override;

    bool initialized() const { return m_initialized; }
    const std::map<std::string, std::string>& lastPlayOptions() const { return m_lastOptions; }
    const std::vector<std::string>& loads() const { return m_loads; }

private:
    AdvertSimulation& m_sim;
    VideoNetworkListener m_listener;
    bool m_initialized = false;
    std::map<std::string, bool> m_available;
    std::map<std::string, std::string> m_lastOptions;
    std::vector<std::string> m_loads;
};

class SimulatedCrosspromoNetwork final : public CrosspromoNetwork {
public:
    explicit SimulatedCrosspromoNetwork(AdvertSimulation& sim) : m_sim(sim) {}
    void Start(const std::string& appId, const std::string& appSignature) override;
    void SetDelegates(CrosspromoDelegates delegates) override { m_delegates = std::move(delegates); }
    void CacheInterstitial(const std::string& location) override;
    void SetAutoCacheAds(bool autoCache) override { m_autoCache = autoCache; }
    bool HasInterstitial(const std::string& location) const override;
    void ShowInterstitial(const std::string& location) override;

    bool started() const { return m_started; }
    bool autoCache() const { return m_autoCache; }

private:
    void Display(const std::string& location);

    AdvertSimulation& m_sim;
    CrosspromoDelegates m_delegates;
    bool m_started = false;
    bool m_autoCache = false;
    std::map<std::string, bool> m_cached;
    std::map<std::string, bool> m_caching;
};

// The three simulated networks with their clock, their callback thread and their settings.
class AdvertSimulation {
public:
    AdvertSimulation(std::function<double()> clock, SimulatedNetworkSettings settings);
    ~AdvertSimulation();

    SimulatedNetworkSettings& settings() { return m_settings; }
    EventSchedule& schedule() { return m_schedule; }
    // Calls `fn` on the callback thread and waits for it.
    void Deliver(const std::function<void()>& fn) { m_thread.Run(fn); }
    // Delivers `fn` at the next pick-up (or after `delay`).
    void DeliverLater(std::function<void()> fn, double delay = 0);
    // How a load of a unit goes; a unit that is not configured fails.
    SimulatedAdUnit UnitOf(const std::map<std::string, SimulatedAdUnit>& units, const std::string& id) const;
    // Runs the events that are due; once a frame, on the main thread.
    void Update() { m_schedule.RunDue(); }

    SimulatedBannerNetwork& banner() { return *m_banner; }
    SimulatedVideoNetwork& video() { return *m_video; }
    SimulatedCrosspromoNetwork& crosspromo() { return *m_crosspromo; }

private:
    SimulatedNetworkSettings m_settings;
    EventSchedule m_schedule;
    CallbackThread m_thread;
    std::unique_ptr<SimulatedBannerNetwork> m_banner;
    std::unique_ptr<SimulatedVideoNetwork> m_video;
    std::unique_ptr<SimulatedCrosspromoNetwork> m_crosspromo;
};

}  // namespace platform
