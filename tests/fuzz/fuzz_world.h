// What the harnesses share: a folder of their own for the files they write, and a headless engine
// on it with every engine class registered, the log kept quiet.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"

namespace fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder below the temporary folder (TMPDIR), one per process, removed at exit.
class Folder {
public:
    explicit Folder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / ("fuzz-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    void Write(const std::string& relative, std::string_view bytes) const {
        auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_path;
};

// A headless engine without drawing on a folder of its own: Scenes/, Resources/ (then the game's
// packaged resources, so that template instances find real templates) and data/.
class World {
public:
    explicit World(const std::string& name) : folder(name) {
        engine::Log::SetQuiet(true);
        engine::RegisterEngineTypes();
        engine::EngineOptions o;
        o.scenesDir = folder.path() / "Scenes";
        o.resourceRoots = {folder.path() / "Resources", std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        o.streamingRoots = {folder.path() / "StreamingAssets"};
        o.dataDir = folder.path() / "data";
        std::filesystem::create_directories(o.scenesDir);
        std::filesystem::create_directories(o.dataDir);
        std::filesystem::create_directories(o.resourceRoots.front());
        e = std::make_unique<engine::Engine>(o);
        engine::InstallEngineSystems(*e);
    }

    Folder folder;
    std::unique_ptr<engine::Engine> e;
};

}  // namespace fuzz
