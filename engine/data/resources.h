// The packaged resources (loaded by path without extension, cached, unloaded when unused) and the
// streaming-asset folder (read through a local request). Paths never leave their folders.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/service.h"
#include "engine/data/asset.h"

namespace engine {

class Engine;

// A load that finishes on a later frame; routines poll `isDone` once a frame.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    std::vector<std::function<void()>> completed;
    void Complete() {
        isDone = true;
        progress = 1;
        auto callbacks = std::move(completed);
        for (auto& cb : callbacks) cb();
    }
};

struct ResourceRequest : AsyncOperation {
    std::shared_ptr<Asset> asset;
    template <class A>
    std::shared_ptr<A> As() const {
        return std::dynamic_pointer_cast<A>(asset);
    }
};

// One resource file found for a path.
struct ResourceFile {
    std::string path;                 // resource path without extension, as asked
    std::string extension;            // ".png", ".template.json", ...
    std::filesystem::path file;       // on disk
};

// How one asset type is made from a file. Registered once per type, process-wide.
struct AssetLoader {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<Asset>(const ResourceFile&)> load;
    // Optional: every sub-asset of a file (the sprites of a sheet). Default: the one asset.
    std::function<std::vector<std::shared_ptr<Asset>>(const ResourceFile&)> loadAll;
};

class AssetLoaders {
public:
    template <class A>
    static void Register(AssetLoader loader) {
        Table()[std::type_index(typeid(A))] = std::move(loader);
    }
    static const AssetLoader* Find(std::type_index type);

private:
    static std::unordered_map<std::type_index, AssetLoader>& Table();
};

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Joins a relative path below a root, refusing anything that would leave it (absolute paths,
// "..", backslashes, empty segments are dropped). Nothing when the path is unsafe.
std::optional<std::string> NormalizeRelativePath(std::string_view path);

// Whether a file, once every link on its way is followed, lies inside the folder.
bool IsInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

class Resources : public Service {
public:
    Resources(std::vector<std::filesystem::path> resourceRoots, std::vector<std::filesystem::path> streamingRoots);

    // ---- game-facing, on the current engine ----
    template <class A>
    static std::shared_ptr<A> Load(std::string_view path) {
        return std::dynamic_pointer_cast<A>(Current().LoadAsset(std::type_index(typeid(A)), path));
    }
    // Every asset of the type at a path: the sub-assets of a file, or every file below a folder.
    template <class A>
    static std::vector<std::shared_ptr<A>> LoadAll(std::string_view path) {
        std::vector<std::shared_ptr<A>> out;
        for (auto& a : Current().LoadAllAssets(std::type_index(typeid(A)), path))
            if (auto cast = std::dynamic_pointer_cast<A>(a)) out.push_back(std::move(cast));
        return out;
    }
    // Finishes at the start of the next frame.
    template <class A>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return Current().LoadAssetAsync(std::type_index(typeid(A)), path);
    }
    // Forgets a loaded asset; holders keep what they have.
    static void UnloadAsset(const std::shared_ptr<Asset>& asset);
    // Forgets every cached asset that nothing else holds.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

    // ---- engine side ----
    static Resources& Current();
    static Resources& Of(Engine& engine);
    std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path);
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type, std::string_view path);
    std::shared_ptr<ResourceRequest> LoadAssetAsync(std::type_index type, std::string_view path);
    size_t UnloadUnused();
    size_t CachedCount() const { return m_cache.size(); }

    // The file for a resource path with one of the extensions, preferring the first root and an
    // exact letter case.
    std::optional<ResourceFile> FindFile(std::string_view path, const std::vector<std::string>& extensions) const;
    // Every resource path below a folder (recursively) that has one of the extensions.
    std::vector<ResourceFile> FindFilesBelow(std::string_view folder, const std::vector<std::string>& extensions) const;
    // Scans the roots again (after files were generated).
    void Rescan();

    const std::vector<std::filesystem::path>& resourceRoots() const { return m_resourceRoots; }
    const std::vector<std::filesystem::path>& streamingRoots() const { return m_streamingRoots; }
    // The streaming-asset folder as the game sees it (without a trailing separator).
    std::string streamingAssetsPath() const;
    // The file behind a streaming-asset path or a path below one of the allowed roots (streaming
    // roots and extra roots such as the data folder), or nothing when it is outside or missing.
    std::optional<std::filesystem::path> ResolveLocalFile(std::string_view pathOrUrl) const;
    void AddReadableRoot(std::filesystem::path root) { m_extraReadableRoots.push_back(std::move(root)); }

private:
    struct IndexEntry {
        std::string key;  // as on disk, without extension
        std::string extension;
        std::filesystem::path file;
    };
    std::shared_ptr<Asset> LoadFile(std::type_index type, const AssetLoader& loader, const ResourceFile& rf);
    std::optional<std::filesystem::path> FindStreamingFile(std::string_view relative) const;

    std::vector<std::filesystem::path> m_resourceRoots;
    std::vector<std::filesystem::path> m_streamingRoots;
    std::vector<std::filesystem::path> m_extraReadableRoots;
    std::multimap<std::string, IndexEntry> m_index;  // by lower-case key, roots in order
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> m_cache;
};

// A local request for a file of the streaming-asset folder (or of the data folder), by path or
// "file://" address. It reads the file at the start of the next frame.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_done; }
    // Empty when the file was read.
    const std::string& error() const { return m_error; }
    const std::string& text() const { return m_data; }
    const std::string& bytes() const { return m_data; }
    void Dispose() { m_data.clear(); m_data.shrink_to_fit(); }

    // Performs the read now (the engine does this on the next frame).
    void Perform();

private:
    std::string m_url;
    bool m_done = false;
    std::string m_error;
    std::string m_data;
};

}  // namespace engine
