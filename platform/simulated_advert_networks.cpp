/*
 * Plays the part of three advert networks with timed events and placeholder panels. A load looks
 * up its unit's settings and schedules an answer; when that falls due, the event updates the state
 * first and then delivers the game's callback. Shows use up what was loaded, open a panel and
 * report its closing through the schedule again. The networks and adverts share the
 * AdvertSimulation's settings and schedule, so they must not outlive it.
 */
#include "platform/simulated_advert_networks.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/advert_placeholder.h"

using engine::Log;
using engine::Ref;

namespace platform {

namespace {

// Calls a callback if the game set one.
template <class Fn, class... A>
void Call(const Fn& fn, A&&... args) {
    if (fn) fn(std::forward<A>(args)...);
}

// Must be owned by a shared_ptr, as CreateBanner arranges: with no such owner weak_from_this is
// empty and no load would ever be answered.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(AdvertSimulation& sim, std::string unitId, AdPosition position)
        : m_sim(sim), m_unitId(std::move(unitId)), m_position(position) {}
    ~SimBannerView() override { RemoveStrip(); }

    void LoadAd(const AdRequest& request) override {
        if (m_destroyed) return;
        m_sim.banner().RecordRequest(m_unitId, request);
        SimulatedAdUnit unit = m_sim.UnitOf(m_sim.settings().units, m_unitId);
        // A pending load does not keep the banner alive; if the game drops it first, the event
        // finds no owner and does nothing. Locking it again in the event keeps the banner alive
        // through the callback, even if the game releases its own pointer there.
        std::weak_ptr<SimBannerView> weak = weak_from_this();
        m_sim.schedule().After(unit.loadSeconds, [this, weak, unit] {
            auto self = weak.lock();
            if (!self || m_destroyed) return;
            if (unit.fails) {
                m_sim.Deliver([&] { Call(OnAdFailedToLoad, unit.failure); });
                return;
            }
            // A repeated load reuses the strip already on screen.
            if (!m_strip) m_strip = BannerPlaceholder::Create("Advert banner (simulated)", m_position);
            // Applies a Show or Hide made before the strip existed: after Hide, the load still
            // succeeds and reports OnAdLoaded, but the strip starts hidden.
            if (m_strip) m_strip->SetVisible(m_visible);
            m_sim.Deliver([&] { Call(OnAdLoaded); });
        });
    }
    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    void Destroy() override {
        // Final: later loads return at once, and a load still pending ends without a callback.
        m_destroyed = true;
        RemoveStrip();
    }

private:
    void SetVisible(bool visible) {
        m_visible = visible;
        if (m_strip) m_strip->SetVisible(visible);
    }
    void RemoveStrip() {
        if (m_strip) engine::Destroy(&m_strip->gameObject());
        m_strip = nullptr;
    }

    AdvertSimulation& m_sim;
    std::string m_unitId;
    AdPosition m_position;
    Ref<BannerPlaceholder> m_strip;
    bool m_visible = true;  // a banner shows as soon as it has loaded unless it is hidden
    bool m_destroyed = false;
};

// What interstitial and rewarded adverts of the banner network share: one load, one show.
template <class Base>
class SimFullScreenAd : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
public:
    SimFullScreenAd(AdvertSimulation& sim, std::string unitId, std::string title)
        : m_sim(sim), m_unitId(std::move(unitId)), m_title(std::move(title)) {}

    void LoadAd(const AdRequest& request) override {
        // A load while one is pending or waiting to be shown is dropped without a record or a
        // callback. Open clears m_loaded, so the same object can load again after a show.
        if (m_destroyed || m_loading || m_loaded) return;
        m_sim.banner().RecordRequest(m_unitId, request);
        m_loading = true;
        SimulatedAdUnit unit = m_sim.UnitOf(m_sim.settings().units, m_unitId);
        auto self = this->shared_from_this();  // a loading advert lives until its answer
        m_sim.schedule().After(unit.loadSeconds, [self, unit] {
            // Cleared before the outcome is known, so a failed load can be tried again.
            self->m_loading = false;
            if (self->m_destroyed) return;
            if (unit.fails) {
                self->m_sim.Deliver([&] { Call(self->OnAdFailedToLoad, unit.failure); });
                return;
            }
            self->m_loaded = true;
            self->m_sim.Deliver([&] { Call(self->OnAdLoaded); });
        });
    }
    bool IsLoaded() const override { return m_loaded && !m_destroyed; }

protected:
    // Opens the placeholder; false when there is nothing loaded to show.
    bool Open() {
        if (!IsLoaded() || m_placeholder) return false;
        // The loaded advert is used up here, so a second show needs another load.
        m_loaded = false;
        // The panel's callback holds this pointer, which keeps the advert alive while the panel is
        // open even if the game lets go of it.
        auto self = this->shared_from_this();
        m_placeholder = AdvertPlaceholder::Open(m_title, m_sim.settings().showSeconds, [self](bool completed) {
            self->m_placeholder = nullptr;
            self->m_sim.DeliverLater([self, completed] { self->OnClosed(completed); });
        });
        // Scheduled with no delay, so it arrives at the next pick-up. The closing event is
        // scheduled later and therefore sorts behind it, even when both have the same due time.
        m_sim.DeliverLater([self] { Call(self->OnAdOpening); });
        return true;
    }
    void Close() {
        m_destroyed = true;
        // Removes the panel's object directly, without going through AdvertPlaceholder::Close.
        if (m_placeholder) engine::Destroy(&m_placeholder->gameObject());
        m_placeholder = nullptr;
    }
    virtual void OnClosed(bool completed) = 0;  // on the callback thread

