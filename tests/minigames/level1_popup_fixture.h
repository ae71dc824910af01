// Level 1's mini-games on a small level 1 built in code: the camera and the "Canvas" with level 1's
// UI controller and its five tools, the "GameView" with level 1's view controller and level 1's
// page manager, on the game's real templates and generated pictures and sounds. A mini-game is
// opened the way the level opens it, by its tool's click handler, and played by injected touches
// on the stepped clock.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"
#include "tests/flow/game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_util.h"
#include "levels/level1/level1.h"
#include "tools/ui_drag.h"
#include "tools/ui_tool_complete_check.h"

namespace minigametest {

class Level1PopupTest : public flowtest::GameTest, public enginetest::UiBuilder {
protected:
    void SetUp() override {
        E();
        Start();
        view = engine::GameObject::Create("GameView")->AddComponent<Level1::GameViewController>();
        engine::RectTransform& bar = Rect("Tools", {-440, 0}, {120, 640});
        for (size_t i = 0; i < checks.size(); ++i) {
            engine::RectTransform& tool = Rect("Tool" + std::to_string(i), {0, 240.0f - 120.0f * i}, {100, 100}, &bar);
            view->tools.push_back(tool.gameObject().AddComponent<UGUIDrag>());
            checks[i] = tool.gameObject().AddComponent<UIToolCompleteCheck>();
            checks[i]->clickTool = true;
        }
        canvas->gameObject().AddComponent<Level1::GameUIController>()->firstBar = &bar;
        page = engine::GameObject::Create("LevelPageManager")->AddComponent<Level1::LevelPageManager>();
        E().Step();
        ASSERT_EQ(Level1::LevelPageManager::Instance.get(), page.get());
    }

    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    // Steps until the queued touches have all been applied.
    void Play() {
        while (in().Pending()) E().Step();
    }
    static engine::Vec2 ScreenOf(const engine::Transform& t) {
        if (const engine::RectTransform* r = t.AsRect()) return engine::RectTransformUtility::ScreenPointOf(*r);
        return engine::Camera::main()->WorldToScreenPoint(t.position()).xy();
    }
    // Presses at `from`, moves to `to` over `frames` frames (each one a pointer movement) and lets go.
    void Stroke(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
        in().Drag({from, to}, frames);
        Play();
    }
    void Tap(const engine::Transform& t) {
        in().Tap(ScreenOf(t));
        Play();
    }
    bool Done(size_t tool) const { return checks[tool]->Complete(); }
    // Sounds playing now on the audio manager under that path.
    static int Sounding(const std::string& path) {
        engine::Ref<engine::GameObject> manager = engine::GameObject::Find("[AudioManager]");
        int n = 0;
        if (manager)
            for (engine::Transform* child : manager->transform().children()) n += child->gameObject().name() == path;
        return n;
    }
    int Errors() const { return log.Count(engine::LogLevel::Error); }
    // The sounds the audio manager could not find.
    std::vector<std::string> MissingSounds() const {
        static const std::string kNotFound = "Sound not found: ";
        std::vector<std::string> missing;
        for (const auto& entry : log.entries()) {
            if (entry.text.rfind(kNotFound, 0) != 0) continue;
            missing.push_back(entry.text.substr(kNotFound.size()));
        }
        return missing;
    }

    engine::Ref<Level1::GameViewController> view;
    engine::Ref<Level1::LevelPageManager> page;
    std::array<engine::Ref<UIToolCompleteCheck>, 5> checks;
};

}  // namespace minigametest
