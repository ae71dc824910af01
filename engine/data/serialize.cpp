#include "engine/data/serialize.h"

#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace engine {

namespace {
constexpr int kMaxTemplateDepth = 16;

bool IsReservedComponentKey(const std::string& key) { return key == "type" || key == "id" || key == "enabled"; }
}  // namespace

std::optional<Json> ParseJson(const std::string& text, const std::string& file) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        size_t line = 1, col = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        size_t colon = what.rfind(": ");
        Log::Error(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                   ": malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
        return std::nullopt;
    }
}

GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf) {
    Engine& e = Engine::Current();
    GameObject& go = e.AdoptObject(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->m_gameObject = &go;
    t->m_transform = t.get();
    t->m_class = rect ? &ClassOf<RectTransform>() : &ClassOf<Transform>();
    t->m_awoken = true;
    go.m_transform = t.get();
    go.m_components.push_back(std::move(t));
    go.m_activeSelf = activeSelf;
    go.m_activeInHierarchy = activeSelf && (!parent || parent->gameObject().activeInHierarchy());
    if (parent) {
        go.m_transform->m_parent = parent;
        parent->m_children.push_back(go.m_transform);
    } else {
        e.AddRoot(go);
    }
    return go;
}

// ---- reading ----

GameObject* ObjectLoader::Build(const Json& j, Transform* parent, bool staged, bool* activeOut) {
    if (!j.is_object()) {
        m_reader.Error("expected an object, found " + std::string(j.type_name()));
        return nullptr;
    }
    if (j.contains("template")) return BuildInstance(j, parent, staged, activeOut);
    return BuildPlain(j, parent, staged, activeOut);
}

GameObject* ObjectLoader::BuildPlain(const Json& j, Transform* parent, bool staged, bool* activeOut) {
    std::string name = j.value("name", std::string("GameObject"));
    DataReader::Place place(m_reader, name);
    bool rect = j.contains("rect") || j.value("ui", false);
    GameObject& go = CreateStagedObject(name, parent, rect, !staged && j.value("active", true));
    if (!parent) m_reader.AddTopLevel(go);
    ReadCommon(j, go, staged, activeOut);
    ReadTransform(j, go);
    ReadComponents(j, go);
    ReadChildren(j, go);
    return &go;
}

GameObject* ObjectLoader::BuildInstance(const Json& j, Transform* parent, bool staged, bool* activeOut) {
    std::string path = j["template"].is_string() ? j["template"].get<std::string>() : std::string();
    DataReader::Place place(m_reader, "template " + path);
    if (m_depth >= kMaxTemplateDepth) {
        m_reader.Error("templates nest too deeply (a template that contains itself?)");
        return nullptr;
    }
    auto t = Resources::Current().LoadAsset(std::type_index(typeid(Template)), path);
    auto tpl = std::dynamic_pointer_cast<Template>(t);
    if (!tpl) {
        m_reader.Error("missing template '" + path + "'");
        return nullptr;
    }
    // The template's own ids and references live in a reader of their own.
    DataReader inner(tpl->file);
    ObjectLoader innerLoader(inner, m_depth + 1);
    bool innerActive = true;
    GameObject* go = innerLoader.Build(tpl->root, parent, true, &innerActive);
    if (!go) return nullptr;
    inner.ResolveAll();
    if (!parent) m_reader.AddTopLevel(*go);
    // The instance's settings override the template's.
    if (j.contains("name") && j["name"].is_string()) go->SetName(j["name"].get<std::string>());
    bool active = j.value("active", innerActive);
    if (staged) {
        if (activeOut) *activeOut = active;
    } else {
        go->SetActive(active);
    }
    if (j.contains("id") && j["id"].is_string()) m_reader.Define(j["id"].get<std::string>(), *go);
    if (j.contains("tag") && j["tag"].is_string()) go->SetTag(j["tag"].get<std::string>());
    if (j.contains("layer")) {
        Json common = Json::object();
        common["layer"] = j["layer"];
        bool dummy;
        ReadCommon(common, *go, true, &dummy);
    }
    ReadTransform(j, *go);
    if (j.contains("overrides")) {
        const Json& list = j["overrides"];
        if (!list.is_array()) m_reader.Error("\"overrides\" is a list");
        else
            for (size_t i = 0; i < list.size(); ++i) {
                DataReader::Place p(m_reader, "overrides[" + std::to_string(i) + "]");
                ApplyOverride(list[i], *go);
            }
    }
    ReadComponents(j, *go);
    ReadChildren(j, *go);
    return go;
}

void ObjectLoader::ReadCommon(const Json& j, GameObject& go, bool staged, bool* activeOut) {
    if (staged && activeOut) *activeOut = j.value("active", true);
    if (j.contains("id")) {
        if (j["id"].is_string()) m_reader.Define(j["id"].get<std::string>(), go);
        else m_reader.Error("\"id\" is a text");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) go.SetTag(j["tag"].get<std::string>());
        else m_reader.Error("\"tag\" is a text");
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < LayerMask::kCount) {
            go.SetLayer(l.get<int>());
        } else if (l.is_string() && LayerMask::NameToLayer(l.get<std::string>()) >= 0) {
            go.SetLayer(LayerMask::NameToLayer(l.get<std::string>()));
        } else {
            m_reader.Error("unknown layer " + l.dump());
        }
    }
}