    AdvertSimulation& m_sim;

private:
    std::string m_unitId;
    std::string m_title;
    Ref<AdvertPlaceholder> m_placeholder;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_destroyed = false;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override {
        if (!Open()) Log::Warning("Simulated interstitial: shown before it has loaded");
    }
    void Destroy() override { Close(); }

private:
    void OnClosed(bool) override { Call(OnAdClosed); }
};

class SimRewarded final : public SimFullScreenAd<RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override {
        if (Open()) return;
        m_sim.DeliverLater([self = shared_from_this()] {
            // shared_from_this yields a pointer to the shared base, hence the cast. Unlike the
            // interstitial, which just logs, a rewarded advert tells the game that it could not be
            // shown.
            Call(static_cast<SimRewarded&>(*self).OnAdFailedToShow, std::string("The advert is not ready"));
        });
    }

private:
    void OnClosed(bool completed) override {
        // The reward comes before the closing callback. A panel that times out gives both; one
        // closed by its button gives OnAdClosed alone.
        if (completed) Call(OnUserEarnedReward, Reward{"coins", 10});
        Call(OnAdClosed);
    }
};

}  // namespace

// ---- banner network ----

void SimulatedBannerNetwork::Initialize(std::function<void()> onComplete) {
    m_sim.DeliverLater([onComplete = std::move(onComplete)] { Call(onComplete); }, m_sim.settings().initSeconds);
}

std::shared_ptr<BannerView> SimulatedBannerNetwork::CreateBanner(const std::string& unitId, AdPosition position) {
    return std::make_shared<SimBannerView>(m_sim, unitId, position);
}

std::shared_ptr<InterstitialAd> SimulatedBannerNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<SimInterstitial>(m_sim, unitId, "Interstitial advert");
}

std::shared_ptr<RewardedAd> SimulatedBannerNetwork::CreateRewarded(const std::string& unitId) {
    return std::make_shared<SimRewarded>(m_sim, unitId, "Rewarded advert");
}

// ---- video network ----

void SimulatedVideoNetwork::Init(const std::string& appId) {
    m_sim.schedule().After(m_sim.settings().initSeconds, [this, appId] {
        // The id is compared when the event falls due, and an empty one is refused even if the
        // configured id is empty too. After a refusal m_initialized is unchanged, so on a first
        // Init loads go on being answered with a log message.
        if (appId.empty() || appId != m_sim.settings().videoAppId) {
            m_sim.Deliver([&] { Call(m_listener.onLog, "Unknown app id " + appId); });
            return;
        }
        m_initialized = true;
        m_sim.Deliver([&] { Call(m_listener.onInitialized); });
    });
}

void SimulatedVideoNetwork::LoadAd(const std::string& placement) {
    // Recorded before the check, so requests refused for want of initialisation are listed too.
    m_loads.push_back(placement);
    if (!m_initialized) {
        m_sim.DeliverLater([this, placement] { Call(m_listener.onLog, "Not initialised: " + placement + " not loaded"); });
        return;
    }
    SimulatedAdUnit unit = m_sim.UnitOf(m_sim.settings().placements, placement);
    m_sim.schedule().After(unit.loadSeconds, [this, placement, unit] {
        // Set before the callback, so IsAdvertAvailable already agrees with what onAdPlayable
        // reports. A failed load also withdraws an advert loaded earlier for this placement.
        m_available[placement] = !unit.fails;
        m_sim.Deliver([&] { Call(m_listener.onAdPlayable, placement, !unit.fails); });
    });
}

bool SimulatedVideoNetwork::IsAdvertAvailable(const std::string& placement) const {
    auto it = m_available.find(placement);
    return it != m_available.end() && it->second;
}

void SimulatedVideoNetwork::PlayAd(const std::string& placement, const std::map<std::string, std::string>& options) {
    if (!IsAdvertAvailable(placement)) {
        m_sim.DeliverLater([this, placement] { Call(m_listener.onLog, "Nothing to play for " + placement); });
        return;
    }
    // One load allows one play; the placement must be loaded again before the next.
    m_available[placement] = false;
    m_lastOptions = options;
    AdvertPlaceholder::Open("Video advert", m_sim.settings().showSeconds, [this, placement](bool completed) {
        m_sim.DeliverLater([this, placement, completed] { Call(m_listener.onAdFinished, placement, completed); });
    });
    m_sim.DeliverLater([this, placement] { Call(m_listener.onAdStart, placement); });
}

