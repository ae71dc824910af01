#include "engine/engine_types.h"

#include "engine/anim/module.h"
#include "engine/app/module.h"
#include "engine/audio/module.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/data/module.h"
#include "engine/input/module.h"
#include "engine/particles/module.h"
#include "engine/physics/module.h"
#include "engine/pointer_collider_events.h"
#include "engine/render/module.h"
#include "engine/tween/module.h"
#include "engine/ui/module.h"

namespace engine {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::Get();
    r.Register<Transform, Component>();
    r.Register<RectTransform, Transform>();
    RegisterDataTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterInputTypes();
    RegisterPhysicsTypes();
    RegisterTweenTypes();
    RegisterAudioTypes();
    RegisterAnimationTypes();
    RegisterParticlesTypes();
}

void InstallEngineSystems(Engine& engine) {
    // The services first: the systems may use them from the start.
    InstallAppServices(engine);
    InstallDataServices(engine);
    // Input first and drawing last, so that their frame phases run in that order.
    InstallInputSystems(engine);
    InstallPhysicsSystems(engine);
    InstallTweenSystems(engine);
    InstallAudioSystems(engine);
    InstallAnimationSystems(engine);
    InstallParticlesSystems(engine);
    InstallUiSystems(engine);
    // Pointer presses on colliders: after the input, before the updates.
    engine.AddSystem(std::make_unique<PointerColliderEvents>());
    InstallRenderSystems(engine);
}

}  // namespace engine
