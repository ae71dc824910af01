/*
 * Finds files by game path and turns them into loaded assets. Rescan indexes the resource roots by
 * lower-case key; LoadAsset takes the loader of the asked type, FindFile chooses an index entry
 * with a fitting extension, and LoadFile returns the cached object or runs the loader. Streaming
 * files are not indexed: FindStreamingFile looks on the disk at each call, and WebRequest reaches
 * it through ResolveLocalFile. The asynchronous calls queue their work with Engine::Post and
 * report through the object they return.
 */
#include "engine/data/resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "UI/button_common.wav" -> key "UI/button_common", extension ".wav"; the extension starts at the
// first dot of the file name so that "Loading.template.json" has the key "Loading".
std::pair<std::string, std::string> SplitKey(const std::string& relative) {
    size_t slash = relative.rfind('/');
    // The search for the dot starts after the last slash, so the folder in "v1.2/readme" gives no
    // extension; a name that starts with a dot, such as ".hidden", has none either.
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = relative.find('.', nameStart);
    if (dot == std::string::npos || dot == nameStart) return {relative, ""};
    return {relative.substr(0, dot), relative.substr(dot)};
}

bool HasExtension(const std::vector<std::string>& extensions, const std::string& ext) {
    std::string lower = Lower(ext);
    return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return Lower(e) == lower; });
}

}  // namespace

// Both paths are resolved through links and "..", then compared part by part, so /data/res2 is not
// inside /data/res although the text begins alike. The folder itself counts as inside, a path that
// cannot be resolved as outside.
bool IsInsideFolder(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    fs::path r = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return ri == r.end();
}

std::unordered_map<std::type_index, AssetLoader>& AssetLoaders::Table() {
    static std::unordered_map<std::type_index, AssetLoader> table;
    return table;
}

