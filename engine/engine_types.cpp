#include "engine/engine_types.h"

#include "engine/core/bind.h"
#include "engine/core/transform.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "engine/anim/module.h"
#include "engine/audio/module.h"
#include "engine/input/module.h"
#include "engine/particles/module.h"
#include "engine/physics/module.h"
#include "engine/render/module.h"
#include "engine/tween/module.h"
#include "engine/ui/module.h"

namespace engine {

namespace {

void RegisterCoreTypes() {
    Registry& r = Registry::Get();
    r.Register<Transform, Component>();
    r.Register<RectTransform, Transform>();

    AssetLoaders::Register<Template>(AssetLoader{{".template.json"}, [](const ResourceFile& rf) -> std::shared_ptr<Asset> {
        auto text = ReadWholeFile(rf.file);
        if (!text) return nullptr;
        auto j = ParseJson(*text, rf.file.string());
        if (!j) return nullptr;
        if (!j->is_object() || !j->contains("root") || !(*j)["root"].is_object()) {
            Log::Error(rf.file.string() + ": a template file is { \"root\": { ... } }");
            return nullptr;
        }
        auto t = std::make_shared<Template>();
        t->root = std::move((*j)["root"]);
        t->file = rf.file.string();
        return t;
    }, {}});
    AssetLoaders::Register<TextAsset>(
        AssetLoader{{".txt", ".csv", ".json", ".xml", ".bytes"}, [](const ResourceFile& rf) -> std::shared_ptr<Asset> {
            auto text = ReadWholeFile(rf.file);
            if (!text) return nullptr;
            auto t = std::make_shared<TextAsset>();
            t->text = std::move(*text);
            return t;
        }, {}});
}

}  // namespace

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreTypes();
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
    // Input first and drawing last, so that their frame phases run in that order.
    InstallInputSystems(engine);
    InstallPhysicsSystems(engine);
    InstallTweenSystems(engine);
    InstallAudioSystems(engine);
    InstallAnimationSystems(engine);
    InstallParticlesSystems(engine);
    InstallUiSystems(engine);
    InstallRenderSystems(engine);
}

}  // namespace engine
