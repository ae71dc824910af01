/*
 * Fetches pictures into raw images and remembers its own through weak pointers, so that it can
 * tell a texture it may destroy from a shared one without keeping any alive.
 */
#include "levels/loaded_pictures.h"

#include <algorithm>

#include "core/res_manager.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

using namespace engine;

bool LoadedPictures::Owns(const Texture* texture) const {
    // An expired entry locks to null, so without this test a null texture would count as owned
    // once a fetched picture has gone.
    if (!texture) return false;
    return std::any_of(m_loaded.begin(), m_loaded.end(),
                       [texture](const std::weak_ptr<Texture>& w) { return w.lock().get() == texture; });
}

void LoadedPictures::Forget(const Texture* texture) {
    std::erase_if(m_loaded, [texture](const std::weak_ptr<Texture>& w) {
        auto held = w.lock();
        return !held || held.get() == texture;
    });
}

Routine LoadedPictures::LoadSpriteAndReplace(std::string url, Ref<RawImage> sr, Callback callBack) {
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + url);
    co_await UntilDone(request);
    // The image may have been destroyed during the wait, so it is tested only now. Its old picture
    // goes even when the fetch failed, which leaves the image empty.
    if (sr) {
        if (std::shared_ptr<Texture> old = sr->texture()) {
            sr->SetTexture(nullptr);
            if (Owns(old.get())) {
                Forget(old.get());
                old->Destroy();
            }
        }
    }
    std::shared_ptr<Texture2D> texture;
    if (request->error().empty()) {
        texture = TextureFromRequest(*request, false);
        if (texture) {
            texture->SetWrapMode(TextureWrapMode::Clamp);
            texture->SetName(url);
            m_loaded.push_back(texture);
            if (sr) sr->SetTexture(texture);
        }
    } else {
        Log::Error(request->error());
    }
    request->Dispose();
    if (callBack) callBack(texture);
}