// ---- cross-promotion network ----

void SimulatedCrosspromoNetwork::Start(const std::string& appId, const std::string& appSignature) {
    const SimulatedNetworkSettings& s = m_sim.settings();
    m_started = !appId.empty() && appId == s.crosspromoAppId && appSignature == s.crosspromoSignature;
    // The result is copied now, so another Start before the delay has passed does not change this
    // answer.
    m_sim.DeliverLater([this, ok = m_started] { Call(m_delegates.didInitialize, ok); }, s.initSeconds);
}

void SimulatedCrosspromoNetwork::CacheInterstitial(const std::string& location) {
    // Indexing adds a false entry for a new location, which HasInterstitial reads as nothing
    // cached.
    if (m_caching[location] || m_cached[location]) return;
    m_caching[location] = true;
    SimulatedAdUnit unit = m_sim.settings().crosspromoCache;
    m_sim.schedule().After(unit.loadSeconds, [this, location, unit] {
        m_caching[location] = false;
        // m_started is read when the load falls due, not when it was requested: with a load time
        // of 1.5 seconds, a valid Start one second after the request still lets it succeed.
        if (!m_started || unit.fails) {
            std::string error = m_started ? unit.failure : "Internal";
            m_sim.Deliver([&] { Call(m_delegates.didFailToLoadInterstitial, location, error); });
            return;
        }
        m_cached[location] = true;
        m_sim.Deliver([&] { Call(m_delegates.didCacheInterstitial, location); });
    });
}

bool SimulatedCrosspromoNetwork::HasInterstitial(const std::string& location) const {
    auto it = m_cached.find(location);
    return it != m_cached.end() && it->second;
}

void SimulatedCrosspromoNetwork::ShowInterstitial(const std::string& location) {
    // Deferred to the schedule, so the checks and the panel come at a pick-up after this call. Of
    // two shows queued for one cached advert, the second reports NoAdFound once the first has
    // displayed it.
    m_sim.schedule().After(0, [this, location] { Display(location); });
}

void SimulatedCrosspromoNetwork::Display(const std::string& location) {
    if (!HasInterstitial(location)) {
        m_sim.Deliver([&] { Call(m_delegates.didFailToLoadInterstitial, location, std::string("NoAdFound")); });
        return;
    }
    // Stays true when the game set no delegate. The lambda writes it by reference, so this relies
    // on Deliver having run the lambda before it returns.
    bool display = true;
    m_sim.Deliver([&] {
        if (m_delegates.shouldDisplayInterstitial) display = m_delegates.shouldDisplayInterstitial(location);
    });
    // A refusal leaves the advert cached for a later show.
    if (!display) return;
    m_cached[location] = false;
    AdvertPlaceholder::Open("Cross-promotion advert", m_sim.settings().showSeconds, [this, location](bool) {
        m_sim.DeliverLater([this, location] {
            Call(m_delegates.didDismissInterstitial, location);
            Call(m_delegates.didCloseInterstitial, location);
        });
        // Starts the next load as the panel closes; the flag cleared before opening lets it past
        // the check in CacheInterstitial. The dismissal was scheduled first, so it reaches the
        // game before the answer to this load.
        if (m_autoCache) CacheInterstitial(location);
    });
    m_sim.Deliver([&] { Call(m_delegates.didDisplayInterstitial, location); });
}

// ---- the simulation ----

AdvertSimulation::AdvertSimulation(std::function<double()> clock, SimulatedNetworkSettings settings)
    : m_settings(std::move(settings)),
      m_schedule(std::move(clock)),
      m_banner(std::make_unique<SimulatedBannerNetwork>(*this)),
      m_video(std::make_unique<SimulatedVideoNetwork>(*this)),
      m_crosspromo(std::make_unique<SimulatedCrosspromoNetwork>(*this)) {}

AdvertSimulation::~AdvertSimulation() = default;

void AdvertSimulation::DeliverLater(std::function<void()> fn, double delay) {
    // The event owns its copy of fn, so callers must capture by value whatever would be gone by
    // then.
    m_schedule.After(delay, [this, fn = std::move(fn)] { Deliver(fn); });
}

SimulatedAdUnit AdvertSimulation::UnitOf(const std::map<std::string, SimulatedAdUnit>& units, const std::string& id) const {
    auto it = units.find(id);
    if (it != units.end()) return it->second;
    // An unknown id takes the same path as a configured failure: "x" yields "Unknown advert unit
    // x" after the default load time.
    SimulatedAdUnit unknown;
    unknown.fails = true;
    unknown.failure = "Unknown advert unit " + id;
    return unknown;
}

}  // namespace platform
