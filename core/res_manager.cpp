/*
 * Loads pictures in routines and keeps the finished records by key. A request enters at LoadAsset,
 * which answers from the loaded table, waits for a running load of the same key, or enters the
 * record as loading and starts a routine. That routine waits for a free slot, branches by source
 * folder and ends in Succeed or Fail, which take the key out of the loading table before
 * reporting. The routines share both tables and the slot count, so a load that took a slot must
 * give it back exactly once; DisposeAll stops the routines and resets the count instead.
 */
#include "core/res_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"

using namespace engine;

namespace {

const char* const kLoadError = "ResManager>>>>> Load error :";

std::string FileNameOf(const std::string& url) {
    size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

Rect WholeOf(const Texture2D& texture) {
    return Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
}

// A decimal number that fills the whole text (spaces around it allowed).
std::optional<float> ParseNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars ignores the locale and stops at the first character it can't use. "12px"
    // therefore reads as 12 but leaves end short of the text's end and is refused, as are "inf"
    // and "nan", which isfinite catches.
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

// The predicate holds its own share of the request, so the request lives through the wait even if
// the caller drops its pointer.
WaitAwaiter UntilDone(std::shared_ptr<WebRequest> request) {
    return WaitUntil([request] { return request->isDone(); });
}
WaitAwaiter UntilDone(std::shared_ptr<ResourceRequest> request) {
    return WaitUntil([request] { return request->isDone; });
}

// ---- sheets ----

std::optional<ResManager::SpriteTable> ResManager::CutSheet(const std::string& config,
                                                            const std::shared_ptr<Texture2D>& texture,
                                                            SpriteMeshType meshType, std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(config.data(), config.size());
    if (!parsed) {
        why = std::string("the sheet description is not XML (") + parsed.description() + ")";
        return std::nullopt;
    }
    pugi::xml_node atlas = doc.document_element();
    if (std::string_view(atlas.name()) != "TextureAtlas") {
        why = "the sheet description has no TextureAtlas element";
        return std::nullopt;
    }
    const float pictureHeight = static_cast<float>(texture->height());
    ResManager::SpriteTable sprites;
    for (pugi::xml_node entry : atlas.children()) {
        if (entry.type() != pugi::node_element) continue;
        std::string name = entry.attribute("name").value();
        // The table is keyed by the changed name: an entry "ui/star" has to be looked up as
        // "ui_star".
        std::replace(name.begin(), name.end(), '/', '_');
        float v[4];
        const char* keys[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            // pugixml gives empty text for a missing attribute, and ParseNumber refuses that, so
            // one incomplete entry rejects the whole sheet.
            auto number = ParseNumber(entry.attribute(keys[i]).value());
            if (!number) {
                why = "sprite '" + name + "' has no number in \"" + keys[i] + "\"";
                return std::nullopt;
            }
            v[i] = *number;
        }
        // The description measures y from the top, the sprite rectangle from the bottom. In a
        // picture 256 high, an entry with y 10 and height 40 starts at 256 - 10 - 40 = 206.
        Rect rect(v[0], pictureHeight - v[1] - v[3], v[2], v[3]);
        auto sprite = Sprite::Create(texture, rect, {0.5f, 0.5f}, 100, 1, meshType);
        if (!sprite) {
            why = "sprite '" + name + "' could not be cut";
            return std::nullopt;
        }
        sprite->SetName(name);
        // When two entries end up with the same name, the later one replaces the earlier.
        sprites[name] = std::move(sprite);
    }
    return sprites;
}

// ---- records ----

ResManager::Asset::Asset(std::string url_, AssetType type_, AssetPath path_, bool cached_)
    : url(std::move(url_)), type(type_), path(path_), cached(cached_) {}

std::string ResManager::Asset::pathName() const {
    return path == AssetPath::Resources ? "Resources" : "StreamingAssets";
}

void ResManager::Asset::Dispose() {
    // The lock is empty for a record that no shared_ptr owns, such as the temporary ones GetAsset
    // builds for their key, and Dispose then does nothing.
    if (auto self = weak_from_this().lock()) ResManager::Instance().DisposeAsset(self);
}

// ---- the manager ----

ResManager& ResManager::Instance() {
    // Awake is what sets m_instance, so the new component must have run it by the time the next
    // line reads the reference.
    if (!m_instance) GameObject::Create("[ResManager]")->AddComponent<ResManager>();
    return *m_instance;
}

bool ResManager::IsInited() { return static_cast<bool>(m_instance); }

std::string ResManager::streamingAssetPath() { return Application::streamingAssetsPath() + "/"; }

void ResManager::Awake() {
    // A second manager removes its own object and leaves before subscribing to scene loads, so the
    // first one keeps its place and its tables.
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[ResManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
    SceneManager::sceneLoaded().Add(this, [this](Scene, LoadSceneMode mode) { OnSceneLoaded(mode); });
}

void ResManager::OnDestroy() {
    // Records whose loads die with the manager must not stay behind as loading.
    m_LoadingAssets.clear();
    // This drops the table's share without destroying the pictures; a record lives on with whoever
    // still holds it.
    m_LoadedKV.clear();
}

void ResManager::OnSceneLoaded(LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll(false);
}

// Counts records down as their reports come in. Failed loads report too, and null entries are
// counted at once, so neither holds the group back. An empty group produces no report and so calls
// neither callback.
void ResManager::LoadGroup(std::vector<AssetRef> assetGroup, GroupCallback onLoaded, GroupProgress onProgress) {
    auto group = std::make_shared<const std::vector<AssetRef>>(std::move(assetGroup));
    // The count and the list are shared because copies of the report callback outlive this call
    // inside the load routines.
    auto remaining = std::make_shared<size_t>(group->size());
    const float total = static_cast<float>(group->size());
    auto report = [group, remaining, total, onLoaded, onProgress](const AssetRef&) {
        if (*remaining == 0) return;
        --*remaining;
        // With four records, the first report leaves three and gives 1 - 3 / 4 = 0.25. The last
        // gives 1, just before onLoaded.
        if (onProgress) onProgress(*group, 1.0f - static_cast<float>(*remaining) / total);
        if (*remaining == 0 && onLoaded) onLoaded(*group);
    };
    for (const AssetRef& record : *group) {
        if (record) LoadAsset(record, report);
        else report(record);
    }
}

void ResManager::LoadAsset(const AssetRef& record, LoadedCallback onLoaded) {
    if (!record) return;
    std::string key = record->key();
    if (auto loaded = m_LoadedKV.find(key); loaded != m_LoadedKV.end()) {
        Report(loaded->second, onLoaded);
        return;
    }
    if (m_LoadingAssets.contains(key)) {
        // The second request takes no slot; it rides on the load already entered under this key.
        StartRoutine(WaitForLoad(std::move(key), record, std::move(onLoaded)));
        return;
    }
    // Entered now, before a slot is free, so that later requests for the key share this load.
    m_LoadingAssets[key] = record;
    StartRoutine(LoadingAsset(record, std::move(key), std::move(onLoaded)));
}

Routine ResManager::WaitForLoad(std::string key, AssetRef record, LoadedCallback onLoaded) {
    auto settled = [this, key] { return !m_LoadingAssets.contains(key); };
    co_await WaitUntil(settled);
    auto loaded = m_LoadedKV.find(key);
    // A failed load leaves no entry in the loaded table. The waiter then gets its own record back,
    // not the one of the request that ran the load.
    Report(loaded != m_LoadedKV.end() ? loaded->second : record, onLoaded);
}

Routine ResManager::LoadingAsset(AssetRef record, std::string key, LoadedCallback onLoaded) {
    // At least one load runs, whatever the designer set.
    while (m_CurrentCount >= std::max(1, maxLoadingCount)) co_await NextFrame();
    // LoadFromStreaming and LoadFromResources lower this again. A new way out of either must do
    // the same, or the slot stays taken until DisposeAll.
    ++m_CurrentCount;
    if (record->path == AssetPath::StreamingAssets) co_await LoadFromStreaming(record, key, onLoaded);
    else co_await LoadFromResources(record, key, onLoaded);
}

// The result goes through a pointer into the caller's coroutine frame, which stays in place while
// the caller awaits this routine.
Routine ResManager::FetchEither(std::string url, Fetched* out) {
    const std::string full = streamingAssetPath() + url;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With priorityLoadEncrypted set, attempt 0 gives true == true and asks for the ".txt"
        // file, attempt 1 gives false == true and asks for the plain one. With it off, the order
        // is the other way round.
        const bool reversed = (attempt == 0) == priorityLoadEncrypted;
        auto request = WebRequest::Get(reversed ? full + ".txt" : full);
        co_await UntilDone(request);
        // Overwritten on each attempt: a second try that works clears the first error, and if both
        // fail the caller sees the second one.
        out->error = request->error();
        if (out->error.empty()) {
            out->bytes = request->bytes();
            out->reversed = reversed;
            request->Dispose();
            co_return;
        }
        request->Dispose();
    }
}

// Reversed bytes are put back in order before decoding. Both callers turn a null result into a
// failed load.
std::shared_ptr<Texture2D> ResManager::MakeTexture(const Fetched& fetched, bool readonly) {
    if (!fetched.reversed) return Texture2D::Decode(fetched.bytes, !readonly);
    auto texture = std::make_shared<Texture2D>(2, 2);
    if (!texture->LoadImage(ReverseBytes(fetched.bytes), readonly)) return nullptr;
    return texture;
}

Routine ResManager::LoadFromStreaming(AssetRef record, std::string key, LoadedCallback onLoaded) {
    Fetched fetched;
    co_await FetchEither(record->url, &fetched);
    // Lowered before the error check, so this one line serves every way out below. Decoding no
    // longer counts against the limit.
    --m_CurrentCount;
    if (!fetched.error.empty()) {
        Fail(key, record, onLoaded, fetched.error);
        co_return;
    }
    if (record->type == AssetType::Sprites) {
        if (record->url.find(".xml") == std::string::npos) {
            Fail(key, record, onLoaded, kLoadError + record->url);
            co_return;
        }
        // The sheet's picture is fetched outside the limit; the description is used as fetched.
        StartRoutine(LoadingSpritesByXML(std::move(fetched.bytes), record, key, onLoaded));
        co_return;
    }
    auto texture = MakeTexture(fetched, record->textureReadonly);
    if (!texture) {
        Fail(key, record, onLoaded, kLoadError + record->url);
        co_return;
    }
    texture->SetName(FileNameOf(record->url));
    record->texture = texture;
    if (record->type == AssetType::Texture2D) {
        texture->SetWrapMode(record->warpMode);
    } else {
        // A sprite's texture is clamped whatever warpMode says; with repeat, filtering at one edge
        // would blend in the opposite edge.
        texture->SetWrapMode(TextureWrapMode::Clamp);
        record->sprite = Sprite::Create(texture, WholeOf(*texture), {0.5f, 0.5f}, 100, 1, record->meshType);
        record->sprite->SetName(texture->name());
    }
    Succeed(key, record, onLoaded);
}

// The description is taken by value because the routine that fetched it finishes, and its frame
// goes, while this one still waits for the picture.
Routine ResManager::LoadingSpritesByXML(std::string config, AssetRef record, std::string key, LoadedCallback onLoaded) {
    // "ui/stars.xml" becomes "ui/stars.png". The caller has checked that ".xml" occurs, so rfind
    // finds a position.
    const std::string picture = record->url.substr(0, record->url.rfind(".xml")) + ".png";
    Fetched fetched;
    co_await FetchEither(picture, &fetched);
    if (!fetched.error.empty()) {
        Fail(key, record, onLoaded, fetched.error);
        co_return;
    }
    auto texture = MakeTexture(fetched, record->textureReadonly);
    if (!texture) {
        Fail(key, record, onLoaded, kLoadError + picture);
        co_return;
    }
    std::string why;
    auto sprites = CutSheet(config, texture, record->meshType, why);
    if (!sprites) {
        // The texture is not in the record yet, and Fail just drops the record's pointers, so it
        // has to be destroyed here.
        texture->Destroy();
        Fail(key, record, onLoaded, kLoadError + record->url + ": " + why);
        co_return;
    }
    record->texture = texture;
    record->sprites = std::move(*sprites);
    Succeed(key, record, onLoaded);
}

Routine ResManager::LoadFromResources(AssetRef record, std::string key, LoadedCallback onLoaded) {
    if (record->type == AssetType::Sprites) {
        // This load has no wait in it, so the slot is given back in the same step.
        auto all = Resources::LoadAll<engine::Sprite>(record->url);
        --m_CurrentCount;
        if (all.empty()) {
            Fail(key, record, onLoaded, kLoadError + record->url);
            co_return;
        }
        SpriteTable sprites;
        for (auto& sprite : all) sprites[sprite->name()] = sprite;
        record->sprites = std::move(sprites);
        Succeed(key, record, onLoaded);
        co_return;
    }
    const bool wantsSprite = record->type == AssetType::Sprite;
    auto request = wantsSprite ? Resources::LoadAsync<engine::Sprite>(record->url)
                               : Resources::LoadAsync<engine::Texture2D>(record->url);
    co_await UntilDone(request);
    --m_CurrentCount;
    if (!wantsSprite) {
        // A missing packaged texture still counts as loaded, without a picture.
        record->texture = request->As<engine::Texture2D>();
        Succeed(key, record, onLoaded);
        co_return;
    }
    auto sprite = request->As<engine::Sprite>();
    if (!sprite) {
        Fail(key, record, onLoaded, kLoadError + record->url);
        co_return;
    }
    record->sprite = sprite;
    // Kept beside the sprite so that DisposeAsset can unload both.
    record->texture = sprite->texture();
    Succeed(key, record, onLoaded);
}

void ResManager::Succeed(const std::string& key, const AssetRef& record, const LoadedCallback& onLoaded) {
    // The entry goes only if it belongs to this record; one that another record holds under the
    // same key stays.
    if (auto it = m_LoadingAssets.find(key); it != m_LoadingAssets.end() && it->second == record)
        m_LoadingAssets.erase(it);
    // Stored before the report, so a callback that asks for the same key finds it loaded. No wait
    // lies between leaving one table and entering the other, so a waiter can't wake up in between.
    m_LoadedKV[key] = record;
    Report(record, onLoaded);
}

void ResManager::Fail(const std::string& key, const AssetRef& record, const LoadedCallback& onLoaded,
                      const std::string& why) {
    if (debug && !why.empty()) Log::Error(why);
    record->sprite.reset();
    record->texture.reset();
    record->sprites.reset();
    // Done before the report, so that a callback may retry the same url: LoadAsset then starts a
    // new load instead of waiting for this one.
    if (auto it = m_LoadingAssets.find(key); it != m_LoadingAssets.end() && it->second == record)
        m_LoadingAssets.erase(it);
    Report(record, onLoaded);
}

void ResManager::Report(const AssetRef& record, const LoadedCallback& onLoaded) {
    if (onLoaded) Engine::Guard(this, "LoadAsset callback", [&] { onLoaded(record); });
}

ResManager::AssetRef ResManager::GetAsset(const std::string& url, AssetPath path) const {
    // A throwaway record supplies the key. The type is not part of it, so a url is found whichever
    // type it was loaded as, and one url under one path has a single entry.
    auto it = m_LoadedKV.find(Asset(url, AssetType::Sprite, path, false).key());
    return it == m_LoadedKV.end() ? nullptr : it->second;
}

bool ResManager::IsLoading(const std::string& url, AssetPath path) const {
    return m_LoadingAssets.contains(Asset(url, AssetType::Sprite, path, false).key());
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path) {
    // A key that is still loading is not in the loaded table, so its load runs on untouched.
    if (AssetRef record = GetAsset(url, path)) DisposeAsset(record);
}

void ResManager::DisposeAsset(const AssetRef& record) {
    if (!record) return;
    if (record->path == AssetPath::StreamingAssets) {
        // Streamed pictures were built by this manager, which destroys them itself, sprites before
        // the texture they were cut from. Packaged ones are handed back to Resources.
        if (record->sprite) record->sprite->Destroy();
        if (record->sprites)
            for (auto& [name, sprite] : *record->sprites)
                if (sprite) sprite->Destroy();
        if (record->texture) record->texture->Destroy();
    } else {
        // Sheet sprites stay with the packaged resources.
        Resources::UnloadAsset(record->sprite);
        Resources::UnloadAsset(record->texture);
    }
    record->sprites.reset();
    // Only this record: a newer copy loaded under the same key stays.
    if (auto it = m_LoadedKV.find(record->key()); it != m_LoadedKV.end() && it->second == record) m_LoadedKV.erase(it);
}

void ResManager::DisposeAll(bool containCache) {
    StopAllRoutines();
    // Stopped routines can't give back their slots, so the count is reset here. The stop has to
    // come first: a load that ran on would later push the count below zero.
    m_CurrentCount = 0;
    // The table is moved out because DisposeAsset erases from m_LoadedKV, which would otherwise
    // change the map during the loop below.
    auto loaded = std::move(m_LoadedKV);
    m_LoadedKV.clear();
    m_LoadingAssets.clear();
    for (auto& [key, record] : loaded)
        if (containCache || !record->cached) DisposeAsset(record);
}

// Reversing twice gives the input back, so the same call serves both directions.
std::string ResManager::ReverseBytes(const std::string& bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

void ResManager::Bind(ClassBinder<ResManager>& c) {
    c.field("disposeAssetsOnSceneLoad", &ResManager::disposeAssetsOnSceneLoad)
        .field("priorityLoadEncrypted", &ResManager::priorityLoadEncrypted)
        .field("maxLoadingCount", &ResManager::maxLoadingCount)
        .field("debug", &ResManager::debug);
}
