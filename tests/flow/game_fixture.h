// A headless engine on the game's real scenes, templates and generated assets, with a fresh data
// folder per test and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"

namespace flowtest {

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        engine::Log::SetQuiet(std::getenv("GAME_TEST_LOG") == nullptr);
        app::RegisterAllTypes();
        m_dataDir = std::filesystem::temp_directory_path() /
                    ("flowtest-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_dataDir);
    }
    ~GameTest() override {
        m_engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
    // The engine; the first call makes it (preferences written before then are read at start).
    engine::Engine& E() {
        if (!m_engine) {
            app::AppOptions a;
            a.headless = true;
            a.dataDir = m_dataDir.string();
            engine::EngineOptions o = app::MakeEngineOptions(a);
            o.graphics = engine::GraphicsMode::Null;
            m_engine = std::make_unique<engine::Engine>(o);
            engine::InstallEngineSystems(*m_engine);
        }
        return *m_engine;
    }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    // Seconds of the stepped clock since the engine started.
    double Now() { return E().time().unscaledTime; }

    engine::LogCapture log;

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::Engine> m_engine;
    static inline int s_counter = 0;
};

}  // namespace flowtest
