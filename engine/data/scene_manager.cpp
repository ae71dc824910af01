/*
 * Keeps the build list of scene names and swaps the running scene for one read from a JSON file.
 * The constructor fills the list from build.json; the LoadScene calls queue a SceneLoad, and
 * ApplyPendingLoad takes one from that queue at a frame start. Load reads and checks the file,
 * clears the old scene, builds the new objects inactive, resolves their references, activates them
 * and then raises sceneLoaded.
 */
#include "engine/data/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/serialize.h"

namespace engine {
namespace fs = std::filesystem;

SceneManager::SceneManager(Engine& engine) : m_engine(engine), m_dir(engine.options().scenesDir) {
    if (m_dir.empty()) return;
    fs::path listFile = m_dir / "build.json";
    std::error_code ec;
    if (!fs::exists(listFile, ec)) return;
    auto text = ReadWholeFile(listFile);
    if (!text) {
        Log::Error("Cannot read the build list " + listFile.string());
        return;
    }
    auto j = ParseJson(*text, listFile.string());
    if (!j) return;  // the error names the place
    // The order matters: [] throws on a value such as a list or a number, while on an object
    // without "scenes" it adds a null, which then fails the array test.
    if (!j->is_object() || !(*j)["scenes"].is_array()) {
        Log::Error(listFile.string() + ": expected { \"scenes\": [ \"Name\", ... ] }");
        return;
    }
    const Json& scenes = (*j)["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        // A bad entry is skipped and leaves no gap, so later indices shift: ["A", 5, "B"] gives B
        // index 1.
        if (scenes[i].is_string()) m_build.push_back(scenes[i].get<std::string>());
        else Log::Error(listFile.string() + ": scenes[" + std::to_string(i) + "]: expected a scene name, found " + scenes[i].type_name());
    }
}

SceneManager& SceneManager::Current() { return Of(Engine::Current()); }

SceneManager& SceneManager::Of(Engine& engine) { return engine.RequireService<SceneManager>(); }

Scene SceneManager::active() const { return m_engine.activeScene(); }

Scene SceneManager::GetActiveScene() { return Current().active(); }

Callbacks<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Current().m_sceneLoaded; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Current().m_build.size()); }

bool SceneManager::CanLoadScene(std::string_view name) {
    SceneManager& sm = Current();
    return std::find(sm.m_build.begin(), sm.m_build.end(), name) != sm.m_build.end() && sm.SceneFile(name).has_value();
}

std::optional<fs::path> SceneManager::SceneFile(std::string_view name) const {
    auto rel = NormalizeRelativePath(name);
    if (!rel || rel->empty() || m_dir.empty()) return std::nullopt;
    fs::path f = m_dir / (*rel + ".scene.json");
    std::error_code ec;
    // A link that leads out of the scene folder is not a scene of the game.
    if (!fs::is_regular_file(f, ec) || !IsInsideFolder(f, m_dir)) return std::nullopt;
    return f;
}

std::shared_ptr<SceneLoad> SceneManager::Request(std::string name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = std::move(name);
    op->progress = 0.1f;
    m_pending.push_back(op);
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::string_view name) { return Current().Request(std::string(name)); }

std::shared_ptr<SceneLoad> SceneManager::LoadScene(int buildIndex) {
    SceneManager& sm = Current();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sm.m_build.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list");
        // The caller still gets an operation, already done and failed and not queued, so a routine
        // polling `isDone` ends at once.
        auto op = std::make_shared<SceneLoad>();
        op->failed = true;
        op->Complete();
        return op;
    }
    return sm.Request(sm.m_build[static_cast<size_t>(buildIndex)]);
}

void SceneManager::ApplyPendingLoad() {
    if (m_pending.empty()) return;
    // Taken off the queue before loading, one per call: a scene requested by a callback during
    // this load waits for a later call.
    auto op = m_pending.front();
    m_pending.pop_front();
    op->failed = !Load(op->sceneName);
    op->Complete();
}

bool SceneManager::LoadNow(std::string_view name) { return Load(std::string(name)); }

// Every check that can make this return false comes before the old scene is touched, so a failed
// load leaves the running scene as it was.
bool SceneManager::Load(const std::string& name) {
    auto file = SceneFile(name);
    if (!file) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene file " + name + ".scene.json in the scene folder");
        return false;
    }
    auto text = ReadWholeFile(*file);
    if (!text) {
        Log::Error("Scene '" + name + "' couldn't be read from " + file->string());
        return false;
    }
    auto j = ParseJson(*text, file->string());
    if (!j) return false;
    if (!j->is_object() || !(*j)["objects"].is_array()) {
        Log::Error(file->string() + ": a scene file is { \"objects\": [ ... ] }");
        return false;
    }

    for (auto& s : m_engine.systems()) s->OnSceneUnloading(m_engine);
    m_engine.DestroySceneObjects();

    // Stays -1 for a scene outside the build list, which can still be loaded by name; for a name
    // listed twice the last index wins.
    int buildIndex = -1;
    for (size_t i = 0; i < m_build.size(); ++i)
        if (m_build[i] == name) buildIndex = static_cast<int>(i);
    m_engine.SetActiveScene(Scene{m_nextHandle++, name, buildIndex});

    DataReader reader(file->string());
    ObjectLoader loader(reader);
    std::vector<std::pair<GameObject*, bool>> roots;
    // An object that cannot be built is left out; the others still load and the result is still
    // true.
    for (const Json& o : (*j)["objects"]) {
        bool active = true;
        if (GameObject* go = loader.Build(o, nullptr, true, &active)) roots.emplace_back(go, active);
    }
    // Must wait until all roots are built, so that an early object can refer to a later one, and
    // must come before any root is activated.
    reader.ResolveAll();
    for (auto& [go, active] : roots) {
        Ref<GameObject> ref(go);
        if (ref) go->SetActive(active);
    }
    m_sceneLoaded.Invoke(active(), LoadSceneMode::Single);
    return true;
}

}  // namespace engine
