// Loading and caching of pictures: single sprites, plain textures and sprite sheets, from the
// packaged resources or the streaming-asset folder, at most a few loads at once, kept by key.
// `ResManager` is a persistent singleton on "[ResManager]"; `DynamicAsset` (dynamic_asset.h) puts
// one of its pictures on the object it sits on.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

// Waits until a local request or a packaged-resource load has finished. (Made outside the
// co_await expression: g++ 12 destroys a lambda written inside one twice.)
engine::WaitAwaiter UntilDone(std::shared_ptr<engine::WebRequest> request);
engine::WaitAwaiter UntilDone(std::shared_ptr<engine::ResourceRequest> request);

class ResManager : public engine::Component {
public:
    enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2 };
    enum class AssetPath { StreamingAssets = 0, Resources = 1 };
    using SpriteTable = std::map<std::string, std::shared_ptr<engine::Sprite>>;

    // One picture record, shared by reference between the manager's tables and whoever asked.
    class Asset : public std::enable_shared_from_this<Asset> {
    public:
        Asset() = default;
        Asset(std::string url, AssetType type, AssetPath path, bool cached);

        std::string url;  // below the source folder; streaming-asset urls carry their extension
        AssetType type = AssetType::Sprite;
        AssetPath path = AssetPath::StreamingAssets;
        std::optional<SpriteTable> sprites;  // a sheet's sprites by name
        std::shared_ptr<engine::Sprite> sprite;
        std::shared_ptr<engine::Texture2D> texture;
        engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
        bool textureReadonly = true;
        engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
        bool cached = false;

        // "Resources" or "StreamingAssets"; the key is this followed by the url.
        std::string pathName() const;
        std::string key() const { return pathName() + url; }
        // Releases it through the manager.
        void Dispose();

    private:
        friend class DynamicAsset;
        int m_holders = 0;  // dynamic assets showing it
    };
    using AssetRef = std::shared_ptr<Asset>;
    using LoadedCallback = std::function<void(const AssetRef&)>;
    using GroupCallback = std::function<void(const std::vector<AssetRef>&)>;
    using GroupProgress = std::function<void(const std::vector<AssetRef>&, float)>;

    bool disposeAssetsOnSceneLoad = true;
    bool priorityLoadEncrypted = true;
    int maxLoadingCount = 5;
    bool debug = true;
    int m_CurrentCount = 0;

    // The manager; made on "[ResManager]" (kept across scene loads) when there is none.
    static ResManager& Instance();
    static bool IsInited();
    // The streaming-asset folder followed by "/".
    static std::string streamingAssetPath();

    void LoadGroup(std::vector<AssetRef> assetGroup, GroupCallback onLoaded, GroupProgress onProgress);
    // Reports inside the call when the key is loaded already, with the table's record.
    void LoadAsset(const AssetRef& record, LoadedCallback onLoaded);
    AssetRef GetAsset(const std::string& url, AssetPath path) const;
    void DisposeAsset(const std::string& url, AssetPath path);
    void DisposeAsset(const AssetRef& record);
    // Stops every load and wait without reporting, releases the loaded records (all of them, or
    // only those not cached) and forgets both tables.
    void DisposeAll(bool containCache);
    static std::string ReverseBytes(const std::string& bytes);
    // The sprites that a "TextureAtlas" description cuts from its picture; nothing, with the
    // reason, when the description is malformed. Element y counts down from the picture's top edge.
    static std::optional<SpriteTable> CutSheet(const std::string& config, const std::shared_ptr<engine::Texture2D>& texture,
                                               engine::SpriteMeshType meshType, std::string& why);

    bool IsLoading(const std::string& url, AssetPath path) const;

    void Awake() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<ResManager>& c);

private:
    struct Fetched {
        std::string bytes;
        bool reversed = false;
        std::string error;
    };

    engine::Routine LoadingAsset(AssetRef record, std::string key, LoadedCallback onLoaded);
    engine::Routine LoadFromStreaming(AssetRef record, std::string key, LoadedCallback onLoaded);
    engine::Routine LoadFromResources(AssetRef record, std::string key, LoadedCallback onLoaded);
    engine::Routine LoadingSpritesByXML(std::string config, AssetRef record, std::string key, LoadedCallback onLoaded);
    engine::Routine WaitForLoad(std::string key, AssetRef record, LoadedCallback onLoaded);
    // The reversed ".txt" twin and the plain file, in the order the settings ask for.
    engine::Routine FetchEither(std::string url, Fetched* out);
    static std::shared_ptr<engine::Texture2D> MakeTexture(const Fetched& fetched, bool readonly);

    void Succeed(const std::string& key, const AssetRef& record, const LoadedCallback& onLoaded);
    // A failed load leaves both tables and is reported with the record, emptied.
    void Fail(const std::string& key, const AssetRef& record, const LoadedCallback& onLoaded, const std::string& why);
    void Report(const AssetRef& record, const LoadedCallback& onLoaded);
    void OnSceneLoaded(engine::LoadSceneMode mode);

    static inline engine::Ref<ResManager> m_instance;
    // The one manager's tables, by key; they go with it, loads and all.
    std::map<std::string, AssetRef> m_LoadedKV;
    std::map<std::string, AssetRef> m_LoadingAssets;
};

template <>
struct engine::EnumNames<ResManager::AssetType> {
    static constexpr std::array names{"Sprite", "Texture2D", "Sprites"};
};
template <>
struct engine::EnumNames<ResManager::AssetPath> {
    static constexpr std::array names{"StreamingAssets", "Resources"};
};
