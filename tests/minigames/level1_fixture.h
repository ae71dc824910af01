// Level 1's mini-games on a small level 1 built in code: a camera and the "Canvas" with level 1's UI
// controller and its tool bar of five tools, the "GameView" with level 1's view controller and its
// play area, and level 1's page manager, on the game's real templates, pictures and sounds. The
// clock steps exact frames, and the player's touches are injected.
#pragma once

#include <functional>
#include <string>

#include "tests/engine/ui_fixture.h"
#include "tests/flow/game_fixture.h"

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

class Level1Test : public flowtest::GameTest, public enginetest::UiBuilder {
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
            tool.gameObject().AddComponent<UIToolCompleteCheck>()->clickTool = true;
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

    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    void Play() {
        while (in().Pending()) E().Step();
    }
    static engine::Vec2 ScreenOf(const engine::Transform& t) {
        if (const engine::RectTransform* r = t.AsRect()) return engine::RectTransformUtility::ScreenPointOf(*r);
        return engine::Camera::main()->WorldToScreenPoint(t.position()).xy();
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
    void Walk(engine::Vec2 from, engine::Vec2 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            in().Move(engine::Vec2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
            in().NextFrame();
        }
    }
    // Small moves about a point: every frame is one drag movement.
    void Rub(engine::Vec2 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            in().Move(at + engine::Vec2{i % 2 ? 6.0f : -6.0f, 0});
            in().NextFrame();
        }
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

    // The tool of the level's bar at `index` is done.
    bool Done(size_t index) const { return view->tools[index]->GetComponent<UIToolCompleteCheck>()->Complete(); }
    UIToolCompleteCheck* ToolCheck(size_t index) const {
        return view->tools[index]->GetComponent<UIToolCompleteCheck>().get();
    }
    static bool Shown(const engine::Transform* t) {
        return t && t->gameObject().activeInHierarchy() && t->localScale().x > 0.99f;
    }

    engine::Ref<Level1::GameViewController> view;
    engine::Ref<Level1::GameUIController> ui;
    engine::Ref<Level1::LevelPageManager> page;
};

}  // namespace minigametest
