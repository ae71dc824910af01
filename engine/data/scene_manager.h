// Scenes: the ordered build list (index 0 is the first scene), loading by name or index, single
// and asynchronously, and the notice after each load.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/service.h"
#include "engine/core/events.h"
#include "engine/core/game_object.h"
#include "engine/data/resources.h"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

struct SceneLoad : AsyncOperation {
    std::string sceneName;
    bool failed = false;
};

class SceneManager : public Service {
public:
    explicit SceneManager(Engine& engine);

    // ---- game-facing, on the current engine ----
    static Scene GetActiveScene();
    // Replaces the loaded scene at the start of the next frame.
    static std::shared_ptr<SceneLoad> LoadScene(std::string_view name);
    static std::shared_ptr<SceneLoad> LoadScene(int buildIndex);
    // The same; routines poll `isDone` once a frame.
    static std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name) { return LoadScene(name); }
    static int sceneCountInBuildSettings();
    // Whether the build list names the scene and its file is there to load.
    static bool CanLoadScene(std::string_view name);
    // Raised after every load, once the new objects exist and before their first frame.
    static Callbacks<Scene, LoadSceneMode>& sceneLoaded();

    // ---- engine side ----
    static SceneManager& Current();
    static SceneManager& Of(Engine& engine);
    // Loads at once (the app's first scene, tests). Returns false when the scene cannot be read.
    bool LoadNow(std::string_view name);
    void ApplyPendingLoad();
    void OnFrameStart(Engine&) override { ApplyPendingLoad(); }
    const std::vector<std::string>& buildList() const { return m_build; }
    std::optional<std::filesystem::path> SceneFile(std::string_view name) const;
    Scene active() const;

private:
    bool Load(const std::string& name);
    std::shared_ptr<SceneLoad> Request(std::string name);

    Engine& m_engine;
    std::filesystem::path m_dir;
    std::vector<std::string> m_build;
    int m_nextHandle = 1;
    std::deque<std::shared_ptr<SceneLoad>> m_pending;
    Callbacks<Scene, LoadSceneMode> m_sceneLoaded;
};

}  // namespace engine
