// The engine fixture on the game's real scenes, templates and generated assets: every class of the
// game registered, the engine made with the app's options (headless, drawing nothing), a fresh data
// folder per test and the log captured.
#pragma once

#include <filesystem>

#include "app/game_app.h"
#include "core/base_page_manager.h"
#include "core/input_util.h"
#include "tests/engine/test_fixture.h"

namespace flowtest {

class GameTest : public enginetest::EngineTest {
protected:
    GameTest() {
        app::RegisterAllTypes();
        std::filesystem::create_directories(dataDir());
        ForgetGameStatics();
    }
    ~GameTest() override { ForgetGameStatics(); }
    engine::EngineOptions Options() override {
        app::AppOptions a;
        a.headless = true;
        a.dataDir = dataDir().string();
        engine::EngineOptions o = app::MakeEngineOptions(a);
        o.graphics = engine::GraphicsMode::Null;
        return o;
    }
    // The user's data folder; preferences written there before the first E() are read at start.
    std::filesystem::path dataDir() const { return dir() / "data"; }
    // Seconds of the stepped clock since the engine started.
    double Now() { return E().time().unscaledTime; }

private:
    // What one test of a program could leave to the next: the pages' hand-over and a transition's
    // input block.
    static void ForgetGameStatics() {
        BasePageManager::sharedData.clear();
        InputUtil::isOnUI = false;
    }
};

}  // namespace flowtest
