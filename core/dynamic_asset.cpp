/*
 * Takes a picture from its url to the screen. LoadSprite asks the resource manager for the record,
 * OnArrived keeps it if the url still matches, and ShowSprite puts it on the image, the renderer
 * or the material. SetAsset keeps a count of holders on each record, so that components showing
 * the same picture can tell who is last and may dispose of it. Init loads many urls as one group
 * first and then runs LoadSprite on every component still alive.
 */
#include "core/dynamic_asset.h"

#include <set>

#include "engine/core/engine.h"
#include "engine/data/bind.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

Rect WholeOf(const Texture2D& texture) {
    return Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
}

}  // namespace

// ---- dynamic assets ----

const std::shared_ptr<Sprite>& DynamicAsset::transparentSprite() {
    // Built on the first call and shared by all components afterwards. The four pixels fill the 2
    // x 2 texture and have zero alpha, so nothing is seen.
    static const std::shared_ptr<Sprite> placeholder = [] {
        auto texture = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
        texture->SetPixels32(std::vector<Color32>(4, Color32{255, 255, 255, 0}));
        texture->Apply(false);
        texture->SetName("transparent");
        return Sprite::Create(texture, WholeOf(*texture), {0, 0}, 100, 0, SpriteMeshType::FullRect);
    }();
    return placeholder;
}

ResManager::AssetRef DynamicAsset::CreateAsset(const std::string& url) {
    auto type = url.find(".xml", 1) != std::string::npos ? ResManager::AssetType::Sprites : ResManager::AssetType::Sprite;
    return std::make_shared<ResManager::Asset>(url, type, ResManager::AssetPath::StreamingAssets, false);
}

void DynamicAsset::Init(const std::vector<Ref<DynamicAsset>>& dynamicAssets, std::function<void()> onInited,
                        std::function<void(float)> onProgress) {
    std::vector<ResManager::AssetRef> group;
    std::set<std::string> seen;
    // The set refuses a url it has already seen: urls "a", "a", "b" give two records, yet all
    // three components are served by the finish step.
    for (const auto& d : dynamicAssets)
        if (d && !d->url().empty() && seen.insert(d->url()).second) group.push_back(CreateAsset(d->url()));
    // The list is captured by value because the group may finish long after the caller's vector is
    // gone; components destroyed meanwhile are skipped.
    auto finish = [dynamicAssets, onInited] {
        for (const auto& d : dynamicAssets)
            if (d) Engine::Guard(d.get(), "LoadSprite", [&] { d->LoadSprite(); });
        if (onInited) onInited();
    };
    // Nothing to load (every url empty) completes at once: a group without records never would.
    if (group.empty()) {
        finish();
        return;
    }
    ResManager::Instance().LoadGroup(
        std::move(group), [finish](const std::vector<ResManager::AssetRef>&) { finish(); },
        [onProgress](const std::vector<ResManager::AssetRef>&, float fraction) {
            if (onProgress) onProgress(fraction);
        });
}

// Setting the same url again does nothing, so it cannot be used to reload. An empty url clears the
// display but passes false, which leaves the current record held.
void DynamicAsset::SetUrl(const std::string& value) {
    if (value == _url) return;
    _url = value;
    if (_url.empty()) RemoveSprite(false);
    else LoadSprite();
}

// No load starts here: the frame is picked from the record already held. If none has arrived yet,
// ShowSprite does nothing and the name is used on arrival. Clearing the name shows the
// placeholder, not the record's own sprite.
void DynamicAsset::SetFrameName(const std::string& value) {
    if (value == _frameName) return;
    _frameName = value;
    if (_frameName.empty()) RemoveSprite(false);
    else ShowSprite();
}

void DynamicAsset::SetAsset(const ResManager::AssetRef& value) {
    // Leaving early for the same record keeps a repeated arrival from counting this component
    // twice. All changes of `_asset` must go through here, or the holder count goes wrong.
    if (value == _asset) return;
    if (_asset) --_asset->m_holders;
    _asset = value;
    if (_asset) ++_asset->m_holders;
}

void DynamicAsset::Awake() {
    m_Image = GetComponent<Image>();
    // A sprite set in the designer is kept; only an image without one gets the placeholder.
    if (m_Image && !m_Image->sprite()) m_Image->SetSprite(transparentSprite());
}