void ObjectLoader::ReadTransform(const Json& j, GameObject& go) {
    Transform& t = go.transform();
    auto readVec3 = [&](const char* key, auto apply) {
        if (!j.contains(key)) return;
        DataReader::Place p(m_reader, std::string(".") + key);
        Vec3 v;
        FieldCodec<Vec3>::Read(j[key], v, m_reader);
        apply(v);
    };
    readVec3("position", [&](Vec3 v) { t.SetLocalPosition(v); });
    readVec3("rotation", [&](Vec3 v) { t.SetLocalEulerAngles(v); });
    readVec3("scale", [&](Vec3 v) { t.SetLocalScale(v); });
    if (!j.contains("rect")) return;
    const Json& r = j["rect"];
    DataReader::Place p(m_reader, ".rect");
    if (!r.is_object()) {
        m_reader.Error("\"rect\" is a record");
        return;
    }
    RectTransform& rt = go.EnsureRectTransform();
    auto readVec2 = [&](const char* key, auto apply) {
        if (!r.contains(key)) return;
        DataReader::Place p2(m_reader, std::string(".") + key);
        Vec2 v;
        if (detail::ReadFloats(r[key], &v.x, 2, m_reader)) apply(v);
    };
    readVec2("anchorMin", [&](Vec2 v) { rt.SetAnchorMin(v); });
    readVec2("anchorMax", [&](Vec2 v) { rt.SetAnchorMax(v); });
    readVec2("pivot", [&](Vec2 v) { rt.SetPivot(v); });
    readVec2("sizeDelta", [&](Vec2 v) { rt.SetSizeDelta(v); });
    readVec2("anchoredPosition", [&](Vec2 v) { rt.SetAnchoredPosition(v); });
    for (auto& [key, value] : r.items())
        if (key != "anchorMin" && key != "anchorMax" && key != "pivot" && key != "sizeDelta" &&
            key != "anchoredPosition")
            m_reader.Warning("unknown rect field '" + key + "'");
}

void ObjectLoader::ReadFields(const Json& fields, Component& c) {
    const ClassInfo& cls = c.classInfo();
    for (auto& [key, value] : fields.items()) {
        if (IsReservedComponentKey(key)) continue;
        const FieldInfo* f = cls.FindField(key);
        if (!f) {
            m_reader.Warning("unknown field '" + key + "' of " + cls.name());
            continue;
        }
        DataReader::Place p(m_reader, "." + key);
        try {
            CodecsOf(*f).read(c, value, m_reader);
        } catch (const std::exception& e) {
            m_reader.Error(e.what());
        }
    }
}

