#include "ui/image_load_setting.h"

#include "core/res_manager.h"
#include "engine/core/bind.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"

using namespace engine;

void ImageLoadSetting::Start() {
    gameObject().SetName("[ImageLoadSetting]");
    if (searchArmature) StartSearch();
    if (startSet) StartSet();
}

void ImageLoadSetting::StartSearch() {
    searchArmature = false;
    armatures.clear();
    Log::Warning("ImageLoadSetting: there are no animated characters to search for yet");
}

void ImageLoadSetting::StartSet() {
    if (armatures.empty()) return;
    startSet = false;
    const std::string scene = SceneManager::GetActiveScene().name;
    for (const Character& character : armatures) {
        if (!character.gameObject) continue;
        GameObject& go = *character.gameObject;
        if (character.materials.size() > 1) {
            Log::Warning("动画: " + go.name() + " 的material大于2，跳过，请重新导出动画！");
            continue;
        }
        const auto& material = character.materials.empty() ? nullptr : character.materials.front();
        if (!material || !material->mainTexture()) {
            Log::Warning("ImageLoadSetting: '" + go.name() + "' has no material with a main texture; skipped");
            continue;
        }
        for (auto& old : go.GetComponents<DynamicAsset>()) DestroyImmediate(old.get());
        auto asset = go.AddComponent<DynamicAsset>();
        asset->replaceMatTexture = true;
        asset->material = material;
        std::string file = material->mainTexture()->name();
        if (file.find(".png") == std::string::npos) file += ".png";
        asset->SetUrl("Resources/" + scene + "/" + file);
        asset->autoLoad = autoLoad;
    }
}

void ImageLoadSetting::Bind(ClassBinder<ImageLoadSetting>& c) {
    c.field("autoLoad", &ImageLoadSetting::autoLoad)
        .field("searchArmature", &ImageLoadSetting::searchArmature)
        .field("startSet", &ImageLoadSetting::startSet)
        .operation("StartSearch", &ImageLoadSetting::StartSearch)
        .operation("StartSet", &ImageLoadSetting::StartSet);
}
