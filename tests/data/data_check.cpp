/*
 * Checks the game's data files by loading them in a real engine without graphics and collecting
 * what it logs above info level. Each check returns a list of problem lines, and an empty list
 * means that none was found. SceneNames and TemplatePaths give the names to pass to CheckScene and
 * CheckTemplate, which share Logged: a new engine for each call, one load, a few frames, then the
 * log. CheckBuildList runs its own engine and loads no scene.
 */
#include "data_check.h"

#include <algorithm>
#include <functional>
#include <set>

#include "app/game_app.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace datacheck {

namespace fs = std::filesystem;

namespace {

// Frames to run after loading, so that creation, enabling and the first updates have run.
constexpr int kFrames = 3;

// Files below a folder whose names end in `suffix`, relative and without it, in name order.
std::vector<std::string> FilesBelow(const fs::path& dir, const std::string& suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error code forms are used, so a missing folder gives an empty list instead of an
    // exception, and an error on the way ends the walk.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), dir).generic_string();
        // Home/Menu.scene.json becomes Home/Menu, with forward slashes on every platform. A file
        // at the top named by the suffix alone is left out, as it would give an empty name.
        if (rel.size() > suffix.size() && rel.ends_with(suffix)) out.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    // Directory order is unspecified, so sorting keeps reports the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

engine::EngineOptions Options(const DataFolders& f) {
    app::AppOptions a;
    a.assetsDir = f.assets.string();
    a.generatedDir = f.generated.string();
    a.dataDir = f.userData.string();
    a.headless = true;
    engine::EngineOptions e = app::MakeEngineOptions(a);
    // Set after MakeEngineOptions, whose result would otherwise decide the graphics mode.
    e.graphics = engine::GraphicsMode::Null;
    return e;
}

// Runs `body` on a fresh headless engine and returns what it logged at warning level or above,
// each line after `label`.
std::vector<std::string> Logged(const DataFolders& f, const std::string& label, const std::function<bool(engine::Engine&)>& body) {
    app::RegisterAllTypes();
    // The capture starts before the engine and is read after the inner block has destroyed it, so
    // messages from start-up and shutdown count as problems too.
    engine::LogCapture log;
    std::vector<std::string> problems;
    {
        engine::Engine e(Options(f));
        engine::InstallEngineSystems(e);
        // On failure no frames run, but the lines logged so far are still added below.
        if (body(e)) e.StepFrames(kFrames);
        else problems.push_back(label + ": does not load");
    }
    for (const engine::LogEntry& entry : log.entries())
        if (entry.level != engine::LogLevel::Info)
            problems.push_back(label + ": " + (entry.level == engine::LogLevel::Error ? "error: " : "warning: ") + entry.text);
    return problems;
}

}  // namespace

std::vector<std::string> SceneNames(const fs::path& assets) { return FilesBelow(assets / "Scenes", ".scene.json"); }

std::vector<std::string> TemplatePaths(const fs::path& assets) { return FilesBelow(assets / "Resources", ".template.json"); }

std::vector<std::string> CheckBuildList(const DataFolders& f) {
    std::vector<std::string> problems;
    app::RegisterAllTypes();
    engine::LogCapture log;
    engine::Engine e(Options(f));
    engine::InstallEngineSystems(e);
    const std::vector<std::string>& list = engine::SceneManager::Of(e).buildList();
    if (list.empty()) problems.push_back("Scenes/build.json: the build list names no scene");
    std::set<std::string> seen;
    for (const std::string& name : list) {
        if (!engine::SceneManager::Of(e).SceneFile(name)) problems.push_back("Scenes/build.json: no scene file " + name + ".scene.json");
        if (!seen.insert(name).second) problems.push_back("Scenes/build.json: " + name + " is listed twice");
    }
    for (const engine::LogEntry& entry : log.entries())
        if (entry.level != engine::LogLevel::Info) problems.push_back("Scenes/build.json: " + entry.text);
    return problems;
}

std::vector<std::string> CheckScene(const DataFolders& f, const std::string& sceneName) {
    return Logged(f, "scene " + sceneName, [&](engine::Engine& e) { return engine::SceneManager::Of(e).LoadNow(sceneName); });
}

// Templates are shown in scenes that have a main camera and a UI canvas tagged "Canvas".
void MakeHostScene() {
    auto camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    auto canvas = engine::GameObject::CreateUI("Canvas");
    canvas->SetTag("Canvas");
    canvas->AddComponent<engine::Canvas>();
}

std::vector<std::string> CheckTemplate(const DataFolders& f, const std::string& resourcePath) {
    return Logged(f, "template " + resourcePath, [&](engine::Engine&) {
        // Built inside the body, because the engine exists only while Logged runs it.
        MakeHostScene();
        return static_cast<bool>(engine::InstantiateTemplate(resourcePath));
    });
}

std::vector<std::string> CheckGeneratedSounds(const DataFolders& f) {
    std::vector<std::string> problems;
    std::vector<std::string> sounds = FilesBelow(f.generated / "Resources", ".wav");
    auto logged = Logged(f, "generated sounds", [&](engine::Engine&) {
        for (const std::string& path : sounds) {
            auto clip = engine::Resources::Load<engine::AudioClip>(path);
            if (!clip || clip->length() <= 0) problems.push_back("generated sound " + path + ": does not load as a clip");
        }
        // A bad clip is recorded above and does not stop the others; returning true lets the
        // frames run and the log be read as usual.
        return true;
    });
    problems.insert(problems.end(), logged.begin(), logged.end());
    return problems;
}

}  // namespace datacheck