void ObjectLoader::ReadComponents(const Json& j, GameObject& go) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) {
        m_reader.Error("\"components\" is a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        std::string type = cj.is_object() && cj.contains("type") && cj["type"].is_string() ? cj["type"].get<std::string>() : "";
        DataReader::Place p(m_reader, "components[" + std::to_string(i) + "](" + type + ")");
        if (type.empty()) {
            m_reader.Error("a component needs a \"type\"");
            continue;
        }
        const ClassInfo* cls = Registry::Get().Find(type);
        if (!cls) {
            m_reader.Error("unknown component type '" + type + "'");
            continue;
        }
        Component* c = go.AddComponent(*cls);
        if (!c) continue;
        if (cj.contains("enabled")) c->SetEnabled(cj["enabled"].is_boolean() ? cj["enabled"].get<bool>() : true);
        if (cj.contains("id") && cj["id"].is_string()) m_reader.Define(cj["id"].get<std::string>(), *c);
        ReadFields(cj, *c);
    }
}

void ObjectLoader::ReadChildren(const Json& j, GameObject& go) {
    if (!j.contains("children")) return;
    const Json& list = j["children"];
    if (!list.is_array()) {
        m_reader.Error("\"children\" is a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) Build(list[i], &go.transform());
}

void ObjectLoader::ApplyOverride(const Json& o, GameObject& root) {
    if (!o.is_object()) {
        m_reader.Error("an override is a record");
        return;
    }
    std::string path = o.value("path", std::string());
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!t) {
        m_reader.Error("the template has no object at '" + path + "'");
        return;
    }
    GameObject& target = t->gameObject();
    if (o.contains("name") && o["name"].is_string()) target.SetName(o["name"].get<std::string>());
    if (o.contains("active") && o["active"].is_boolean() && &target != &root) target.SetActive(o["active"].get<bool>());
    if (o.contains("tag") && o["tag"].is_string()) target.SetTag(o["tag"].get<std::string>());
    ReadTransform(o, target);
    if (o.contains("id") && o["id"].is_string()) m_reader.Define(o["id"].get<std::string>(), target);
    if (o.contains("component")) {
        std::string type = o["component"].is_string() ? o["component"].get<std::string>() : "";
        const ClassInfo* cls = Registry::Get().Find(type);
        Component* c = cls ? target.GetComponent(*cls) : nullptr;
        if (!c) {
            m_reader.Error("no component '" + type + "' at '" + path + "'");
            return;
        }
        if (o.contains("enabled") && o["enabled"].is_boolean()) c->SetEnabled(o["enabled"].get<bool>());
        if (o.contains("componentId") && o["componentId"].is_string()) m_reader.Define(o["componentId"].get<std::string>(), *c);
        if (o.contains("fields")) {
            if (o["fields"].is_object()) ReadFields(o["fields"], *c);
            else m_reader.Error("\"fields\" is a record");
        }
    }
}

// ---- writing ----

namespace {

struct TreeWriter {
    DataWriter& w;
    std::unordered_map<const Object*, std::string> ids;

    void AssignIds(GameObject& go) {
        ids[&go] = "o" + std::to_string(ids.size());
        // The transform is written with its object; a reference to it names the object.
        for (Component* c : go.components())
            ids[c] = c == &go.transform() ? ids[&go] : "c" + std::to_string(ids.size());
        for (Transform* child : go.transform().children()) AssignIds(child->gameObject());
    }

    Json Write(GameObject& go) {
        Json j = Json::object();
        j["name"] = go.name();
        j["id"] = ids[&go];
        if (go.tag() != "Untagged") j["tag"] = go.tag();
        if (go.layer() != 0) j["layer"] = go.layer();
        j["active"] = go.activeSelf();
        Transform& t = go.transform();
        Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
        j["position"] = Json::array({p.x, p.y, p.z});
        j["rotation"] = Json::array({r.x, r.y, r.z});
        j["scale"] = Json::array({s.x, s.y, s.z});
        if (RectTransform* rt = t.AsRect()) {
            auto v2 = [](Vec2 v) { return Json::array({v.x, v.y}); };
            j["rect"] = {{"anchorMin", v2(rt->anchorMin())},   {"anchorMax", v2(rt->anchorMax())},
                         {"pivot", v2(rt->pivot())},           {"sizeDelta", v2(rt->sizeDelta())},
                         {"anchoredPosition", v2(rt->anchoredPosition())}};
        }
        Json comps = Json::array();
        for (Component* c : go.components()) {
            if (c == &t) continue;
            Json cj = Json::object();
            cj["type"] = c->classInfo().name();
            cj["id"] = ids[c];
            if (!c->enabled()) cj["enabled"] = false;
            for (const FieldInfo* f : c->classInfo().AllFields()) CodecsOf(*f).write(*c, cj[f->name], w);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        Json kids = Json::array();
        for (Transform* child : t.children()) kids.push_back(Write(child->gameObject()));
        if (!kids.empty()) j["children"] = std::move(kids);
        return j;
    }
};

}  // namespace

Json WriteObjectTree(GameObject& root, DataWriter& writer) {
    TreeWriter tw{writer, {}};
    tw.AssignIds(root);
    auto previous = writer.localId;
    writer.localId = [&tw](const Object* o) -> std::optional<std::string> {
        auto it = tw.ids.find(o);
        if (it == tw.ids.end()) return std::nullopt;
        return "#" + it->second;
    };
    Json j = tw.Write(root);
    writer.localId = previous;
    return j;
}

// ---- instantiation ----

namespace {

Ref<GameObject> BuildAndActivate(const Json& root, const std::string& file, Transform* parent, bool worldPositionStays,
                                 const std::vector<std::shared_ptr<Asset>>* assets) {
    DataReader reader(file);
    reader.assets = assets;
    ObjectLoader loader(reader);
    bool active = true;
    Transform* buildParent = worldPositionStays ? nullptr : parent;
    GameObject* go = loader.Build(root, buildParent, true, &active);
    if (!go) return {};
    reader.ResolveAll();
    if (worldPositionStays && parent) go->transform().SetParent(parent, true);
    go->SetActive(active);
    return Ref<GameObject>(go);
}

}  // namespace

Ref<GameObject> Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    return BuildAndActivate(t.root, t.file, parent, worldPositionStays, nullptr);
}

Ref<GameObject> Instantiate(const std::shared_ptr<Template>& t, Transform* parent, bool worldPositionStays) {
    if (!t) {
        Log::Error("Instantiate: the template is missing");
        return {};
    }
    return Instantiate(*t, parent, worldPositionStays);
}

Ref<GameObject> InstantiateTemplate(std::string_view path, Transform* parent, bool worldPositionStays) {
    auto t = Resources::Load<Template>(path);
    if (!t) {
        Log::Error("Template not found: " + std::string(path));
        return {};
    }
    return Instantiate(*t, parent, worldPositionStays);
}

Ref<GameObject> Instantiate(GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.IsDestroyed()) return {};
    DataWriter writer;
    writer.copyMode = true;
    Json j = WriteObjectTree(original, writer);
    j["name"] = original.name() + "(Clone)";
    if (!parent || worldPositionStays) {
        // Built at the top, the copy takes the original's world pose.
        Transform& t = original.transform();
        Vec3 p = t.position(), r = t.eulerAngles(), s = t.lossyScale();
        j["position"] = Json::array({p.x, p.y, p.z});
        j["rotation"] = Json::array({r.x, r.y, r.z});
        j["scale"] = Json::array({s.x, s.y, s.z});
        if (j.contains("rect")) j["rect"].erase("anchoredPosition");
    }
    return BuildAndActivate(j, "copy of " + original.name(), parent, worldPositionStays || !parent, &writer.assets);
}

}  // namespace engine
