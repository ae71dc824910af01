/*
 * Replaces the designer layers' names with those from a JSON settings file. Old names are cleared
 * first, then each entry is checked and applied on its own, so a bad entry is logged and skipped
 * while the good ones stay. Loading returns true only when the file is usable and no entry was
 * refused.
 */
#include "engine/physics/layer_settings.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace engine {

void ForgetDesignerLayers() {
    // An empty name marks a layer as unnamed, which is what ApplyEntry tests for; layers below the
    // first designer layer keep theirs.
    for (int layer = kFirstDesignerLayer; layer < LayerMask::kCount; ++layer) LayerMask::SetLayerName(layer, {});
}

namespace {

// Names one layer from an entry; false (with the error logged) when the entry is unusable.
bool ApplyEntry(const nlohmann::json& entry, const std::string& where, std::set<std::string>& names) {
    // The order matters: indexing a const JSON object by a missing key is undefined, so `contains`
    // must come first.
    if (!entry.is_object() || !entry.contains("layer") || !entry.contains("name") ||
        !entry["layer"].is_number_integer() || !entry["name"].is_string()) {
        Log::Error(where + ": a layer entry is { \"layer\": number, \"name\": text }");
        return false;
    }
    int layer = entry["layer"].get<int>();
    std::string name = entry["name"].get<std::string>();
    if (layer < kFirstDesignerLayer || layer >= LayerMask::kCount) {
        Log::Error(where + ": layer " + std::to_string(layer) + " (\"" + name + "\") is not between " +
                   std::to_string(kFirstDesignerLayer) + " and " + std::to_string(LayerMask::kCount - 1));
        return false;
    }
    const std::string what = where + ": layer " + std::to_string(layer) + " (\"" + name + "\") ";
    if (name.empty()) {
        Log::Error(what + "has no name");
        return false;
    }
    // Relies on the names having been cleared before loading; otherwise loading the same file
    // twice would refuse its entries.
    if (!LayerMask::LayerToName(layer).empty()) {
        Log::Error(what + "is named already, as \"" + LayerMask::LayerToName(layer) + "\"");
        return false;
    }
    // The insert both tests and reserves the name. It comes after the other checks so that a
    // refused entry does not block its name for a later one.
    if (!names.insert(name).second) {
        Log::Error(what + "takes a name another layer has");
        return false;
    }
    LayerMask::SetLayerName(layer, std::move(name));
    return true;
}

}  // namespace

std::filesystem::path LayerSettingsFile(const std::filesystem::path& scenesDir) {
    // "game/Scenes" gives "game/Settings/layers.json"; a trailing separator would make the parent
    // "game/Scenes" itself.
    return scenesDir.parent_path() / "Settings" / "layers.json";
}

bool LoadLayerSettings(const std::filesystem::path& file) {
    // Done before the file is looked at, so a failed load leaves no names from an earlier one.
    ForgetDesignerLayers();
    const std::string where = file.string();
    std::error_code ec;
    // The error code keeps this from throwing; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(file, ec)) {
        Log::Warning(where + ": no layer settings; only the engine's layers have names");
        return false;
    }
    auto text = ReadWholeFile(file);
    if (!text) {
        Log::Error(where + ": the layer settings cannot be read; only the engine's layers have names");
        return false;
    }
    // With exceptions off, malformed text comes back as a discarded value, caught by the next
    // test.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array()) {
        Log::Error(where + ": the layer settings are { \"layers\": [ { \"layer\": 8, \"name\": \"...\" } ] }");
        return false;
    }
    std::set<std::string> names;
    // Starts with the engine's names, so a designer layer cannot take one of them.
    for (int layer = 0; layer < kFirstDesignerLayer; ++layer)
        if (auto n = LayerMask::LayerToName(layer); !n.empty()) names.insert(n);
    bool clean = true;
    // `&=` still calls ApplyEntry after a failure, where `&&` would stop at the first bad entry.
    // An empty list returns true.
    for (const auto& entry : doc["layers"]) clean &= ApplyEntry(entry, where, names);
    return clean;
}

}  // namespace engine
