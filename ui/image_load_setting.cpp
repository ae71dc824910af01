/*
 * Finds armatures below the layer scaler and attaches a DynamicAsset to each one that has a single
 * textured material. Start runs the search before the set-up because StartSet works on the list
 * that StartSearch fills. Both steps are also bound as operations, so they can be run separately.
 */
#include "ui/image_load_setting.h"

#include "core/dynamic_asset.h"
#include "core/native2d_screen_util.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/scene_manager.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_texture_frames.h"

using namespace engine;

void ImageLoadSetting::Start() {
    gameObject().SetName("[ImageLoadSetting]");
    if (searchArmature) StartSearch();
    if (startSet) StartSet();
}

// The old list is dropped before the scaler is looked up, so a failed search leaves it empty and
// StartSet then does nothing.
void ImageLoadSetting::StartSearch() {
    searchArmature = false;
    armatures.clear();
    auto scaler = FindObjectOfType<Native2DLayerScaler>();
    if (!scaler) {
        Log::Warning("ImageLoadSetting: the scene has no layer scaler to search below");
        return;
    }
    armatures = scaler->GetComponentsInChildren<Bone2D::Armature>();
}

void ImageLoadSetting::StartSet() {
    // Returns before the toggle is cleared, so startSet stays set until there is a list to work
    // on.
    if (armatures.empty()) return;
    startSet = false;
    const std::string scene = SceneManager::GetActiveScene().name;
    for (const auto& armature : armatures) {
        if (!armature) continue;
        GameObject& go = armature->gameObject();
        // Stands in for the list of an armature without texture frames, which then falls into the
        // no-material case below.
        static const std::vector<std::shared_ptr<Material>> kNone;
        const auto& materials = armature->textureFrames ? armature->textureFrames->materials : kNone;
        if (materials.size() > 1) {
            Log::Warning("动画: " + go.name() + " 的material大于2，跳过，请重新导出动画！");
            continue;
        }
        // The conditional yields a temporary shared pointer; binding it to a const reference keeps
        // it alive for the rest of this pass.
        const auto& material = materials.empty() ? nullptr : materials.front();
        if (!material || !material->mainTexture()) {
            Log::Warning("ImageLoadSetting: '" + go.name() + "' has no material with a main texture; skipped");
            continue;
        }
        // Earlier assets are removed at once, before the new one is added, so running StartSet
        // again leaves one per object instead of piling them up.
        for (auto& old : go.GetComponents<DynamicAsset>()) DestroyImmediate(old.get());
        auto asset = go.AddComponent<DynamicAsset>();
        asset->replaceMatTexture = true;
        asset->material = material;
        std::string file = material->mainTexture()->name();
        // A texture named "hero" in scene "Farm" gives "Resources/Farm/hero.png"; a name that
        // already contains ".png" is used as it is.
        if (file.find(".png") == std::string::npos) file += ".png";
        asset->SetUrl("Resources/" + scene + "/" + file);
        asset->autoLoad = autoLoad;
    }
}

void ImageLoadSetting::Bind(ClassBinder<ImageLoadSetting>& c) {
    c.field("autoLoad", &ImageLoadSetting::autoLoad)
        .field("searchArmature", &ImageLoadSetting::searchArmature)
        .field("startSet", &ImageLoadSetting::startSet)
        .field("armatures", &ImageLoadSetting::armatures)
        .operation("StartSearch", &ImageLoadSetting::StartSearch)
        .operation("StartSet", &ImageLoadSetting::StartSet);
}
