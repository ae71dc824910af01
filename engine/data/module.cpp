/*
 * Connects data files to the engine: it registers loaders that turn files into Template and
 * TextAsset objects, and adds the services for resources, preferences and scenes. Resources picks
 * a loader by asset type, and a loader that returns null makes that load fail.
 */
#include "engine/data/module.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"

namespace engine {

void RegisterDataTypes() {
    AssetLoaders::Register<Template>(AssetLoader{{".template.json"}, [](const ResourceFile& rf) -> std::shared_ptr<Asset> {
        auto text = ReadWholeFile(rf.file);
        if (!text) return nullptr;
        auto j = ParseJson(*text, rf.file.string());
        if (!j) return nullptr;
        // The shape is checked before root is moved out, so a loaded Template has a JSON object as
        // its root.
        if (!j->is_object() || !j->contains("root") || !(*j)["root"].is_object()) {
            Log::Error(rf.file.string() + ": a template file is { \"root\": { ... } }");
            return nullptr;
        }
        auto t = std::make_shared<Template>();
        t->root = std::move((*j)["root"]);
        t->file = rf.file.string();
        return t;
    }, {}});
    // Extensions are matched whole from the first dot of the file name, so Loading.template.json
    // is no TextAsset although .json is listed.
    AssetLoaders::Register<TextAsset>(
        AssetLoader{{".txt", ".csv", ".json", ".xml", ".bytes"}, [](const ResourceFile& rf) -> std::shared_ptr<Asset> {
            auto text = ReadWholeFile(rf.file);
            if (!text) return nullptr;
            auto t = std::make_shared<TextAsset>();
            t->text = std::move(*text);
            return t;
        }, {}});
}

void InstallDataServices(Engine& engine) {
    const EngineOptions& o = engine.options();
    engine.AddService(std::make_unique<Resources>(o.resourceRoots, o.streamingRoots));
    engine.AddService(std::make_unique<Prefs>(o.dataDir));
    engine.AddService(std::make_unique<SceneManager>(engine));
}

}  // namespace engine
