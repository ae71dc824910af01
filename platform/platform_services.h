// What the platform gives the game on this machine: the Java bridge to the maker's SDK and the
// advert networks, installed on an engine as one of its systems.
//
//   desktop            the bridge answers every call with its neutral value; the simulated advert
//                      networks know no advert units, so nothing ever loads
//   simulated device   the platform reads as Android; the bridge is a SimulatedDevice and the
//                      networks serve what their settings hold
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "platform/java_bridge.h"
#include "platform/simulated_advert_networks.h"
#include "platform/simulated_device.h"

namespace platform {

class PlatformServices final : public engine::System {
public:
    PlatformServices(engine::Engine& engine, std::unique_ptr<JavaBridge> bridge, SimulatedNetworkSettings adverts);

    // The services of the current engine; none when it has none installed.
    static PlatformServices* Current();

    JavaBridge& bridge() { return *m_bridge; }
    AdvertSimulation& adverts() { return m_adverts; }
    BannerNetwork& bannerNetwork() { return m_adverts.banner(); }
    VideoNetwork& videoNetwork() { return m_adverts.video(); }
    CrosspromoNetwork& crosspromoNetwork() { return m_adverts.crosspromo(); }

    void OnUpdate(engine::Engine&) override { m_adverts.Update(); }

private:
    std::unique_ptr<JavaBridge> m_bridge;
    AdvertSimulation m_adverts;
};

// The bridge of the current engine's platform; the neutral desktop bridge when none is installed.
JavaBridge& CurrentBridge();

void InstallDesktopPlatform(engine::Engine& engine);
// Runs the engine as an Android device with the maker's SDK and the advert networks simulated.
SimulatedDevice& InstallSimulatedDevice(engine::Engine& engine, DeviceSettings device, SimulatedNetworkSettings adverts);

// A device with advert ids for every kind and networks that serve them, its storage the folder
// "Pictures" of `dataDir`: what `--device-sim` runs.
struct DemoDevice {
    DeviceSettings device;
    SimulatedNetworkSettings adverts;
};
DemoDevice MakeDemoDevice(const std::filesystem::path& dataDir);

}  // namespace platform
