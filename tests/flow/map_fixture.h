// The real map page in a headless game: progress stored as a returning player has it, taps on the
// level badges and the buttons by injected input, and the walk of the marker traced stop by stop.
#pragma once

#include <string>
#include <vector>

#include "game_fixture.h"

#include "core/base_page_manager.h"
#include "core/input_util.h"
#include "core/loading.h"
#include "core/pages/map_page_manager.h"
#include "core/unlock_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_util.h"

namespace maptest {

// What the map has made of one badge.
enum class Look { Gray, Open, Current, Click, Other };

class MapTest : public flowtest::GameTest {
protected:
    // The stored progress (saved), and the level chosen last as the launch reads it.
    void Progress(int open, int chosen, int completions = 0, int rated = 0) {
        E();
        engine::Prefs::SetInt("UnlockMapLevel", open);
        engine::Prefs::SetInt("CurrentLv", chosen);
        engine::Prefs::SetInt("lv_complete_count", completions);
        engine::Prefs::SetInt("rate_us", rated);
        engine::Prefs::Save();
        UnlockManager::instance().Init();
    }
    // A completed level hands the level it opened to the map.
    static void Opened(int level) { BasePageManager::sharedData["UnlockedMap"] = level; }

    // Loads the map and runs its first frame.
    void OpenMap() {
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("MapPage"));
        E().Step();
        ASSERT_TRUE(View());
    }
    // The badges have grown in and the marker has shown (0.7 + 6 x 0.1 + 0.5 s).
    void Settle() { E().StepSeconds(2.2); }

    static engine::Ref<MapPageViewController> View() { return engine::FindObjectOfType<MapPageViewController>(); }
    static engine::Transform& Sign(int level) { return *View()->roadLvs->GetChild(level - 1); }
    static engine::Transform& Stop(int level) { return *Sign(level).GetChild(1); }
    static engine::Transform& Marker() { return *View()->sign; }
    static bool Touchable(int level) { return Sign(level).GetComponent<engine::Collider2D>()->enabled(); }
    static Look LookOf(int level) {
        const auto& shown = Sign(level).GetComponent<engine::SpriteRenderer>()->sprite();
        const MapPageViewController& v = *View();
        if (shown == v.mapStatusGray) return Look::Gray;
        if (shown == v.mapStatusUnlocked) return Look::Open;
        if (shown == v.mapStatusCurrent) return Look::Current;
        if (shown == v.mapStatusClick) return Look::Click;
        return Look::Other;
    }
    static std::vector<Look> Looks() {
        std::vector<Look> out;
        for (int level = 1; level <= 6; ++level) out.push_back(LookOf(level));
        return out;
    }
    // Where a stop is while its badge stands at rest (growing in and squashing move it).
    static engine::Vec3 StopAtRest(int level) {
        const engine::Transform& badge = Sign(level);
        return badge.parent()->TransformPoint(badge.localPosition() + Stop(level).localPosition());
    }
    // The stop the marker stands on, or 0 between stops.
    static int MarkerStop() {
        for (int level = 1; level <= 6; ++level)
            if (engine::Vec2::Distance(Marker().position().xy(), StopAtRest(level).xy()) < 1e-3f) return level;
        return 0;
    }

    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    static engine::Vec2 ScreenOf(const engine::Transform& t) {
        return engine::Camera::main()->WorldToScreenPoint(t.position()).xy();
    }
    void Tap(engine::Vec2 at) {
        in().Tap(at);
        while (in().Pending()) E().Step();
    }
    void TapSign(int level) { Tap(ScreenOf(Sign(level))); }
    // Taps a UI element: by path from a top-level object, or by path below a component's object.
    void TapButton(const std::string& path) { TapUi(engine::GameObject::Find(path)->transform()); }
    void TapButton(const engine::Component& below, const std::string& path) { TapUi(*below.transform().Find(path)); }
    void TapUi(engine::Transform& t) { Tap(engine::RectTransformUtility::ScreenPointOf(*t.AsRect())); }

    // The stops the marker stands on, in order, until the map starts a transition.
    std::vector<int> WalkUntilTheLoad() {
        std::vector<int> stops;
        auto note = [&] {
            int at = MarkerStop();
            if (at && (stops.empty() || stops.back() != at)) stops.push_back(at);
        };
        note();
        for (int frame = 0; frame < 60 * 20 && !Loading::current; ++frame) {
            E().Step();
            note();
        }
        return stops;
    }
    // Runs the transition until `scene` is the active scene and its page has removed the overlay.
    bool ArriveAt(const std::string& scene) {
        const bool arrived = E().StepUntil(
            [&] { return engine::SceneManager::GetActiveScene().name == scene && !Loading::current; }, 60 * 20);
        E().Step();
        return arrived;
    }
};

}  // namespace maptest
