// The base of every scene's page manager: when the page starts it preloads the pictures its
// designer listed into tables shared by the whole game, and hands its dynamic pictures to the
// resource manager as one group; once both are done the page is preloaded and its music starts.
// The per-record load is shared with the popup and view bases, which pass tables of their own.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/dynamic_asset.h"
#include "core/res_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

class BasePageManager : public engine::Component {
public:
    enum class AssetPath { StreamingAssets = 0, Resources = 1 };
    enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2 };
    enum class Wrap { Clamp = 0, Repeat = 1 };

    // One picture to preload, edited in the designer. `path` is also its key in the tables; a
    // packaged sheet stores each sprite under path + "/" + its name and its picture under path.
    struct Asset {
        std::string path;
        AssetPath folder = AssetPath::StreamingAssets;
        AssetType type = AssetType::Sprite;
        engine::SpriteMeshType meshType = engine::SpriteMeshType::FullRect;
        engine::Vec2 pivot{0.5f, 0.5f};
        bool readable = false;
        bool cache = false;
        Wrap warpMode = Wrap::Clamp;
        static void Bind(engine::RecordBinder<Asset>& b);
    };
    using SpriteTable = std::map<std::string, std::shared_ptr<engine::Sprite>>;
    using TextureTable = std::map<std::string, std::shared_ptr<engine::Texture2D>>;

    std::shared_ptr<engine::AudioClip> bgMusic;
    std::vector<Asset> preLoadTextures;
    std::vector<engine::Ref<DynamicAsset>> dynamicAssets;
    int m_loadIndex = 0;
    int m_loadTotal = 0;

    // Shared by every page: the loaded pair lives until a page manager is destroyed, the cached
    // pair and the shared data for the whole run.
    static inline SpriteTable loadedSprite;
    static inline TextureTable loadedTexture2D;
    static inline SpriteTable cachedSprite;
    static inline TextureTable cachedTexture2D;
    static inline std::map<std::string, std::any> sharedData;

    virtual void StartPreLoad();
    virtual void TexturePreloadComplete();
    virtual void DynamicAssetPreloadComplete();
    virtual void PreLoadComplete();
    virtual void displayPreLoadTextures() {}
    bool preLoaded() const { return m_preLoaded; }
    // The page's records become those of `list` followed by its own (the list is extended).
    void AddPreloadAssets(std::vector<Asset>& list);
    static void DestroyLoaded();
    static void DestroyCached();

    // Loads one record into a pair of tables (skipped when they hold it already); a routine to
    // co_await. Failures are logged and store nothing.
    static engine::Routine LoadRecord(Asset record, SpriteTable& sprites, TextureTable& textures);
    // A pair of tables of the owner of a preload (or of the whole game).
    struct Tables {
        SpriteTable& sprites;
        TextureTable& textures;
    };
    // The preload of a list, shared with the view and popup bases: one routine on `owner` per record
    // loads it into the tables `tablesOf` picks and counts it (`loadIndex` of `loadTotal`, members of
    // the owner); 0.1 s after the last load `complete` runs. An empty list completes at once.
    static void PreloadRecords(engine::Component& owner, const std::vector<Asset>& records, int& loadIndex,
                               int& loadTotal, const std::function<Tables(const Asset&)>& tablesOf,
                               std::function<void()> complete);
    // Destroys the whole-picture sprites and the textures of a pair of tables, then empties them.
    // Pictures of the packaged resources are never destroyed: they belong to the resources. With
    // `onlyUnheld`, a picture that something besides the tables still holds is only forgotten.
    static void DestroyTables(SpriteTable& sprites, TextureTable& textures, bool onlyUnheld = false);

    void OnDestroy() override;
    static void Bind(engine::ClassBinder<BasePageManager>& c);

protected:
    bool m_preLoaded = false;
    bool m_TexturePreloadComplete = false;
    bool m_DynamicAssetPreloadComplete = false;

private:
    static engine::Routine LoadCounted(Asset record, Tables tables, int& loadIndex, const int& loadTotal,
                                       std::function<void()> complete);
};

template <>
struct engine::EnumNames<BasePageManager::AssetPath> {
    static constexpr std::array names{"StreamingAssets", "Resources"};
};
template <>
struct engine::EnumNames<BasePageManager::AssetType> {
    static constexpr std::array names{"Sprite", "Texture2D", "Sprites"};
};
template <>
struct engine::EnumNames<BasePageManager::Wrap> {
    static constexpr std::array names{"Clamp", "Repeat"};
};
