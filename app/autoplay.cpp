/*
 * Runs the player's main loop and the gestures its routes are built from. Update asks the
 * RouteTable what is on screen, and when the sight differs from the last one Begin swaps the
 * running routine for the new route. A route queues touches on the InputInjector, waits until they
 * are applied and reports through Step and Progress. Watch measures the time since the last
 * report, and restarts the route or gives up. The old routine is stopped before the new one
 * starts, so two routes don't drive the one pointer.
 */
#include "app/autoplay.h"

#include <cmath>

#include "core/block_layer.h"
#include "core/input_util.h"
#include "core/loading.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_util.h"

namespace autoplay {

Sight RouteTable::See(AutoPlayer&, Route& route) const {
    // Popups are asked before scenes, since an open popup lies over a scene that has a route too.
    // The id in the sight tells one popup from the next of the same class.
    for (const PopupRoute& p : m_popups)
        if (Found found = p.find(); found.route) {
            route = std::move(found.route);
            return {p.name, found.id};
        }
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    // Names and tests are matched in two passes, so a route by name wins even over a test
    // registered before it.
    for (const SceneRoute& s : m_scenes)
        if (!s.test && s.name == scene) {
            route = s.route;
            return {scene, {}};
        }
    for (const SceneRoute& s : m_scenes)
        if (s.test && s.test()) {
            route = s.route;
            // The scene's name stays in the sight: going from one scene to another of the same
            // kind is then a change and starts the route anew.
            return {scene + " (" + s.name + ")", {}};
        }
    route = {};
    return {scene, {}};
}

RouteTable GameRoutes() {
    // The order of registration is the order of asking, so a popup added by AddPopupRoutes is
    // found before a mini-game open at the same time.
    RouteTable table;
    AddPopupRoutes(table);
    AddMinigameRoutes(table);
    AddLevelRoutes(table);  // before the pages: a level page is told by what it holds
    AddPageRoutes(table);
    return table;
}

engine::Vec2 ScreenOf(const engine::Transform& t) {
    if (const engine::RectTransform* r = t.AsRect()) return engine::RectTransformUtility::ScreenPointOf(*r);
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(t.position()).xy() : engine::Vec2{};
}

}  // namespace autoplay

using namespace engine;

Ref<AutoPlayer> AutoPlayer::Create() {
    Ref<GameObject> go = GameObject::Create("[AutoPlayer]");
    DontDestroyOnLoad(go.get());
    return go->AddComponent<AutoPlayer>();
}

void AutoPlayer::Awake() {
    current = this;
    m_routes = autoplay::GameRoutes();
    // Counts from now; from the default 0, the clock's time before the player existed would count
    // towards a stall.
    m_stepSince = static_cast<double>(Time::unscaledTime());
}

void AutoPlayer::OnDestroy() {
    // Another player may have become `current` since; only its own entry is cleared.
    if (current.get() == this) current.Reset();
}

InputInjector& AutoPlayer::input() const { return InputInjector::Of(Engine::Current()); }

bool AutoPlayer::Calm() const {
    return !input().Pending() && !Loading::current && BlockLayer::blocks().empty() && !InputUtil::isOnUI;
}

WaitAwaiter AutoPlayer::Played() const {
    return WaitUntil([this] { return !input().Pending(); });
}

Routine AutoPlayer::Settle(Ref<Transform> t) {
    co_await WaitUntil([this] { return Calm(); });
    // Still: the same point and size for a few frames, and not shrunk to nothing (a panel waiting
    // to grow in).
    Vec2 lastAt{-1e9f, -1e9f};
    float lastScale = -1;
    int still = 0;
    // A thing that never rests (a pulse, a bob) is taken as it is after a while.
    const float giveUp = Time::unscaledTime() + 1.5f;
    // The time limit starts after the calm, so a long load does not use it up. The loop also ends
    // when `t` is destroyed, which is why the gestures test it again after settling.
    while (t && still < 5 && Time::unscaledTime() < giveUp) {
        const Vec2 at = autoplay::ScreenOf(*t);
        const float scale = std::abs(t->lossyScale().x);
        // The first look compares with a far-off point and never matches, so five still frames
        // take at least six looks. The scale may differ by a thousandth of itself.
        const bool same = Vec2::Distance(at, lastAt) < 0.5f && std::abs(scale - lastScale) < 1e-3f * scale;
        still = same && scale > 1e-3f ? still + 1 : 0;
        lastAt = at;
        lastScale = scale;
        co_await NextFrame();
    }
}

WaitAwaiter AutoPlayer::Until(std::string step, std::function<bool()> ready) {
    Step(std::move(step));
    // `ready` is asked only while calm, so it need not allow for a loading overlay. It is moved
    // into the wait, which outlives this call.
    return WaitUntil([this, ready = std::move(ready)] { return Calm() && ready(); });
}

Routine AutoPlayer::TapOn(Ref<Transform> t, std::string step) {
    co_await Settle(t);
    if (!t) co_return;
    Step(std::move(step));
    Tap(*t);
    co_await Played();
    co_await NextFrame();
}

