#include "core/sprite_loader.h"

#include "core/dynamic_asset.h"
#include "core/res_manager.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

std::shared_ptr<Sprite> SpriteLoader::MakeSprite(const std::shared_ptr<Texture2D>& texture) {
    Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(texture, whole, {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect);
}

void SpriteLoader::FreeRunTimePicture(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || sprite->packed() || !sprite->texture() || sprite == DynamicAsset::transparentSprite()) return;
    if (!sprite->resourcePath().empty() || !sprite->texture()->resourcePath().empty()) return;
    sprite->texture()->Destroy();
    sprite->Destroy();
}

std::shared_ptr<Sprite> SpriteLoader::LoadSprite(const std::string& url) {
    auto texture = Resources::Load<Texture2D>(url);
    return texture ? MakeSprite(texture) : nullptr;
}

Routine SpriteLoader::FetchTexture(ResourceType type, std::string url, std::shared_ptr<Texture2D>* out) {
    if (type == ResourceType::Resources) {
        *out = Resources::Load<Texture2D>(url);
        co_return;
    }
    // The plain file only: the reversed twin is the resource manager's business.
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    if (request->error().empty()) *out = TextureFromRequest(*request, false);
    request->Dispose();
}

Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, Ref<GameObject> gameObject,
                                  std::function<void()> callBack) {
    if (!IsKnown(type) || !gameObject) co_return;
    Ref<SpriteRenderer> renderer = gameObject->GetComponent<SpriteRenderer>();
    if (!renderer) co_return;
    std::shared_ptr<Texture2D> texture;
    co_await FetchTexture(type, url, &texture);
    if (texture && renderer) renderer->SetSprite(MakeSprite(texture));
    if (callBack) callBack();
}

Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, Ref<Image> image, std::function<void()> callBack) {
    if (!IsKnown(type) || !image) co_return;
    std::shared_ptr<Texture2D> texture;
    co_await FetchTexture(type, url, &texture);
    if (texture && image) {
        if (type == ResourceType::StreamingAssets) FreeRunTimePicture(image->sprite());
        image->SetSprite(MakeSprite(texture));
    }
    if (callBack) callBack();
}

Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, SpriteCallback callBack) {
    if (!IsKnown(type)) co_return;
    std::shared_ptr<Texture2D> texture;
    co_await FetchTexture(type, url, &texture);
    if (callBack) callBack(texture ? MakeSprite(texture) : nullptr);
}

Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, TextureCallback callBack) {
    if (!IsKnown(type)) co_return;
    std::shared_ptr<Texture2D> texture;
    co_await FetchTexture(type, url, &texture);
    if (texture && callBack) callBack(texture);
}

// ---- texture settings of animated characters ----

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
