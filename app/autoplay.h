// The built-in player behind `--autoplay`: a component on a kept object that looks, every few
// frames, at the open popups and the active scene and plays the route for what it sees, by injected touches
// only, as a child would: Play on the home page, the stories' next buttons, the map's badges, the
// level's tools and their mini-games, the questions and adverts that come up.
//
// A route is a routine on the player. When what the player sees changes (a popup opens or closes,
// a scene loads) the running route stops and the route of the new sight starts; so every route
// starts from what is on screen, never from where an earlier one left off.
//
// Routes name their steps. A step that makes no progress for `stallSeconds` (of the unscaled
// clock) is logged as an error naming the sight and the step, and its route is started again;
// after `maxStalls` stalls in a row the player gives up (`failed`).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/math.h"

namespace engine {
class Transform;
class InputInjector;
}  // namespace engine

class AutoPlayer;

namespace autoplay {

using Route = std::function<engine::Routine(AutoPlayer&)>;

// What the player can see: a popup (by class) or a scene (by name, or by a test on what it holds).
struct Sight {
    std::string name;                    // for the log: the popup class or the scene
    engine::ObjectId object;             // the popup; none for a scene
    bool operator==(const Sight&) const = default;
};

class RouteTable {
public:
    // A popup route: runs while a T is open (the first registered popup found wins).
    template <class T>
    void AddPopup(std::string name, std::function<engine::Routine(AutoPlayer&, engine::Ref<T>)> route) {
        m_popups.push_back({std::move(name), [route]() -> Found {
                                engine::Ref<T> found = engine::FindObjectOfType<T>();
                                if (!found) return {};
                                return {found.id(), [route, found](AutoPlayer& bot) { return route(bot, found); }};
                            }});
    }
    // A scene route by the scene's name.
    void AddScene(std::string scene, Route route) { m_scenes.push_back({std::move(scene), {}, std::move(route)}); }
    // A scene route for every scene that passes `test` and has no route by name.
    void AddSceneKind(std::string kind, std::function<bool()> test, Route route) {
        m_scenes.push_back({std::move(kind), std::move(test), std::move(route)});
    }

    // What is on screen now, and the route for it (none: nothing to do but wait).
    Sight See(AutoPlayer& bot, Route& route) const;

private:
    struct Found {
        engine::ObjectId id;
        Route route;
    };
    struct PopupRoute {
        std::string name;
        std::function<Found()> find;
    };
    struct SceneRoute {
        std::string name;
        std::function<bool()> test;  // none: matched by name
        Route route;
    };
    std::vector<PopupRoute> m_popups;
    std::vector<SceneRoute> m_scenes;
};

// The game's routes (the route files).
void AddPageRoutes(RouteTable& table);
void AddLevelRoutes(RouteTable& table);
void AddPopupRoutes(RouteTable& table);
void AddMinigameRoutes(RouteTable& table);
RouteTable GameRoutes();

// The screen point of a UI element (its centre) or of a world object (its position).
engine::Vec2 ScreenOf(const engine::Transform& t);

}  // namespace autoplay

class AutoPlayer : public engine::Component {
public:
    // The player of the running game; none without --autoplay.
    static inline engine::Ref<AutoPlayer> current;

    // Creates the player on a kept object.
    static engine::Ref<AutoPlayer> Create();

    double stallSeconds = 40;
    int maxStalls = 3;

    // ---- the run ----
    bool done() const { return m_done; }
    bool failed() const { return m_failed; }
    const autoplay::Sight& sight() const { return m_sight; }
    const std::string& step() const { return m_step; }
    // The route is played out: the run can end.
    void Finish();

    // The level scenes the player has played in this run: back on the map after one, it is done.
    std::set<std::string> played;

    // ---- for the routes ----
    // Names the current step; a new name is progress.
    void Step(std::string what);
    // Something moved on within the step (a line read, a target reached).
    void Progress();

    engine::InputInjector& input() const;
    // No injected input left to apply, no loading overlay and no touch blocker.
    bool Calm() const;
    // Waits until the injected input has been applied.
    engine::WaitAwaiter Played() const;
    // Waits for calm, then until `t` has kept its screen point and size for a few frames (at most
    // 1.5 s: a pulsing thing is taken as it is).
    engine::Routine Settle(engine::Ref<engine::Transform> t);

    // ---- gestures as steps: each settles on its thing, names its step, plays and waits for it to land ----
    // Waits, under the step's name, until `ready` holds and the input is calm.
    engine::WaitAwaiter Until(std::string step, std::function<bool()> ready);
    engine::Routine TapOn(engine::Ref<engine::Transform> t, std::string step);
    // Carries `thing` onto `target` and moves about there `rubs` times before letting go.
    engine::Routine DragOnto(engine::Ref<engine::Transform> thing, engine::Ref<engine::Transform> target, int rubs,
                             std::string step);
    // A quick stroke across `t`, left to right or right to left.
    engine::Routine Stroke(engine::Ref<engine::Transform> t, bool leftToRight, std::string step);

    void Tap(engine::Vec2 at);
    void Tap(const engine::Transform& t) { Tap(autoplay::ScreenOf(t)); }
    // Picks up at `from`, carries to `to`, rubs there and lets go.
    void Drag(engine::Vec2 from, engine::Vec2 to, int rubFrames = 6);
    // Small moves about a point, one a frame.
    void Rub(engine::Vec2 at, int frames);
    void Walk(engine::Vec2 from, engine::Vec2 to, int frames);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin(const autoplay::Sight& sight, autoplay::Route route);
    void Watch();

    autoplay::RouteTable m_routes;
    autoplay::Sight m_sight;
    autoplay::Route m_route;
    engine::RoutineHandle m_running;
    std::string m_step;
    double m_stepSince = 0;
    int m_stalls = 0;
    static constexpr int kLookEvery = 4;  // frames between looks at the popups and the scene
    int m_lookFrame = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_failed = false;
};
