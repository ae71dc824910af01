// Pictures that a page or slideshow fetches from the streaming assets into raw images. It frees a
// picture it replaces only when it fetched that picture itself: a texture that came from the scene
// or the packaged resources is shared with everything else that shows it, so it is only taken off.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

class LoadedPictures {
public:
    using Callback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    // Fetches ResManager.streamingAssetPath + url and shows it (clamped, named after the url) in
    // `sr`; the picture `sr` had is taken off (and freed when fetched here). The callback gets the
    // texture, or none when the file could not be read. Start it on the owning component.
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::RawImage> sr, Callback callBack);

    // Whether `texture` is one this owner fetched and has not freed.
    bool Owns(const engine::Texture* texture) const;

private:
    void Forget(const engine::Texture* texture);
    std::vector<std::weak_ptr<engine::Texture>> m_loaded;
};
