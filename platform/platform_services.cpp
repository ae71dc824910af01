/*
 * Builds the platform system for an engine and finds it again. The two install functions each hand
 * a bridge and advert settings to a PlatformServices that the engine then owns; CurrentBridge
 * looks that system up at each call and falls back to a neutral bridge.
 */
#include "platform/platform_services.h"

#include "engine/app/application.h"

namespace platform {

// The clock holds a reference to the engine and reads its unscaled time at each call, so the
// engine must outlive the advert simulation.
PlatformServices::PlatformServices(engine::Engine& engine, std::unique_ptr<JavaBridge> bridge,
                                   SimulatedNetworkSettings adverts)
    : m_bridge(std::move(bridge)),
      m_adverts([&engine] { return engine.time().unscaledTime; }, std::move(adverts)) {}

PlatformServices* PlatformServices::Current() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetSystem<PlatformServices>() : nullptr;
}

JavaBridge& CurrentBridge() {
    if (PlatformServices* services = PlatformServices::Current()) return services->bridge();
    // Static, so repeated calls return the same bridge with the same serial.
    static DesktopJavaBridge neutral;  // holds nothing: every call answers the neutral value
    return neutral;
}

void InstallDesktopPlatform(engine::Engine& engine) {
    engine.AddSystem(std::make_unique<PlatformServices>(engine, std::make_unique<DesktopJavaBridge>(),
                                                        SimulatedNetworkSettings{}));
}

SimulatedDevice& InstallSimulatedDevice(engine::Engine& engine, DeviceSettings device,
                                        SimulatedNetworkSettings adverts) {
    auto bridge = std::make_unique<SimulatedDevice>(engine, std::move(device));
    // Taken before the pointer is moved away; the device itself stays where it is, so the
    // reference holds for as long as the installed services keep their bridge.
    SimulatedDevice& ref = *bridge;
    engine.AddSystem(std::make_unique<PlatformServices>(engine, std::move(bridge), std::move(adverts)));
    engine::Application::Of(engine).SetPlatform(engine::Platform::Android);
    return ref;
}

DemoDevice MakeDemoDevice(const std::filesystem::path& dataDir) {
    DemoDevice d;
    // The names in these lists recur as keys and app ids in the advert settings below. Change both
    // together: a unit or placement missing there is answered as a failed load.
    d.device.adIds = {
        {2720, "sim-banner"},
        {2722, "sim-interstitial,sim-rewarded"},
        {2724, "sim-video-app,sim-video-reward,sim-video-interstitial"},
        {2725, "sim-crossprom-app,sim-crossprom-signature"},
    };
    d.device.sdCardPath = (dataDir / "Pictures").string();
    SimulatedNetworkSettings& a = d.adverts;
    a.units = {{"sim-banner", {1.0, false, {}}},
               {"sim-interstitial", {1.5, false, {}}},
               {"sim-rewarded", {2.0, false, {}}}};
    a.videoAppId = "sim-video-app";
    a.placements = {{"sim-video-reward", {2.0, false, {}}}, {"sim-video-interstitial", {2.0, false, {}}}};
    a.crosspromoAppId = "sim-crossprom-app";
    a.crosspromoSignature = "sim-crossprom-signature";
    a.crosspromoCache = {1.5, false, {}};
    return d;
}

}  // namespace platform
