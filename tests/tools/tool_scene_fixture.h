// The tool test scene from the real designer data, and the pointer gestures the tool tests play
// by injected input, one step a frame.
#pragma once

#include <filesystem>
#include <string>

#include "tests/engine/test_fixture.h"

#include "app/samples.h"
#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/ui/rect_util.h"
#include "tools/types.h"
#include "ui/types.h"

namespace tooltest {

// The pointer moves to `to` in `frames` equal steps; returns `to`.
inline engine::Vec2 Walk(engine::InputInjector& in, engine::Vec2 from, engine::Vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i) {
        in.Move(engine::Vec2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
        in.NextFrame();
    }
    return to;
}

// Small moves about `at`, so that every frame is a drag move and a dragged tool catches up.
inline void Hold(engine::InputInjector& in, engine::Vec2 at, int frames) {
    for (int i = 0; i < frames; ++i) {
        in.Move(at + engine::Vec2{i % 2 ? 1.0f : 0.0f, 0});
        in.NextFrame();
    }
}

template <class Base = enginetest::EngineTest>
class ToolScene : public Base {
protected:
    ToolScene() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        RegisterToolsGameTypes();
        app::RegisterSampleTypes();  // the scene's stand-in for a level controller
    }
    engine::EngineOptions Options() override {
        auto o = Base::Options();
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        o.scenesDir = std::filesystem::path(GAME_ASSETS_DIR) / "Scenes";
        return o;
    }
    // Loads the scene and runs its first frame.
    void LoadToolScene() {
        ASSERT_TRUE(engine::SceneManager::Of(this->E()).LoadNow("ToolTest"));
        this->E().Step();
    }
    engine::InputInjector& in() { return engine::InputInjector::Of(this->E()); }
    // Runs the queued input.
    void Play() {
        while (in().Pending()) this->E().Step();
    }
    engine::Vec2 Walk(engine::Vec2 from, engine::Vec2 to, int frames) { return tooltest::Walk(in(), from, to, frames); }
    void Hold(engine::Vec2 at, int frames) { tooltest::Hold(in(), at, frames); }
    static engine::Vec2 ScreenOf(const engine::Component& c) {
        return engine::RectTransformUtility::ScreenPointOf(*c.transform().AsRect());
    }
    static engine::Vec2 ScreenOf(const std::string& path) {
        return engine::RectTransformUtility::ScreenPointOf(*engine::GameObject::Find(path)->transform().AsRect());
    }
};

}  // namespace tooltest
