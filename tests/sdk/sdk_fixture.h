// The SDK bridge and the advert manager on a simulated Android device, with the game's templates,
// two small scenes ("First" and "Second" in the build list) and a stepped clock.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tests/engine/test_fixture.h"

#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/selectable.h"
#include "platform/advert_placeholder.h"
#include "platform/platform_services.h"
#include "platform/types.h"
#include "sdk/ads_manager.h"
#include "sdk/global_manager.h"
#include "sdk/plugin_manager.h"
#include "sdk/types.h"

namespace sdktest {

// Stands in for "[AudioManager]": counts the by-name "Pause" and "Resume" it is sent.
class AudioProbe : public engine::Component {
public:
    int pauses = 0;
    int resumes = 0;
    void Pause() { ++pauses; }
    void Resume() { ++resumes; }
    static void Bind(engine::ClassBinder<AudioProbe>& c) {
        c.operation("Pause", &AudioProbe::Pause).operation("Resume", &AudioProbe::Resume);
    }
};

class SdkTest : public enginetest::EngineTest {
protected:
    SdkTest() {
        RegisterPlatformTypes();
        RegisterCoreGameTypes();
        RegisterSdkGameTypes();
        engine::Registry::Get().Register<AudioProbe, engine::Component>();
        const char* camera = R"({ "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [ { "type": "Camera", "orthographicSize": 3.84 } ] })";
        WriteFile("Scenes/build.json", R"({ "scenes": ["First", "Second"] })");
        WriteFile("Scenes/First.scene.json", std::string(R"({ "objects": [ )") + camera + " ] }");
        WriteFile("Scenes/Second.scene.json", std::string(R"({ "objects": [ )") + camera + " ] }");
    }

    engine::EngineOptions Options() override {
        auto o = EngineTest::Options();
        if (m_gameResources)
            o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                               std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        return o;
    }

    // Advert ids for every kind: "banner-1"; "inter-1,reward-1"; "video-app,video-reward,video-inter";
    // "cp-app,cp-sig".
    static platform::DeviceSettings DefaultDevice() {
        platform::DeviceSettings d;
        d.adIds = {{2720, "banner-1"},
                   {2722, "inter-1,reward-1"},
                   {2724, "video-app,video-reward,video-inter"},
                   {2725, "cp-app,cp-sig"}};
        return d;
    }
    // Networks that serve every id above after 1 s; full-screen adverts close by their button.
    static platform::SimulatedNetworkSettings DefaultAdverts() {
        platform::SimulatedNetworkSettings a;
        a.showSeconds = 0;
        a.units = {{"banner-1", {}}, {"inter-1", {}}, {"reward-1", {}}};
        a.videoAppId = "video-app";
        a.placements = {{"video-reward", {}}, {"video-inter", {}}};
        a.crosspromoAppId = "cp-app";
        a.crosspromoSignature = "cp-sig";
        return a;
    }

    // Runs the engine on a simulated Android device, in the scene "First".
    platform::SimulatedDevice& Device(platform::DeviceSettings d = DefaultDevice(),
                                      platform::SimulatedNetworkSettings a = DefaultAdverts()) {
        platform::SimulatedDevice& device = platform::InstallSimulatedDevice(E(), std::move(d), std::move(a));
        LoadScene("First");
        return device;
    }
    // Runs the engine as the desktop, in the scene "First".
    void Desktop() {
        platform::InstallDesktopPlatform(E());
        LoadScene("First");
    }
    void LoadScene(const std::string& name) {
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow(name));
        E().Step();
    }
    platform::AdvertSimulation& adverts() { return platform::PlatformServices::Current()->adverts(); }

    // An advert manager with its designer options set before it wakes.
    AdsManager& MakeAds(const std::function<void(AdsManager&)>& options = {}) {
        engine::Ref<engine::GameObject> go = engine::GameObject::Create("[AdsManager]");
        go->SetActive(false);
        engine::Ref<AdsManager> ads = go->AddComponent<AdsManager>();
        if (options) options(*ads);
        go->SetActive(true);
        return *ads;
    }
    // The advert manager with everything preloaded (5 s covers every load of DefaultAdverts).
    AdsManager& PreloadedAds(const std::function<void(AdsManager&)>& options = {}) {
        AdsManager& ads = MakeAds(options);
        GlobalManager::Instance();
        E().StepSeconds(5);
        return ads;
    }
    // The probe standing in for the audio manager.
    AudioProbe& MakeAudioProbe() { return *engine::GameObject::Create("[AudioManager]")->AddComponent<AudioProbe>(); }

    // The full-screen advert on screen, or none.
    static engine::Ref<platform::AdvertPlaceholder> Placeholder() {
        return engine::FindObjectOfType<platform::AdvertPlaceholder>();
    }
    // Taps the close button of the advert on screen, then lets the close reach the game.
    void TapClose() {
        auto placeholder = Placeholder();
        ASSERT_TRUE(placeholder);
        in().Tap(engine::RectTransformUtility::ScreenPointOf(*placeholder->closeButton()->transform().AsRect()));
        while (in().Pending()) E().Step();
        E().StepFrames(3);
    }
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    double Now() { return E().time().unscaledTime; }

    // Resource roots without the game's templates.
    bool m_gameResources = true;
};

}  // namespace sdktest