const AssetLoader* AssetLoaders::Find(std::type_index type) {
    auto& t = Table();
    auto it = t.find(type);
    return it == t.end() ? nullptr : &it->second;
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string rather than nullopt: inserting nothing sets failbit on
    // ss, which is not tested.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

// Works on the text alone, without the disk: "/UI//./a" becomes "UI/a", while a ".." part refuses
// the whole path, even in "a/../b". An empty path gives an empty string.
std::optional<std::string> NormalizeRelativePath(std::string_view path) {
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::string out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(i, slash - i);
        i = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

Resources::Resources(std::vector<fs::path> resourceRoots, std::vector<fs::path> streamingRoots)
    : m_resourceRoots(std::move(resourceRoots)), m_streamingRoots(std::move(streamingRoots)) {
    Rescan();
}

Resources& Resources::Current() { return Of(Engine::Current()); }

Resources& Resources::Of(Engine& engine) { return engine.RequireService<Resources>(); }

void Resources::Rescan() {
    m_index.clear();
    for (const fs::path& root : m_resourceRoots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            // Comes before the regular-file test, which follows links and would accept one that
            // leads outside.
            if (it->is_symlink(ec) && !IsInsideFolder(it->path(), root)) {
                it.disable_recursion_pending();  // what a link leads to outside the folder is not the game's
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            std::string rel = fs::relative(it->path(), root, ec).generic_string();
            if (ec) continue;
            auto [key, ext] = SplitKey(rel);
            // The lower-case key serves the search; the entry keeps the original spelling so that
            // FindFile can prefer an exact match.
            m_index.emplace(Lower(key), IndexEntry{key, ext, it->path()});
        }
    }
}

std::optional<ResourceFile> Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) const {
    auto norm = NormalizeRelativePath(path);
    if (!norm) return std::nullopt;
    auto [begin, end] = m_index.equal_range(Lower(*norm));
    const IndexEntry* best = nullptr;
    for (auto it = begin; it != end; ++it) {
        if (!HasExtension(extensions, it->second.extension)) continue;
        // An exact spelling wins at once, even over an earlier entry that differs in case;
        // otherwise the first fitting entry is taken. Both results carry the asked spelling, not
        // the file's.
        if (it->second.key == *norm) return ResourceFile{*norm, it->second.extension, it->second.file};
        if (!best) best = &it->second;
    }
    if (best) return ResourceFile{*norm, best->extension, best->file};
    return std::nullopt;
}

std::vector<ResourceFile> Resources::FindFilesBelow(std::string_view folder, const std::vector<std::string>& extensions) const {
    std::vector<ResourceFile> out;
    auto norm = NormalizeRelativePath(folder);
    if (!norm) return out;
    std::string prefix = Lower(*norm);
    // The slash keeps "ui2/x" out of a search for "ui". An empty folder leaves the prefix empty,
    // which matches the whole index. The index is sorted, so the matches lie together from
    // lower_bound on.
    if (!prefix.empty()) prefix += '/';
    for (auto it = m_index.lower_bound(prefix); it != m_index.end() && it->first.starts_with(prefix); ++it)
        if (HasExtension(extensions, it->second.extension))
            out.push_back(ResourceFile{it->second.key, it->second.extension, it->second.file});
    return out;
}

std::shared_ptr<Asset> Resources::LoadFile(std::type_index type, const AssetLoader& loader, const ResourceFile& rf) {
    // The type is part of the key, so one file loaded as two types is cached twice. Two spellings
    // of a path share one entry, which keeps the resource path of the first load.
    auto key = std::make_pair(type, rf.file.string());
    auto it = m_cache.find(key);
    if (it != m_cache.end() && !it->second->IsDestroyed()) return it->second;
    std::shared_ptr<Asset> asset;
    try {
        asset = loader.load(rf);
    } catch (const std::exception& e) {
        Log::Error("Failed to load resource '" + rf.path + "' (" + rf.file.string() + "): " + e.what());
    }
    // A failure is not cached, so the next request tries the file again.
    if (!asset) return nullptr;
    asset->SetResourcePath(rf.path);
    if (asset->name().empty()) {
        size_t slash = rf.path.rfind('/');
        asset->SetName(slash == std::string::npos ? rf.path : rf.path.substr(slash + 1));
    }
    m_cache[key] = asset;
    return asset;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, std::string_view path) {
    const AssetLoader* loader = AssetLoaders::Find(type);
    if (!loader) {
        Log::Error("No loader for resources of this type (asked for '" + std::string(path) + "')");
        return nullptr;
    }
    auto rf = FindFile(path, loader->extensions);
    if (!rf) return nullptr;
    return LoadFile(type, *loader, *rf);
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAssets(std::type_index type, std::string_view path) {
    std::vector<std::shared_ptr<Asset>> out;
    const AssetLoader* loader = AssetLoaders::Find(type);
    if (!loader) return out;
    auto fromFile = [&](const ResourceFile& rf) {
        if (loader->loadAll) {
            try {
                for (auto& a : loader->loadAll(rf))
                    if (a) out.push_back(a);
            } catch (const std::exception& e) {
                Log::Error("Failed to load resource '" + rf.path + "': " + e.what());
            }
        } else if (auto a = LoadFile(type, *loader, rf)) {
            out.push_back(a);
        }
    };
    // A fitting file hides a folder of the same name: the folder is searched only when no file is
    // found.
    if (auto rf = FindFile(path, loader->extensions)) fromFile(*rf);
    else
        for (const ResourceFile& f : FindFilesBelow(path, loader->extensions)) fromFile(f);
    return out;
}

std::shared_ptr<ResourceRequest> Resources::LoadAssetAsync(std::type_index type, std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    // The path is copied because the view may no longer be valid when the posted call runs. The
    // request also completes when nothing was loaded, with a null asset.
    std::string p(path);
    Engine::Current().Post([this, request, type, p] {
        request->asset = LoadAsset(type, p);
        request->Complete();
    });
    return request;
}

// Drops only the cache's reference: other holders keep the asset, and the next load runs the
// loader again.
void Resources::UnloadAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    auto& cache = Current().m_cache;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second == asset ? cache.erase(it) : std::next(it);
}

size_t Resources::UnloadUnused() {
    size_t n = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A count of 1 means that the cache is the last owner. This is a single pass: an asset
        // visited while another one still held it stays until a later call.
        if (it->second.use_count() == 1) {
            it = m_cache.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    if (n > 0) ReturnFreedMemory();
    return n;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto op = std::make_shared<AsyncOperation>();
    Engine::Current().Post([op] {
        Current().UnloadUnused();
        op->Complete();
    });
    return op;
}

std::string Resources::streamingAssetsPath() const {
    if (m_streamingRoots.empty()) return "StreamingAssets";
    return m_streamingRoots.front().generic_string();
}

std::optional<fs::path> Resources::FindStreamingFile(std::string_view relative) const {
    auto rel = NormalizeRelativePath(relative);
    if (!rel) return std::nullopt;
    for (const fs::path& root : m_streamingRoots) {
        fs::path f = root / *rel;
        std::error_code ec;
        // The first root that has the file wins. is_regular_file follows links, so the folder
        // check refuses a link that leads out of the root.
        if (fs::is_regular_file(f, ec) && IsInsideFolder(f, root)) return f;
    }
    return std::nullopt;
}

std::optional<fs::path> Resources::ResolveLocalFile(std::string_view pathOrUrl) const {
    std::string_view p = pathOrUrl;
    if (p.starts_with("file://")) p.remove_prefix(7);
    // A path below the streaming-asset folder, or a relative one, is looked for in every
    // streaming root; any other must lie inside a readable root.
    std::string base = streamingAssetsPath();
    // With the base "/game/sa", "/game/sa/x.txt" is cut to "/x.txt", whose leading slash
    // NormalizeRelativePath drops; "/game/sa2/x.txt" fails the test of the next character.
    if (p.starts_with(base) && (p.size() == base.size() || p[base.size()] == '/'))
        return FindStreamingFile(p.substr(base.size()));
    if (fs::path(std::string(p)).is_relative()) return FindStreamingFile(p);
    fs::path f{std::string(p)};
    std::error_code ec;
    if (!fs::is_regular_file(f, ec)) return std::nullopt;
    for (const auto* roots : {&m_streamingRoots, &m_extraReadableRoots})
        for (const fs::path& root : *roots)
            if (IsInsideFolder(f, root)) return f;
    return std::nullopt;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    auto request = std::make_shared<WebRequest>();
    request->m_url = std::move(url);
    Engine::Current().Post([request] { request->Perform(); });
    return request;
}

void WebRequest::Perform() {
    if (m_done) return;
    // Set before the outcome is known, so a failed request is done as well and m_error tells the
    // two apart.
    m_done = true;
    // No network is used: the URL is resolved to a local file, and a path outside the readable
    // roots gets the same 404 text as a missing file.
    auto file = Resources::Current().ResolveLocalFile(m_url);
    if (!file) {
        m_error = "HTTP/1.1 404 Not Found: " + m_url;
        return;
    }
    auto data = ReadWholeFile(*file);
    if (!data) {
        m_error = "Cannot read file: " + m_url;
        return;
    }
    m_data = std::move(*data);
}

}  // namespace engine
