/*
 * Loads pictures from the streaming assets at run time and preloads a view's own pictures. The
 * free routines share one path: request, wait, take the old picture off, turn the answer into a
 * texture, dispose of the request, show the texture and call back. BaseView and BasePopUp both
 * forward to them. Separately, StartPreLoad gathers the view's pictures, PreLoadComplete marks the
 * view as loaded and fires OnPreloaded, and OnDestroy releases the tables.
 */
#include "ui/base_view.h"

#include "core/res_manager.h"
#include "core/sprite_loader.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"

using namespace engine;

namespace {

// The texture of a finished request, clamped and named after the url; none after an error.
std::shared_ptr<Texture2D> FetchedTexture(const WebRequest& request, const std::string& url) {
    if (!request.error().empty()) {
        Log::Error(request.error());
        return nullptr;
    }
    auto texture = TextureFromRequest(request, false);
    if (!texture) return nullptr;
    // Clamping keeps filtering at the borders from blending in the opposite edge.
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetName(url);
    return texture;
}

// Takes a renderer's or an image's picture off, freeing it when it was made at run time.
template <class Target>
void TakeOffPicture(Target& target) {
    // Held here so that the sprite outlives SetSprite(nullptr) and is freed only once the target
    // no longer shows it.
    std::shared_ptr<Sprite> old = target.sprite();
    target.SetSprite(nullptr);
    SpriteLoader::FreeRunTimePicture(old);
}

std::shared_ptr<Sprite> WholeSprite(const std::shared_ptr<Texture2D>& texture) {
    // The texture is dereferenced at once, so callers test it for null first.
    Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Sprite::Create(texture, whole, {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect);
}

}  // namespace

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// The old picture comes off whether or not the fetch worked, so a failed one leaves the target
// empty and the callback gets null.
Routine LoadStreamingSpriteAndReplace(std::string url, Ref<SpriteRenderer> target, StreamingTextureCallback callBack) {
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    // Tested only after the wait, since the target may be destroyed while the request runs.
    if (target) TakeOffPicture(*target);
    auto texture = FetchedTexture(*request, url);
    // Must follow FetchedTexture, which still reads the answer from the request.
    request->Dispose();
    if (texture && target) target->SetSprite(WholeSprite(texture));
    if (callBack) callBack(texture);
}

Routine LoadStreamingSpriteAndReplace(std::string url, Ref<Image> target, StreamingTextureCallback callBack) {
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    if (target) TakeOffPicture(*target);
    auto texture = FetchedTexture(*request, url);
    request->Dispose();
    if (texture && target) {
        target->SetSprite(WholeSprite(texture));
        // Fits the element to the new picture, replacing the size it had.
        target->SetNativeSize();
    }
    if (callBack) callBack(texture);
}

Routine LoadStreamingSpriteAndReplace(std::string url, Ref<RawImage> target, StreamingTextureCallback callBack) {
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    if (target)
        if (auto old = target->texture()) old->Destroy();
    auto texture = FetchedTexture(*request, url);
    request->Dispose();
    // A RawImage shows the texture itself, so no sprite is made, and its size is left alone.
    if (texture && target) target->SetTexture(texture);
    if (callBack) callBack(texture);
}

Routine LoadStreamingTexture(std::string url, StreamingTextureCallback callBack) {
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    auto texture = FetchedTexture(*request, url);
    request->Dispose();
    // With no target, the callback is the one way to receive the texture; it gets null after a
    // failure.
    if (callBack) callBack(texture);
}

void BaseView::StartPreLoad() {
    // The view's own tables; the record's caching flag does not apply here.
    auto ownTables = [this](const BasePageManager::Asset&) {
        return BasePageManager::Tables{loadedSprite, loadedTexture2D};
    };
    BasePageManager::PreloadRecords(*this, preLoadTextures, m_loadIndex, m_loadTotal, ownTables,
                                    [this] { PreLoadComplete(); });
}

void BaseView::PreLoadComplete() {
    // Set before the event, so handlers already find the view marked as loaded.
    m_IsPreLoaded = true;
    OnPreloaded.Invoke();
}

Routine BaseView::DelayCallBack(float delay, std::function<void()> callBack) {
    co_await Wait(delay);
    if (callBack) callBack();
}

Routine BaseView::LoadSpriteAndReplace(std::string url, Ref<SpriteRenderer> target, StreamingTextureCallback callBack) {
    return LoadStreamingSpriteAndReplace(std::move(url), target, std::move(callBack));
}

Routine BaseView::LoadTexture(std::string url, StreamingTextureCallback callBack) {
    return LoadStreamingTexture(std::move(url), std::move(callBack));
}

void BaseView::OnDestroy() {
    // Packaged pictures are left to the packaged resources.
    BasePageManager::DestroyTables(loadedSprite, loadedTexture2D);
}

void BaseView::Bind(ClassBinder<BaseView>& c) { c.field("preLoadTextures", &BaseView::preLoadTextures); }
