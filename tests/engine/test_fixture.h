// A fresh engine per test, stepped at exact frames of 1/60 s, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine::RegisterEngineTypes();
        // Quiet unless GAME_TEST_LOG is set; tests read the captured log.
        engine::Log::SetQuiet(std::getenv("GAME_TEST_LOG") == nullptr);
        // Process id and counter together keep the folders of parallel test runs, and of tests
        // within one run, apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("enginetest-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_dir);
    }
    // The engine goes first, while its folders still exist. Passing an error code keeps a failed
    // removal from throwing out of the destructor.
    ~EngineTest() override {
        m_engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Builds the engine on first use, so a test can write its files beforehand. It also lets a
    // derived fixture's Options take effect, which a virtual call from this constructor would not
    // reach.
    engine::Engine& E() {
        if (!m_engine) {
            m_engine = std::make_unique<engine::Engine>(Options());
            engine::InstallEngineSystems(*m_engine);
        }
        return *m_engine;
    }
    virtual engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.dataDir = m_dir / "data";
        o.scenesDir = m_dir / "Scenes";
        o.resourceRoots = {m_dir / "Resources"};
        o.streamingRoots = {m_dir / "StreamingAssets"};
        return o;
    }
    // Writes a file below the test folder.
    void WriteFile(const std::string& relative, const std::string& text) {
        auto p = m_dir / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the contents are written out
        // before the function returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path dir() const { return m_dir; }

    engine::LogCapture log;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    static inline int s_counter = 0;
};

}  // namespace enginetest
