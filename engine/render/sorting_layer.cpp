/*
 * Holds the ordered table of sorting layers and answers lookups between id, name and drawing
 * value. A layer's value is not stored but worked out from its position relative to the layer with
 * id 0, so replacing the table can change every value while ids stay put. SetLayers guarantees
 * that an id 0 entry exists, and the value lookups depend on it.
 */
#include "engine/render/sorting_layer.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"

namespace engine {

namespace {

std::vector<SortingLayer::Layer>& Table() {
    static std::vector<SortingLayer::Layer> table{{"Default", 0}};
    return table;
}

int IndexOfId(int id) {
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].id == id) return static_cast<int>(i);
    return -1;
}

// For Background, Default, Front the indices 0, 1, 2 give the values -1, 0, 1.
int ValueOfIndex(int index) {
    // "Default" is value 0; layers before it are negative.
    return index - IndexOfId(0);
}

}  // namespace

int SortingLayer::NameToID(std::string_view name) {
    for (const Layer& l : Table())
        if (l.name == name) return l.id;
    Log::Error("Unknown sorting layer '" + std::string(name) + "'");
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    int i = IndexOfId(id);
    return i < 0 ? std::string() : Table()[static_cast<size_t>(i)].name;
}

bool SortingLayer::IsValid(int id) { return IndexOfId(id) >= 0; }

// A renderer whose layer no longer exists sorts along with "Default".
int SortingLayer::GetLayerValueFromID(int id) {
    int i = IndexOfId(id);
    return i < 0 ? 0 : ValueOfIndex(i);
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return ValueOfIndex(static_cast<int>(i));
    return 0;
}

std::vector<SortingLayer::Layer> SortingLayer::layers() { return Table(); }

void SortingLayer::SetLayers(std::vector<Layer> layers) {
    bool hasDefault = false;
    for (auto& l : layers)
        if (l.id == 0) {
            l.name = "Default";
            hasDefault = true;
        }
    // Put at the front, so every layer the caller gave gets a positive value.
    if (!hasDefault) layers.insert(layers.begin(), Layer{"Default", 0});
    Table() = std::move(layers);
}

bool SortingLayer::LoadSettings(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        SetLayers({});
        return true;
    }
    auto text = ReadWholeFile(file);
    auto json = text ? ParseJson(*text, file.string()) : std::nullopt;
    if (!json) return false;
    // The object test comes first because indexing other JSON kinds by key throws. A missing
    // "layers" key reads as null and fails the array test.
    if (!json->is_object() || !(*json)["layers"].is_array()) {
        Log::Error(file.string() + ": sorting layers are { \"layers\": [ { \"name\": ..., \"id\": ... } ] }");
        return false;
    }
    // Gathered apart from the table, so a bad entry halfway through leaves the current layers
    // untouched.
    std::vector<Layer> layers;
    for (const auto& entry : (*json)["layers"]) {
        if (!entry.is_object() || !entry.value("name", Json()).is_string() || !entry.value("id", Json()).is_number_integer()) {
            Log::Error(file.string() + ": a sorting layer needs a name and a whole-number id");
            return false;
        }
        layers.push_back(Layer{entry["name"].get<std::string>(), entry["id"].get<int>()});
    }
    SetLayers(std::move(layers));
    return true;
}

}  // namespace engine