Routine AutoPlayer::DragOnto(Ref<Transform> thing, Ref<Transform> target, int rubs, std::string step) {
    co_await Settle(thing);
    if (!thing || !target) co_return;
    Step(std::move(step));
    // Both points are taken once, when the drag is queued; only `thing` has been settled.
    Drag(autoplay::ScreenOf(*thing), autoplay::ScreenOf(*target), rubs);
    co_await Played();
    co_await NextFrame();
}

Routine AutoPlayer::Stroke(Ref<Transform> t, bool leftToRight, std::string step) {
    co_await Settle(t);
    if (!t) co_return;
    Step(std::move(step));
    const Vec2 at = autoplay::ScreenOf(*t);
    const Vec2 across{leftToRight ? 40.0f : -40.0f, 0};
    input().Drag({at - across, at + across}, 10);
    co_await Played();
    co_await NextFrame();
}

void AutoPlayer::Tap(Vec2 at) { input().Tap(at); }

void AutoPlayer::Walk(Vec2 from, Vec2 to, int frames) {
    // Counts from 1, so the start is not sent again and the last move lands on `to`: 100 to 140 in
    // 4 frames gives 110, 120, 130, 140.
    for (int i = 1; i <= frames; ++i) {
        input().Move(Vec2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
        input().NextFrame();
    }
}

void AutoPlayer::Rub(Vec2 at, int frames) {
    for (int i = 0; i < frames; ++i) {
        input().Move(at + Vec2{i % 2 ? 6.0f : -6.0f, 0});
        input().NextFrame();
    }
}

void AutoPlayer::Drag(Vec2 from, Vec2 to, int rubFrames) {
    // Queues the whole gesture at once; the caller waits with Played. With the default 6 rubs that
    // is 1 + 4 + 16 + 6 = 27 frames before the release, which is back on `to` itself and not on
    // the last rub's offset.
    input().Press(from);
    input().NextFrame();
    // A short first move starts the drag where it was picked up.
    const Vec2 start = from + Vec2{40, 0};
    Walk(from, start, 4);
    Walk(start, to, 16);
    Rub(to, rubFrames);
    input().Release(to);
}

void AutoPlayer::Step(std::string what) {
    // A repeated name is not progress. A route may therefore name its waiting step every frame and
    // still be caught by Watch.
    if (what == m_step) return;
    m_step = std::move(what);
    Log::Info("Autoplay: " + m_sight.name + ": " + m_step);
    Progress();
}

void AutoPlayer::Progress() {
    m_stepSince = static_cast<double>(Time::unscaledTime());
    m_stalls = 0;
}

void AutoPlayer::Finish() {
    if (m_done) return;
    m_done = true;
    Log::Info("Autoplay: the route is played through (" + m_sight.name + ")");
}

void AutoPlayer::Begin(const autoplay::Sight& sight, autoplay::Route route) {
    if (m_running) StopRoutine(m_running);
    m_running = {};
    m_sight = sight;
    m_route = std::move(route);
    // Set directly and not through Step, so a start is not logged as a step. All state is in place
    // before StartRoutine, so nothing here overwrites what the route reports.
    m_step = m_route ? "start" : "waiting for what comes next";
    Progress();
    if (m_route) m_running = StartRoutine(m_route(*this));
}

void AutoPlayer::Update() {
    if (m_done || m_failed) return;
    // Looking around walks the hierarchy: a few times a second is enough to follow the game.
    if (m_started && ++m_lookFrame % kLookEvery != 0) {
        Watch();
        return;
    }
    autoplay::Route route;
    autoplay::Sight seen = m_routes.See(*this, route);
    // A loading overlay over the scene: wait for the next sight without starting a route.
    if (Loading::current && seen.object == engine::ObjectId{}) {
        // The changed name makes the overlay a sight of its own, so its going away is a change too
        // and starts the scene's route.
        seen.name += " (loading)";
        route = {};
    }
    if (!m_started || !(seen == m_sight)) {
        m_started = true;
        // Input still queued plays out: every route waits for calm before it touches.
        Begin(seen, std::move(route));
        return;
    }
    Watch();
}

void AutoPlayer::Watch() {
    if (static_cast<double>(Time::unscaledTime()) - m_stepSince < stallSeconds) return;
    // A sight without a route is timed as well. With 40 s and 3 stalls, and no Progress from the
    // route in between, it restarts at 40 and 80 s and gives up at 120 s.
    ++m_stalls;
    Log::Error("Autoplay: no progress in " + m_sight.name + " at step \"" + m_step + "\" for " +
               std::to_string(static_cast<int>(stallSeconds)) + " s" +
               (m_stalls < maxStalls ? "; starting its route again" : "; giving up"));
    if (m_stalls >= maxStalls) {
        m_failed = true;
        if (m_running) StopRoutine(m_running);
        m_running = {};
        return;
    }
    // Begin resets the count through Progress; it is put back afterwards so that stalls in a row
    // add up.
    const int stalls = m_stalls;
    // Drop what was queued and lift the finger, so the route starts from an idle pointer.
    input().Clear();
    input().Release();
    Begin(m_sight, m_route);
    m_stalls = stalls;
}
