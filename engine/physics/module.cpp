#include "engine/physics/module.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_settings.h"
#include "engine/physics/physics_world.h"

namespace engine {

void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    r.Register<Collider2D, Component>();
    r.Register<BoxCollider2D, Collider2D>();
    r.Register<CircleCollider2D, Collider2D>();
    r.Register<PolygonCollider2D, Collider2D>();
}

void InstallPhysicsSystems(Engine& engine) {
    engine.AddSystem(std::make_unique<PhysicsWorld2D>());
    // A game's data folder has its layer settings beside its scenes; an engine without a scenes
    // folder (a bare test engine) has only the engine's layers.
    ForgetDesignerLayers();
    const auto& scenes = engine.options().scenesDir;
    std::error_code ec;
    if (!scenes.empty() && std::filesystem::is_directory(scenes, ec)) LoadLayerSettings(LayerSettingsFile(scenes));
}

}  // namespace engine
