// The base of the level views: a view loads its list of pictures into its own tables before its
// level starts, marks itself preloaded and tells its listeners; it frees what it loaded when it is
// destroyed. Also the streaming-asset picture helpers that the view and popup bases share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

using StreamingTextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;

// Replaces the renderer's picture by the streaming-asset file (ResManager.streamingAssetPath +
// url) as a centred sprite at 100 pixels per unit. The picture it had is freed when it was made
// at run time, else just taken off. The callback gets the texture, named after the url, or none
// when the file could not be read.
engine::Routine LoadStreamingSpriteAndReplace(std::string url, engine::Ref<engine::SpriteRenderer> target,
                                              StreamingTextureCallback callBack);
// The same for a UI image, which then takes the sprite's native size.
engine::Routine LoadStreamingSpriteAndReplace(std::string url, engine::Ref<engine::Image> target,
                                              StreamingTextureCallback callBack);
// The same for a UI raw image: its current texture is destroyed and the new one shown.
engine::Routine LoadStreamingSpriteAndReplace(std::string url, engine::Ref<engine::RawImage> target,
                                              StreamingTextureCallback callBack);
// Fetches the streaming-asset file and hands its texture (clamped, named after the url) to the
// callback, or none when the file could not be read.
engine::Routine LoadStreamingTexture(std::string url, StreamingTextureCallback callBack);

class BaseView : public engine::Component {
public:
    BasePageManager::SpriteTable loadedSprite;
    BasePageManager::TextureTable loadedTexture2D;
    std::vector<BasePageManager::Asset> preLoadTextures;
    int m_loadIndex = 0;
    int m_loadTotal = 0;
    engine::Callbacks<> OnPreloaded;

    bool isPreloaded() const { return m_IsPreLoaded; }
    // Loads the list; with an empty one the view is preloaded before this returns.
    virtual void StartPreLoad();

    void OnDestroy() override;
    static void Bind(engine::ClassBinder<BaseView>& c);

protected:
    virtual void PreLoadComplete();
    engine::Routine DelayCallBack(float delay, std::function<void()> callBack);
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::SpriteRenderer> target,
                                         StreamingTextureCallback callBack);
    engine::Routine LoadTexture(std::string url, StreamingTextureCallback callBack);

    bool m_IsPreLoaded = false;
};
