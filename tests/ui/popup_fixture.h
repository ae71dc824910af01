// The game's popup templates from the real designer data (with the test's own folder as a further
// resource root) on a canvas named and tagged "Canvas", a log of the pause, resume and popup
// events in the order they are sent, and taps on template buttons by injected input.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"

#include "core/director.h"
#include "core/messenger.h"
#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "sdk/types.h"
#include "ui/types.h"

namespace popuptest {

// Writes "pause", "resume" and "popup" into `log` as the events arrive.
class EventLog : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnEnable() override {
        Messenger::AddListener(Director::EVENT_PAUSE, this, &EventLog::Pause);
        Messenger::AddListener(Director::EVENT_RESUME, this, &EventLog::Resume);
        Messenger::AddListener(GameManager::EVENT_POPUP, this, &EventLog::Popup);
    }
    void OnDisable() override {
        Messenger::RemoveListener(Director::EVENT_PAUSE, this, &EventLog::Pause);
        Messenger::RemoveListener(Director::EVENT_RESUME, this, &EventLog::Resume);
        Messenger::RemoveListener(GameManager::EVENT_POPUP, this, &EventLog::Popup);
    }

private:
    void Pause() { log->push_back("pause"); }
    void Resume() { log->push_back("resume"); }
    void Popup() { log->push_back("popup"); }
};

struct RegisterGameTypes {
    RegisterGameTypes() {
        RegisterCoreGameTypes();
        RegisterSdkGameTypes();
        RegisterUiGameTypes();
    }
};

class PopUpTest : public RegisterGameTypes, public enginetest::EngineTest, public enginetest::UiBuilder {
protected:
    std::vector<std::string> events;

    engine::EngineOptions Options() override {
        auto o = EngineTest::Options();
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources", dir() / "Resources"};
        o.streamingRoots.insert(o.streamingRoots.begin(),
                                std::filesystem::path(GAME_GENERATED_DIR) / "StreamingAssets");
        return o;
    }
    // The engine with a camera, the canvas and the event log.
    void MakeScene() {
        E();
        Start();
        engine::GameObject::Create("events")->AddComponent<EventLog>()->log = &events;
    }
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    // Taps the element at `path` below `root` and runs the frames of the tap.
    void Tap(const engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        ASSERT_TRUE(t) << path;
        in().Tap(engine::RectTransformUtility::ScreenPointOf(*t->AsRect()));
        while (in().Pending()) E().Step();
    }
    double Now() { return E().time().time; }
};

}  // namespace popuptest
