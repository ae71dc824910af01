// Level tests on small levels built in code: a camera and the "Canvas" with the UI controller and
// its tools, the "GameView" with a view controller that notes the tool messages it hears, and the
// page manager, on the game's generated pictures and sounds; the clock steps exact frames.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"

#include "app/game_app.h"
#include "core/game_page_manager.h"
#include "engine/data/bind.h"
#include "engine/core/time.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "tools/base_tool.h"
#include "tools/collision_trigger_tool.h"
#include "tools/ui_drag.h"
#include "tools/ui_tool_complete_check.h"

namespace leveltest {

// A view controller that notes the messages of the tool wiring (with "(tool)" when a handler that
// takes the tool received it) and when the level's tools were all done.
class ProbeView : public BaseGameViewController {
public:
    std::vector<std::string> heard;
    int allDone = 0;
    double allDoneAt = -1;
    std::function<void()> storyEnd;  // the page manager's callback of ShowStory
    int storyStarts = 0;

    void ShowStory(std::function<void()> callBack) {
        ++storyStarts;
        storyEnd = std::move(callBack);
    }
    engine::Routine StartFinishStory() override { co_return; }
    void OnAllToolsDone() override {
        ++allDone;
        allDoneAt = engine::Time::timeAsDouble();
    }

    void Note(std::string s) { heard.push_back(std::move(s)); }
    void OnToolKeyClick(UIToolCompleteCheck*) { Note("OnToolKeyClick"); }
    void OnToolPenStart() { Note("OnToolPenStart"); }
    void OnToolPenEnd() { Note("OnToolPenEnd"); }
    void OnToolGemStart(CollisionTriggerTool*) { Note("OnToolGemStart(tool)"); }
    void OnToolGemEnd(CollisionTriggerTool*) { Note("OnToolGemEnd(tool)"); }
    void OnToolGemHover(CollisionTriggerTool*) { Note("OnToolGemHover(tool)"); }
    void OnToolGemHoverOut() { Note("OnToolGemHoverOut"); }
    void OnToolCupStart() { Note("OnToolCupStart"); }
    void OnToolMapStart() { Note("OnToolMapStart"); }
    void OnToolStart() { Note("OnToolStart"); }
    void OnToolsStart() { Note("OnToolsStart"); }
    void OnToolsEnd() { Note("OnToolsEnd"); }
    void OnChangeColor(engine::GameObject* icon) { Note("OnChangeColor " + (icon ? icon->name() : "none")); }
    void OnShellConfirmed() { Note("OnShellConfirmed"); }

    static void Bind(engine::ClassBinder<ProbeView>& c) {
        c.operation("OnToolKeyClick", &ProbeView::OnToolKeyClick)
            .operation("OnToolPenStart", &ProbeView::OnToolPenStart)
            .operation("OnToolPenEnd", &ProbeView::OnToolPenEnd)
            .operation("OnToolGemStart", &ProbeView::OnToolGemStart)
            .operation("OnToolGemEnd", &ProbeView::OnToolGemEnd)
            .operation("OnToolGemHover", &ProbeView::OnToolGemHover)
            .operation("OnToolGemHoverOut", &ProbeView::OnToolGemHoverOut)
            .operation("OnToolCupStart", &ProbeView::OnToolCupStart)
            .operation("OnToolMapStart", &ProbeView::OnToolMapStart)
            .operation("OnToolStart", &ProbeView::OnToolStart)
            .operation("OnToolsStart", &ProbeView::OnToolsStart)
            .operation("OnToolsEnd", &ProbeView::OnToolsEnd)
            .operation("OnChangeColor", &ProbeView::OnChangeColor)
            .operation("OnShellConfirmed", &ProbeView::OnShellConfirmed);
    }
};

struct RegisterLevelTypes {
    RegisterLevelTypes() {
        app::RegisterAllTypes();
        engine::Registry::Get().Register<ProbeView, BaseGameViewController>();
    }
};

class LevelTest : public RegisterLevelTypes, public enginetest::EngineTest, public enginetest::UiBuilder {
protected:
    engine::EngineOptions Options() override {
        auto o = EngineTest::Options();
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources", dir() / "Resources"};
        return o;
    }
    // The camera, the canvas and the view (its object "GameView").
    void MakeLevel() {
        E();
        Start();
        view = engine::GameObject::Create("GameView")->AddComponent<ProbeView>();
    }
    // The UI controller on the canvas, then the page manager: the tools are wired at once.
    void StartLevel() {
        ui = canvas->gameObject().AddComponent<BaseGameUIController>();
        page = engine::GameObject::Create("Page")->AddComponent<GamePageManager>();
        E().Step();
    }
    engine::RectTransform& Child(const std::string& path, engine::Transform* parent = nullptr) {
        engine::Transform* from = parent ? parent : &Root();
        std::string rest = path;
        engine::Transform* at = from;
        while (!rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            engine::Transform* next = at->Find(name);
            at = next ? next : &Rect(name, {0, 0}, {100, 100}, at);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return *at->AsRect();
    }
    // A tool under `parent`: its drag, and the components asked for.
    struct ToolKinds {
        bool tool = false, trigger = false, check = false, click = false;
    };
    engine::Ref<UGUIDrag> AddTool(const std::string& name, engine::Transform& parent, ToolKinds kinds) {
        engine::RectTransform& r = Rect(name, {0, 0}, {100, 100}, &parent);
        engine::GameObject& go = r.gameObject();
        auto drag = go.AddComponent<UGUIDrag>();
        if (kinds.trigger) go.AddComponent<CollisionTriggerTool>();
        else if (kinds.tool) go.AddComponent<BaseTool>();
        if (kinds.check || kinds.click) go.AddComponent<UIToolCompleteCheck>()->clickTool = kinds.click;
        return drag;
    }
    double Now() { return E().time().time; }
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    void Play() {
        while (in().Pending()) E().Step();
    }

    engine::Ref<ProbeView> view;
    engine::Ref<BaseGameUIController> ui;
    engine::Ref<GamePageManager> page;
};

}  // namespace leveltest
