// Level 1's mini-games on a small level 1 built in code: a camera and the "Canvas" with level 1's UI
// controller and its tool bar of five tools, the "GameView" with level 1's view controller and its
// play area, and level 1's page manager, on the game's real templates, pictures and sounds. The
// clock steps exact frames, and the player's touches are injected.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"
#include "tests/levels/scene_play_fixture.h"

#include "core/block_layer.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_util.h"
#include "levels/level1/level1.h"
#include "minigames/mini_game_pop_up.h"
#include "tools/ui_drag.h"
#include "tools/ui_tool_complete_check.h"

namespace minigametest {

class Level1Test : public flowtest::ScenePlayTest, public enginetest::UiBuilder {
protected:
    void SetUp() override {
        E();
        Start();
        // The tool bar: a background, then the five tools in the level's order.
        auto& anchor = Rect("Left_Anchor", {-420, 0}, {140, 640});
        auto& bar = Rect("FirstBar", {0, 0}, {140, 640}, &anchor);
        Rect("Background", {0, 0}, {140, 640}, &bar);
        const char* names[] = {"CrystalTool", "ContactlensesTool", "EyewashTool", "ConchTool", "MagicTool"};
        std::vector<engine::Ref<UGUIDrag>> tools;
        for (int i = 0; i < 5; ++i) {
            auto& tool = Rect(names[i], {0, 240.0f - 120 * i}, {100, 100}, &bar);
            tools.push_back(tool.gameObject().AddComponent<UGUIDrag>());
            checks[i] = tool.gameObject().AddComponent<UIToolCompleteCheck>();
            checks[i]->clickTool = true;
        }
        auto gameView = engine::GameObject::Create("GameView");
        auto gaming = engine::GameObject::Create("Gaming");
        gaming->transform().SetParent(&gameView->transform(), false);
        for (const char* anim : {"anim1", "anim2"}) {
            auto a = engine::GameObject::Create(anim);
            a->transform().SetParent(&gaming->transform(), false);
            a->transform().SetLocalScale({0, 0, 0});
        }
        view = gameView->AddComponent<Level1::GameViewController>();
        view->gaming = &gaming->transform();
        view->tools = tools;
        ui = canvas->gameObject().AddComponent<Level1::GameUIController>();
        page = engine::GameObject::Create("Page")->AddComponent<Level1::LevelPageManager>();
        ASSERT_EQ(Level1::LevelPageManager::Instance.get(), page.get());
        // No start story here: the play area and the tool bar come at once.
        ASSERT_TRUE(E().StepUntil([] { return BlockLayer::blocks().empty(); }, 60 * 5));
    }

    // Steps frames until `ready` holds; false after `seconds`.
    bool WaitFor(const std::function<bool()>& ready, double seconds = 10) {
        return E().StepUntil(ready, static_cast<int>(seconds * 60));
    }

    // ---- gestures ----
    // Every point the player touches lies on the screen.
    static void ExpectOnScreen(engine::Vec2 p) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= engine::Screen::width() && p.y <= engine::Screen::height())
            << "a touch at " << p.x << ", " << p.y << " is off the screen";
    }
    void Tap(const engine::Transform& t) {
        ExpectOnScreen(ScreenOf(t));
        in().Tap(ScreenOf(t));
        Play();
    }
    // Picks the tool up, carries it onto the target, moves there `rubs` times and lets go.
    void DragOnto(const engine::Transform& tool, const engine::Transform& target, int rubs = 4) {
        const engine::Vec2 from = ScreenOf(tool);
        const engine::Vec2 to = ScreenOf(target);
        ExpectOnScreen(from);
        ExpectOnScreen(to);
        in().Press(from);
        in().NextFrame();
        Walk(from, from + engine::Vec2{30, 0}, 3);
        Walk(from + engine::Vec2{30, 0}, to, 12);
        Rub(to, rubs);
        in().Release(to);
        Play();
    }

    // Presses at `from`, moves to `to` over `frames` frames (each one a pointer movement) and lets go.
    void Stroke(engine::Vec2 from, engine::Vec2 to, int frames = 10) {
        in().Drag({from, to}, frames);
        Play();
    }

    // The tool of the level's bar at `index` is done.
    bool Done(size_t index) const { return checks[index]->Complete(); }
    UIToolCompleteCheck* ToolCheck(size_t index) const { return checks[index].get(); }
    static bool Shown(const engine::Transform* t) {
        return t && t->gameObject().activeInHierarchy() && t->localScale().x > 0.99f;
    }

    // Sounds playing now on the audio manager under that path.
    static int Sounding(const std::string& path) { return leveltest::SoundingCount(path); }
    int Errors() const { return log.Count(engine::LogLevel::Error); }
    // The sounds the audio manager could not find.
    std::vector<std::string> MissingSounds() const {
        static const std::string kNotFound = "Sound not found: ";
        std::vector<std::string> missing;
        for (const auto& entry : log.entries())
            if (entry.text.rfind(kNotFound, 0) == 0) missing.push_back(entry.text.substr(kNotFound.size()));
        return missing;
    }

    engine::Ref<Level1::GameViewController> view;
    engine::Ref<Level1::GameUIController> ui;
    engine::Ref<Level1::LevelPageManager> page;
    std::array<engine::Ref<UIToolCompleteCheck>, 5> checks;
};

}  // namespace minigametest
