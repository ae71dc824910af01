// `DynamicAsset` puts one of the resource manager's pictures (res_manager.h) on the object it sits
// on (a UI image, a sprite renderer or a material's texture).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/res_manager.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

class DynamicAsset : public engine::Component {
public:
    bool autoLoad = false;
    bool replaceMatTexture = false;
    std::shared_ptr<engine::Material> material;
    std::string nameId = "_MainTex";
    bool restoreOnDisable = false;
    std::shared_ptr<engine::Texture> prevTex;
    engine::Event<> onInited;
    bool cacheAsset = false;
    bool autoDisposeAsset = false;

    const std::string& url() const { return _url; }
    // A new url loads its picture; an empty one removes what is shown.
    void SetUrl(const std::string& value);
    const std::string& frameName() const { return _frameName; }
    void SetFrameName(const std::string& value);
    const ResManager::AssetRef& asset() const { return _asset; }
    void SetAsset(const ResManager::AssetRef& value);

    // The transparent placeholder shown until a picture arrives (2 x 2, kept for the whole run).
    static const std::shared_ptr<engine::Sprite>& transparentSprite();

    // Preloads a list of components as one group: one record per distinct url.
    static void Init(const std::vector<engine::Ref<DynamicAsset>>& dynamicAssets, std::function<void()> onInited,
                     std::function<void(float)> onProgress);
    // A streaming-asset record for the url: a sheet when ".xml" comes after its first character.
    static ResManager::AssetRef CreateAsset(const std::string& url);

    virtual void LoadSprite();
    virtual void ShowSprite();
    virtual void RemoveSprite(bool disposeAsset);

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<DynamicAsset>& c);

private:
    void OnArrived(const ResManager::AssetRef& record);
    void PutSprite(const std::shared_ptr<engine::Sprite>& sprite);
    void RestorePrevTex();

    std::string _url;
    std::string _frameName;
    ResManager::AssetRef _asset;
    engine::Ref<engine::Image> m_Image;  // the image on the same object, taken at creation
};
