// Object trees in the JSON data files (scenes and templates), and copies of live objects.
//
// An object:
//   { "name": "Panel", "id": "panel", "tag": "Canvas", "layer": "UI" or 5, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (degrees), "scale": [x, y, z],
//     "rect": { "anchorMin": [..], "anchorMax": [..], "pivot": [..], "anchoredPosition": [..],
//               "sizeDelta": [..] },                       (a rectangle transform, for UI)
//     "components": [ { "type": "Image", "id": "img", "enabled": true, <fields> } ],
//     "children": [ <object>, ... ] }
// A template instance in place of an object:
//   { "template": "Prefabs/Button", <name, id, active, position, rect... as above>,
//     "overrides": [ { "path": "Label", "component": "Text", "fields": { ... },
//                      "active": false, "name": "..." } ],
//     "components": [ added ], "children": [ added ] }
// A scene file: { "objects": [ <object>, ... ] }; a template file: { "root": <object> }.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/codec.h"

namespace engine {

// An object template from the packaged resources ("Name.template.json").
class Template : public Asset {
public:
    Json root;  // the root object
    std::string file;
};

// Builds object trees from JSON. Objects are built inactive; the caller activates them, which runs
// their creation hooks.
class ObjectLoader {
public:
    explicit ObjectLoader(DataReader& reader) : m_reader(reader) {}

    // Builds one object (or template instance) and its subtree under `parent`. With `staged`, the
    // built object is left inactive and its designer flag goes to `activeOut`.
    GameObject* Build(const Json& j, Transform* parent, bool staged = false, bool* activeOut = nullptr);

private:
    GameObject* BuildPlain(const Json& j, Transform* parent, bool staged, bool* activeOut);
    GameObject* BuildInstance(const Json& j, Transform* parent, bool staged, bool* activeOut);
    void ReadCommon(const Json& j, GameObject& go);  // id, tag, layer
    void ReadTransform(const Json& j, GameObject& go);
    void ReadComponents(const Json& j, GameObject& go);
    void ReadChildren(const Json& j, GameObject& go);
    void ReadFields(const Json& fields, Component& c);
    void ApplyOverride(const Json& o, GameObject& instanceRoot);

    // The value under `key` when it is of the kind named; an error when it is of another.
    std::optional<std::string> Text(const Json& j, const char* key);
    std::optional<bool> Flag(const Json& j, const char* key);

    DataReader& m_reader;
    std::vector<std::string> m_templates;  // the templates being built around this one
};

// Creates an object tree at the top of the scene hierarchy, inactive, for the loaders.
GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf);

// Writes a live object tree in the file format (copy mode keeps outside references as handles).
Json WriteObjectTree(GameObject& root, DataWriter& writer);

// Copies an object and its subtree (designer fields are copied; references into the copied subtree
// point to the copies). The copy is placed under `parent`, keeping its world pose when asked.
Ref<GameObject> Instantiate(GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
    requires std::is_base_of_v<Component, T>
Ref<T> Instantiate(T& original, Transform* parent = nullptr, bool worldPositionStays = false);

// Instantiates a template; none (and an error logged) when it cannot be built.
Ref<GameObject> Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false);
Ref<GameObject> Instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr,
                            bool worldPositionStays = false);
// Loads the template at a resource path and instantiates it; logs an error when it is missing.
Ref<GameObject> InstantiateTemplate(std::string_view path, Transform* parent = nullptr, bool worldPositionStays = false);

// Parses JSON text, logging a clear error (file, line, column) on failure.
std::optional<Json> ParseJson(const std::string& text, const std::string& file);

template <class T>
    requires std::is_base_of_v<Component, T>
Ref<T> Instantiate(T& original, Transform* parent, bool worldPositionStays) {
    // The copy's component at the same position of the same object of the subtree.
    GameObject& source = original.gameObject();
    auto comps = source.components();
    size_t index = 0;
    for (; index < comps.size(); ++index)
        if (comps[index] == &original) break;
    Ref<GameObject> copy = Instantiate(source, parent, worldPositionStays);
    if (!copy) return {};
    auto copies = copy->components();
    return index < copies.size() ? Ref<T>(dynamic_cast<T*>(copies[index])) : Ref<T>{};
}

}  // namespace engine
