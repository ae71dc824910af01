// The scene and template reader: the input is loaded as a scene file and as a template file (and
// the template instantiated), then one frame runs so that the components built from it wake,
// start, update and are drawn (without a screen), and the next input's scene load destroys them.
#include "fuzz_world.h"

#include "engine/core/registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"
#include "tests/engine/everything.h"

namespace {

fuzz::World& TheWorld() {
    static fuzz::World world("scene");
    static const bool registered = (engine::Registry::Get().Register<Everything, engine::Component>(), true);
    (void)registered;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World& w = TheWorld();
    std::string_view text = fuzz::AsText(data, size);
    w.folder.Write("Scenes/Fuzz.scene.json", text);
    engine::SceneManager::Of(*w.e).LoadNow("Fuzz");

    w.folder.Write("Resources/Fuzz.template.json", text);
    const engine::AssetLoader* loader = engine::AssetLoaders::Find(typeid(engine::Template));
    auto asset = loader->load(engine::ResourceFile{"Fuzz", ".template.json", w.folder.path() / "Resources/Fuzz.template.json"});
    if (auto t = std::dynamic_pointer_cast<engine::Template>(asset)) engine::Instantiate(*t);
    w.e->Step();
    return 0;
}
