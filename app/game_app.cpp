/*
 * Builds an engine from the parsed options, picks what to show first, and drives frames until
 * something ends the run. Run calls the type registrations before any engine exists, then hands
 * over to RunEngine, whose result becomes the process exit code. RunEngine installs the engine
 * systems and a platform, starts one template or scene, and loops until a quit request, the end of
 * the autoplayer or a frame or time limit. Graphics shut down only after RunEngine has returned,
 * when its local engine has already been destroyed.
 */
#include "app/game_app.h"

#include "app/autoplay.h"
#include "app/samples.h"
#include "app/types.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/pages/types.h"
#include "core/types.h"
#include "levels/types.h"
#include "minigames/types.h"
#include "sdk/types.h"
#include "tools/types.h"
#include "ui/types.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"
#include "engine/engine_types.h"
#include "engine/render/module.h"
#include "platform/platform_services.h"
#include "platform/types.h"

namespace app {
namespace fs = std::filesystem;

// The sample types, which extend engine::Component and GamePageManager, are registered after the
// engine and the game's own groups.
void RegisterAllTypes() {
    engine::RegisterEngineTypes();
    RegisterPlatformTypes();
    RegisterCoreGameTypes();
    RegisterSdkGameTypes();
    RegisterUiGameTypes();
    RegisterToolsGameTypes();
    RegisterPagesGameTypes();
    RegisterLevelsGameTypes();
    RegisterMinigamesGameTypes();
    RegisterSampleTypes();
    RegisterAppTypes();
}

namespace {

// An empty variable counts as unset: with XDG_DATA_HOME empty and HOME set to /home/me, the result
// is /home/me/.local/share/brindlemoor. The temp directory is the last resort when neither gives a
// path.
fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "brindlemoor";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/brindlemoor";
    return fs::temp_directory_path() / "brindlemoor";
}

}  // namespace

engine::EngineOptions MakeEngineOptions(const AppOptions& options) {
    fs::path assets = options.assetsDir.empty() ? fs::path(GAME_ASSETS_DIR) : fs::path(options.assetsDir);
    fs::path generated = options.generatedDir.empty() ? fs::path(GAME_GENERATED_DIR) : fs::path(options.generatedDir);
    engine::EngineOptions e;
    e.resourceRoots = {generated / "Resources", assets / "Resources"};
    e.streamingRoots = {generated / "StreamingAssets", assets / "StreamingAssets"};
    e.scenesDir = assets / "Scenes";
    e.dataDir = options.dataDir.empty() ? DefaultDataDir() : fs::path(options.dataDir);
    e.headless = options.headless;
    e.graphics = options.headless ? engine::GraphicsMode::Offscreen : engine::GraphicsMode::Window;
    // A window run draws each frame whatever the option says; only a headless run obeys it.
    e.drawEveryFrame = !options.headless || options.drawEveryFrame;
    e.screenWidth = options.width;
    e.screenHeight = options.height;
    return e;
}

bool ShowTemplate(engine::Engine& engine, const std::string& path) {
    constexpr const char* kStage = "TemplatePreview";
    // The template is looked up before the stage scene loads, so a wrong path fails without
    // changing the scene.
    auto shown = engine::Resources::Load<engine::Template>(path);
    if (!shown) {
        engine::Log::Error("--template " + path + ": there is no such template");
        return false;
    }
    if (!engine::SceneManager::Of(engine).LoadNow(kStage)) {
        engine::Log::Error("--template " + path + ": the scene " + kStage + " to show it in cannot be loaded");
        return false;
    }
    // A UI element goes on the stage's canvas; a template with a canvas of its own draws itself.
    bool hasCanvas = false;
    // Only the root's own components are examined; a Canvas on a child does not count as the
    // template's own.
    if (const engine::Json* components = shown->root.is_object() && shown->root.contains("components")
                                             ? &shown->root["components"] : nullptr;
        components && components->is_array())
        for (const engine::Json& c : *components)
            hasCanvas |= c.is_object() && c.value("type", std::string()) == "Canvas";
    engine::Ref<engine::GameObject> stage = engine::GameObject::FindWithTag("Canvas");
    // A root with a rect and an Image lands under the stage's canvas; one with a rect and a Canvas
    // gets no parent, as does a root without a rect.
    engine::Transform* parent = shown->root.contains("rect") && !hasCanvas && stage ? &stage->transform() : nullptr;
    if (!engine::InstantiateTemplate(path, parent)) {
        engine::Log::Error("--template " + path + ": the template could not be built");
        return false;
    }
    return true;
}

