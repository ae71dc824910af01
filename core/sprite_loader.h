// Cache-less helpers that turn one picture file into a sprite or a texture: at once from a
// packaged texture, or through a routine (started by the caller on one of its components) that
// loads a packaged texture or fetches the plain streaming-asset file. Every sprite made covers the
// whole texture, pivot in the centre, 100 pixels per unit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

class SpriteLoader {
public:
    // Numbered the other way round from the resource manager's folders.
    enum class ResourceType { Resources = 0, StreamingAssets = 1 };
    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    // A sprite of the packaged texture at `url`; none when there is none.
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& url);

    // Onto the object's sprite renderer (nothing, and no callback, without one); calls back after
    // the picture was set, and also when there was none to set.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::GameObject> gameObject,
                                       std::function<void()> callBack);
    // Into the UI image (nothing, and no callback, without one); a streaming-asset picture frees
    // the streaming-asset picture this loader put on that image before, when the image still shows
    // it, and nothing else. Calls back as the renderer variant does.
    static engine::Routine LoadTexture(ResourceType type, std::string url, engine::Ref<engine::Image> image,
                                       std::function<void()> callBack);
    // Hands the sprite over, or none when there was no picture.
    static engine::Routine LoadTexture(ResourceType type, std::string url, SpriteCallback callBack);
    // Hands the texture over; no callback when there was no picture.
    static engine::Routine LoadTexture(ResourceType type, std::string url, TextureCallback callBack);

    static std::shared_ptr<engine::Sprite> MakeSprite(const std::shared_ptr<engine::Texture2D>& texture);
    // Destroys a sprite and its texture when both were made at run time; pictures of the packaged
    // resources and the dynamic-asset placeholder belong to others and are left alone.
    static void FreeRunTimePicture(const std::shared_ptr<engine::Sprite>& sprite);

private:
    // The packaged texture at once, or the fetched plain file; none when missing or unreadable.
    static engine::Routine FetchTexture(ResourceType type, std::string url, std::shared_ptr<engine::Texture2D>* out);
    static bool IsKnown(ResourceType type) {
        return type == ResourceType::Resources || type == ResourceType::StreamingAssets;
    }
    // The streaming-asset sprites (each with its own texture) that the image variant made, by image.
    struct MadeForImage {
        engine::Ref<engine::Image> image;
        std::weak_ptr<engine::Sprite> sprite;
    };
    static inline std::vector<MadeForImage> s_madeForImages;
    // Frees the picture made for the image when it still shows it, and forgets it either way.
    static void FreeWhatWasMadeFor(const engine::Ref<engine::Image>& image);
    static void RememberMadeFor(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Sprite>& sprite);
};
