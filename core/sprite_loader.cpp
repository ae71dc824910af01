/*
 * Each LoadTexture routine awaits FetchTexture, which writes its result into a local of the
 * awaiting routine, and then delivers it to a renderer, an image or a callback. A local still null
 * after the await means that nothing was loaded. Renderers and images are held as Ref and tested
 * again after the await, because they can be destroyed while a request runs. The list
 * s_madeForImages, shared by all calls, ties an image to the streaming-asset sprite made for it,
 * so that a later load can find it.
 */
#include "core/sprite_loader.h"

#include "core/dynamic_asset.h"
#include "core/res_manager.h"
#include "engine/data/resources.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

// The texture must not be null; the callers here test it first. At 100 pixels per unit a 256 x 128
// picture measures 2.56 x 1.28 units.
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

// The url is taken by value because a reference to a temporary could dangle once the coroutine
// suspends. The target of out must outlive the routine and is left untouched when the request
// fails.
Routine SpriteLoader::FetchTexture(ResourceType type, std::string url, std::shared_ptr<Texture2D>* out) {
    if (type == ResourceType::Resources) {
        *out = Resources::Load<Texture2D>(url);
        co_return;
    }
    // The plain file only: the reversed twin is the resource manager's business.
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    if (request->error().empty()) *out = TextureFromRequest(*request, false);
    // Disposed on failure too, and only after the texture has been built from the request.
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

void SpriteLoader::FreeWhatWasMadeFor(const Ref<Image>& image) {
    for (auto it = s_madeForImages.begin(); it != s_madeForImages.end(); ++it) {
        if (it->image != image) continue;
        std::shared_ptr<Sprite> made = it->sprite.lock();
        // The sprite is locked before its entry goes, and both paths below return, since the erase
        // invalidates the iterator.
        s_madeForImages.erase(it);
        if (!made || made != image->sprite()) return;
        if (made->texture()) made->texture()->Destroy();
        made->Destroy();
        return;
    }
}

void SpriteLoader::RememberMadeFor(const Ref<Image>& image, const std::shared_ptr<Sprite>& sprite) {
    // Drops the stale entries of every image, so the list does not grow with images and sprites
    // that are gone.
    std::erase_if(s_madeForImages, [](const MadeForImage& m) { return !m.image || m.sprite.expired(); });
    s_madeForImages.push_back({image, sprite});
}

Routine SpriteLoader::LoadTexture(ResourceType type, std::string url, Ref<Image> image, std::function<void()> callBack) {
    if (!IsKnown(type) || !image) co_return;
    std::shared_ptr<Texture2D> texture;
    co_await FetchTexture(type, url, &texture);
    if (texture && image) {
        auto sprite = MakeSprite(texture);
        if (type == ResourceType::StreamingAssets) {
            // Must run before SetSprite: it compares the recorded sprite with the one the image
            // shows, and after the switch the old picture would be forgotten without being
            // destroyed.
            FreeWhatWasMadeFor(image);
            RememberMadeFor(image, sprite);
        }
        image->SetSprite(sprite);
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