namespace {

// The exit status of an autoplay run: 0 once the route is played through; 1 when the player gave
// up or the frames or seconds ran out first.
int AutoplayStatus(const AutoPlayer& player, bool outOfTime) {
    if (player.done()) return 0;
    if (outOfTime)
        engine::Log::Error("Autoplay: the run ended before the route was played through (in " + player.sight().name +
                           " at step \"" + player.step() + "\")");
    else if (!player.failed())
        return 0;  // the window was closed while watching
    // Reached by a run that hit its limit, after the message above, and by a player that gave up,
    // for which nothing is logged here.
    return 1;
}

int RunEngine(const AppOptions& options) {
    engine::Engine engine(MakeEngineOptions(options));
    engine::InstallEngineSystems(engine);
    engine::SetWindowTitle(engine, "Brindlemoor");
    engine::Resources::Of(engine).AddReadableRoot(engine.options().dataDir);
    // One of the two platforms is in place before the first scene loads, so components starting in
    // that scene already have it.
    if (options.deviceSim) {
        platform::DemoDevice device = platform::MakeDemoDevice(engine.options().dataDir);
        platform::InstallSimulatedDevice(engine, device.device, device.adverts);
    } else {
        platform::InstallDesktopPlatform(engine);
    }

    // The choices are tried in order of precedence: with both a template and a scene given, the
    // scene option is ignored, and the build list matters only when neither is set.
    bool started;
    if (!options.templatePath.empty()) {
        started = ShowTemplate(engine, options.templatePath);
    } else if (!options.scene.empty()) {
        started = engine::SceneManager::Of(engine).LoadNow(options.scene);
    } else if (!engine::SceneManager::Of(engine).buildList().empty()) {
        started = engine::SceneManager::Of(engine).LoadNow(engine::SceneManager::Of(engine).buildList().front());
    } else {
        engine::Log::Error("The build list (Scenes/build.json) names no scene");
        started = false;
    }
    if (!started) return 1;
    // Created only after the first scene has loaded; a failed start has returned by now.
    engine::Ref<AutoPlayer> player = options.autoplay ? AutoPlayer::Create() : engine::Ref<AutoPlayer>();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frame = 0;
    bool outOfTime = false;
    while (!engine::Application::Of(engine).quitRequested()) {
        // Tested ahead of the limits: with 100 frames allowed, a route finished during the
        // hundredth step ends as done, not as out of time.
        if (player && (player->done() || player->failed())) break;
        // A negative limit means none, and zero frames leaves before the first step. The 1e-9
        // absorbs rounding, as sixty steps of 1/60 may add up to slightly less than one second.
        if ((options.frames >= 0 && frame >= options.frames) ||
            (options.seconds >= 0 && engine.time().unscaledTime >= options.seconds - 1e-9)) {
            outOfTime = true;
            break;
        }
        if (options.headless) {
            // A fixed step without sleeping keeps headless game time independent of the machine's
            // speed.
            engine.Step(1.0 / 60.0);
        } else {
            // Real time at the target frame rate (60 when none is set).
            int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
            auto frameTime = std::chrono::duration<double>(1.0 / fps);
            auto now = Clock::now();
            // Measured from loop start to loop start, so it includes the previous frame's sleep.
            // The first value is close to zero.
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine.Step(dt);
            auto spent = Clock::now() - now;
            // Sleeps off only what is left: at 60 frames a second, 5 ms of work leaves about 11.7
            // ms. A frame over its time does not sleep, and the next dt carries the excess.
            if (spent < frameTime) std::this_thread::sleep_for(frameTime - spent);
        }
        ++frame;
    }
    // Taken however the loop ended; a picture that cannot be saved gives 1 even after a finished
    // autoplay.
    if (!options.screenshot.empty() && !engine::SaveScreenshot(engine, options.screenshot)) return 1;
    if (!options.autoplay) return 0;
    // A player that no longer exists at this point counts as a failed run.
    return player ? AutoplayStatus(*player, outOfTime) : 1;
}

}  // namespace

int Run(const AppOptions& options) {
    engine::KeepLargeBuffersApart();
    RegisterAllTypes();
    int code = RunEngine(options);
    engine::ShutdownGraphics();
    return code;
}

}  // namespace app
