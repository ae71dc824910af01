/*
 * Runs two preloads side by side and joins them with two flags. StartPreLoad starts one routine
 * per picture record through PreloadRecords, and passes the dynamic pictures to
 * DynamicAsset::Init. Each half ends in its own complete method, and the one that finishes second
 * calls PreLoadComplete. LoadRecord does the fetching and fills whichever pair of tables it is
 * given, and DestroyTables later empties such a pair.
 */
#include "core/base_page_manager.h"

#include "core/audio_manager.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"

using namespace engine;

void BasePageManager::Asset::Bind(RecordBinder<Asset>& b) {
    b.field("path", &Asset::path)
        .field("folder", &Asset::folder)
        .field("type", &Asset::type)
        .field("meshType", &Asset::meshType)
        .field("pivot", &Asset::pivot)
        .field("readable", &Asset::readable)
        .field("cache", &Asset::cache)
        .field("warpMode", &Asset::warpMode);
}

void BasePageManager::StartPreLoad() {
    // Records marked cache go to the pair that OnDestroy leaves alone; the others go to the pair
    // it empties.
    auto tablesOf = [](const Asset& record) {
        return record.cache ? Tables{cachedSprite, cachedTexture2D} : Tables{loadedSprite, loadedTexture2D};
    };
    PreloadRecords(*this, preLoadTextures, m_loadIndex, m_loadTotal, tablesOf, [this] { TexturePreloadComplete(); });
    // Only the front entry is tested: when it is gone or its object is inactive, the group is not
    // loaded and this half counts as done at once, so the page still completes.
    if (!dynamicAssets.empty() && dynamicAssets.front() && dynamicAssets.front()->gameObject().activeSelf()) {
        // The group may finish after this page is gone, so the callback holds a Ref and tests it
        // instead of capturing this.
        Ref<BasePageManager> self(this);
        DynamicAsset::Init(
            dynamicAssets, [self] {
                if (self) self->DynamicAssetPreloadComplete();
            },
            [](float) {});
    } else {
        DynamicAssetPreloadComplete();
    }
}

void BasePageManager::PreloadRecords(Component& owner, const std::vector<Asset>& records, int& loadIndex,
                                     int& loadTotal, const std::function<Tables(const Asset&)>& tablesOf,
                                     std::function<void()> complete) {
    if (records.empty()) {
        complete();
        return;
    }
    // The total is set before the first routine starts, because LoadCounted compares its count
    // with it.
    loadTotal = static_cast<int>(records.size());
    // The loop walks a copy, so a change to the caller's list while routines are being started
    // cannot upset the iteration.
    for (const Asset& record : std::vector<Asset>(records))
        owner.StartRoutine(LoadCounted(record, tablesOf(record), loadIndex, loadTotal, complete));
}

// The record and the callback are taken by value because the routine outlives the call that made
// it. The tables and both counters are references, so their owner must outlive the routine.
Routine BasePageManager::LoadCounted(Asset record, Tables tables, int& loadIndex, const int& loadTotal,
                                     std::function<void()> complete) {
    co_await LoadRecord(record, tables.sprites, tables.textures);
    // With three records the index goes 1, 2, 3 and only the third routine goes on to complete.
    // LoadRecord also returns normally after a failed load, so a missing picture still counts and
    // cannot hold the page back.
    if (++loadIndex == loadTotal) {
        co_await Wait(0.1);
        complete();
    } else {
        co_await EndOfFrame();
    }
}