void DynamicAsset::Start() {
    if (autoLoad) LoadSprite();
}

void DynamicAsset::LoadSprite() {
    if (_url.empty()) {
        RemoveSprite(false);
        return;
    }
    Ref<DynamicAsset> self(this);
    auto arrive = [self](const ResManager::AssetRef& record) {
        if (self) self->OnArrived(record);
    };
    ResManager& manager = ResManager::Instance();
    // A record the manager already has is shown within this call, so onInited can fire before
    // LoadSprite or SetUrl returns.
    if (auto loaded = manager.GetAsset(_url, ResManager::AssetPath::StreamingAssets)) arrive(loaded);
    else manager.LoadAsset(CreateAsset(_url), arrive);
}

void DynamicAsset::OnArrived(const ResManager::AssetRef& record) {
    // A picture asked for before the url changed is not shown.
    if (!record || record->url != _url) return;
    SetAsset(record);
    if (cacheAsset) record->cached = true;
    ShowSprite();
    onInited.Invoke();
}

void DynamicAsset::ShowSprite() {
    // Nothing is drawn before a record has arrived or once its texture has been destroyed; what is
    // on show stays.
    if (!_asset || !Alive(_asset->texture)) return;
    if (replaceMatTexture) {
        if (material) material->SetTexture(nameId, _asset->texture);
        return;
    }
    // The record's own sprite is the fallback when no frame name is set or the sheet has no frame
    // of that name.
    std::shared_ptr<Sprite> sprite = _asset->sprite;
    if (_asset->sprites && !_frameName.empty())
        if (auto it = _asset->sprites->find(_frameName); it != _asset->sprites->end()) sprite = it->second;
    PutSprite(sprite);
}

void DynamicAsset::PutSprite(const std::shared_ptr<Sprite>& sprite) {
    if (m_Image) m_Image->SetSprite(sprite);
    else if (auto renderer = GetComponent<SpriteRenderer>()) renderer->SetSprite(sprite);
}

void DynamicAsset::RemoveSprite(bool disposeAsset) {
    // An image goes back to the placeholder; a renderer shows nothing.
    if (!replaceMatTexture) PutSprite(m_Image ? transparentSprite() : nullptr);
    else if (material && restoreOnDisable) material->SetTexture(nameId, prevTex);
    if (disposeAsset && _asset && ResManager::IsInited()) {
        // The local copy keeps the record alive while SetAsset gives up this component's hold,
        // which must come before the test. With two holders, the first to go leaves 1 and the
        // record stays; the second leaves 0 and disposes of it.
        ResManager::AssetRef record = _asset;
        SetAsset(nullptr);
        // A record another dynamic asset still shows is released by the last one.
        if (record->m_holders == 0) ResManager::Instance().DisposeAsset(record);
    }
}

void DynamicAsset::RestorePrevTex() {
    if (replaceMatTexture && restoreOnDisable && material) material->SetTexture(nameId, prevTex);
}

void DynamicAsset::OnDisable() { RestorePrevTex(); }

void DynamicAsset::OnDestroy() {
    if (!cacheAsset && autoDisposeAsset) RemoveSprite(true);
    // Drops the hold when RemoveSprite was not called or did not get that far; otherwise the
    // record is already empty and this does nothing.
    SetAsset(nullptr);
}

void DynamicAsset::Bind(ClassBinder<DynamicAsset>& c) {
    c.field("autoLoad", &DynamicAsset::autoLoad)
        .field("url", &DynamicAsset::_url)
        .field("frameName", &DynamicAsset::_frameName)
        .field("replaceMatTexture", &DynamicAsset::replaceMatTexture)
        .field("material", &DynamicAsset::material)
        .field("nameId", &DynamicAsset::nameId)
        .field("restoreOnDisable", &DynamicAsset::restoreOnDisable)
        .field("prevTex", &DynamicAsset::prevTex)
        .field("onInited", &DynamicAsset::onInited)
        .field("cacheAsset", &DynamicAsset::cacheAsset)
        .field("autoDisposeAsset", &DynamicAsset::autoDisposeAsset)
        .operation("LoadSprite", &DynamicAsset::LoadSprite)
        .operation("ShowSprite", &DynamicAsset::ShowSprite)
        .operation("RemoveSprite", &DynamicAsset::RemoveSprite);
}