Routine BasePageManager::LoadRecord(Asset record, SpriteTable& sprites, TextureTable& textures) {
    const std::string path = record.path;
    if (record.folder == AssetPath::Resources) {
        if (record.type == AssetType::Sprites) {
            // The texture entry under the bare path marks the sheet as loaded. A sheet without
            // sprites leaves no mark and is looked up again next time.
            if (textures.contains(path)) co_return;
            auto all = Resources::LoadAll<Sprite>(path);
            // A sprite named "c" in sheet "a/b" is stored under "a/b/c", while the sheet's picture
            // stays under "a/b".
            for (auto& sprite : all) sprites[path + "/" + sprite->name()] = sprite;
            if (!all.empty()) textures[path] = all.front()->texture();
            co_return;
        }
        const bool wantsSprite = record.type == AssetType::Sprite;
        // An empty entry left by an earlier miss also counts as present, so a missing picture is
        // not requested twice.
        if (wantsSprite ? sprites.contains(path) : textures.contains(path)) co_return;
        auto request = wantsSprite ? Resources::LoadAsync<Sprite>(path) : Resources::LoadAsync<Texture2D>(path);
        co_await UntilDone(request);
        // A missing picture is kept as an empty entry.
        if (wantsSprite) sprites[path] = request->As<Sprite>();
        else textures[path] = request->As<Texture2D>();
        co_return;
    }

    if (record.type == AssetType::Sprite && sprites.contains(path)) co_return;
    if (record.type == AssetType::Texture2D && textures.contains(path)) co_return;
    auto request = WebRequest::Get(ResManager::streamingAssetPath() + path);
    co_await UntilDone(request);
    if (!request->error().empty()) {
        Log::Error(request->error());
        co_return;
    }
    if (record.type == AssetType::Sprites) {
        request->Dispose();
        co_return;
    }
    auto texture = TextureFromRequest(*request, record.readable);
    request->Dispose();
    if (!texture) co_return;
    texture->SetWrapMode(record.warpMode == Wrap::Repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp);
    texture->SetFilterMode(FilterMode::Bilinear);
    // The texture is stored for a Sprite record too, so a later Texture2D record with the same
    // path finds it and is skipped.
    textures[path] = texture;
    if (record.type == AssetType::Sprite) {
        // The rectangle covers the whole picture, which is what lets DestroyTables recognise this
        // sprite as one it may destroy.
        Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        sprites[path] = Sprite::Create(texture, whole, record.pivot, 100, 0, record.meshType);
    }
}

void BasePageManager::TexturePreloadComplete() {
    m_TexturePreloadComplete = true;
    if (m_DynamicAssetPreloadComplete) PreLoadComplete();
}

void BasePageManager::DynamicAssetPreloadComplete() {
    m_DynamicAssetPreloadComplete = true;
    if (m_TexturePreloadComplete) PreLoadComplete();
}

// An override has to call this version, since it sets what preLoaded() reports and starts the
// music.
void BasePageManager::PreLoadComplete() {
    m_preLoaded = true;
    if (bgMusic) AudioManager::Instance().PlayBgMusic(bgMusic, true);
}

// Call this before StartPreLoad, which reads the records once as it starts the routines.
void BasePageManager::AddPreloadAssets(std::vector<Asset>& list) {
    list.insert(list.end(), preLoadTextures.begin(), preLoadTextures.end());
    preLoadTextures = list;
}

void BasePageManager::DestroyTables(SpriteTable& sprites, TextureTable& textures, bool onlyUnheld) {
    // Held by the table alone (a sprite's own hold on its texture is gone once the sprites are).
    auto mayDestroy = [onlyUnheld](const auto& a) {
        return a && a->resourcePath().empty() && (!onlyUnheld || a.use_count() == 1);
    };
    for (auto& [key, sprite] : sprites) {
        // Sheet frames cover part of their picture and stay.
        if (!mayDestroy(sprite) || !sprite->texture()) continue;
        Rect rect = sprite->rect();
        // A 64 x 64 frame of a 256 x 256 sheet fails this test and is only dropped from the table.
        if (rect.width == sprite->texture()->width() && rect.height == sprite->texture()->height()) sprite->Destroy();
    }
    // The sprites go first: a texture held by its table and one sprite counts 2, and only falls to
    // the 1 that `onlyUnheld` asks for once that sprite is released.
    sprites.clear();
    for (auto& [key, texture] : textures)
        if (mayDestroy(texture)) texture->Destroy();
    textures.clear();
}

void BasePageManager::DestroyLoaded() { DestroyTables(loadedSprite, loadedTexture2D); }

void BasePageManager::DestroyCached() { DestroyTables(cachedSprite, cachedTexture2D); }

void BasePageManager::OnDestroy() { DestroyLoaded(); }

void BasePageManager::Bind(ClassBinder<BasePageManager>& c) {
    c.field("bgMusic", &BasePageManager::bgMusic)
        .field("preLoadTextures", &BasePageManager::preLoadTextures)
        .field("dynamicAssets", &BasePageManager::dynamicAssets);
}
