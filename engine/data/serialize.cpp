/*
 * Turns JSON text into object trees and trees back into JSON, and copies live objects by doing
 * both. ParseJson checks and parses the text; ObjectLoader::Build makes an object, plain or from a
 * template, with its components and children, while a DataReader collects ids and references.
 * Roots are built staged, that is inactive, and the caller resolves references before activating
 * them with the flag handed back. WriteObjectTree gives the whole tree ids before writing it, so
 * that references inside it can be written as ids. The Instantiate functions end in
 * BuildAndActivate, which keeps this order.
 */
#include "engine/data/serialize.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace engine {

namespace {
// Counts templates open inside one another, not instances: a hundred siblings made from one
// template still use a single level.
constexpr int kMaxTemplateDepth = 16;
// How deep the values of a data file may nest, and the objects of a tree (templates included):
// far more than any scene needs, and far less than what would run the readers, which recurse, out
// of stack.
constexpr int kMaxJsonDepth = 128;
// Counted along live parents, not brackets. In a single scene file the JSON limit comes first: the
// object at level n opens at bracket depth 2n+1, so 63 levels fit into 128. Only templates, copies
// of live objects or a parent given at run time bring a tree near 100.
constexpr int kMaxObjectDepth = 100;

// These keys share a component's record with its fields, so ReadFields has to step over them
// instead of warning about unknown fields.
bool IsReservedComponentKey(const std::string& key) { return key == "type" || key == "id" || key == "enabled"; }

// "line:column" (both from 1) of a byte of the text.
std::string LineColumn(const std::string& text, size_t byte) {
    // The column counts bytes, so a multi-byte UTF-8 character moves it by more than one. For the
    // text "{\n x" and byte 3 the result is "2:2".
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Where the values first nest deeper than the limit (brackets outside strings), if they do.
std::optional<size_t> TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets inside a string do not count, and an escaped quote does not end the string, so
        // "a\"[" adds no depth.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // 128 open brackets pass; the 129th returns its own position.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == '}' || c == ']') {
            // A stray closer can take this below zero. The parser stops with an error at that
            // closer, so the brackets after it are never built.
            --depth;
        }
    }
    return std::nullopt;
}

// Builds the document as the library's own parser does, but keeps the place and the text of the
// first error instead of throwing (a number too large for a double is one too: the library
// throws another kind of exception for it, without a place).
class DocumentBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    // The false turns off the base's exceptions; errors arrive through parse_error instead.
    explicit DocumentBuilder(Json& root) : json_sax_dom_parser(root, false) {}
    // The library's parser is a template over its handler's type, so this function hides the
    // base's without being virtual. Returning false ends the parse.
    template <class Exception>
    bool parse_error(size_t position, const std::string& /*token*/, const Exception& e) {
        errorAt = position;
        message = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        if (size_t close = message.find("] "); message.starts_with("[") && close != std::string::npos)
            message.erase(0, close + 2);
        if (message.starts_with("parse error"))
            if (size_t colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
        return false;
    }
    size_t errorAt = 0;
    std::string message;
};
}  // namespace

// The depth test comes first, so a document beyond the limit is never built. Any JSON value may
// come back, even a bare number or null, so callers must check for the kind they need.
std::optional<Json> ParseJson(const std::string& text, const std::string& file) {
    if (auto at = TooDeepAt(text)) {
        Log::Error(file + ":" + LineColumn(text, *at) + ": malformed JSON: the values nest more than " +
                   std::to_string(kMaxJsonDepth) + " deep");
        return std::nullopt;
    }
    Json document;
    DocumentBuilder builder(document);
    if (!Json::sax_parse(text, &builder)) {
        Log::Error(file + ":" + LineColumn(text, builder.errorAt) + ": malformed JSON: " + builder.message);
        return std::nullopt;
    }
    return document;
}

// Wires up an object with only its transform, which becomes its first component. The engine takes
// ownership through AdoptObject, so the returned reference owns nothing. An object with activeSelf
// true below an inactive parent stays inactive in the hierarchy, which is how whole staged trees
// are held back by their root.
GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf) {
    Engine& e = Engine::Current();
    GameObject& go = e.AdoptObject(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->m_gameObject = &go;
    t->m_transform = t.get();
    t->m_class = rect ? &ClassOf<RectTransform>() : &ClassOf<Transform>();
    t->m_awoken = true;
    // The raw pointer is taken before the move; from the next line on m_components owns the
    // transform.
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
    int depth = 0;
    // The count follows live parents, so levels added by enclosing templates and by a parent given
    // to Instantiate are included. A parent with 99 ancestors gives depth 100, which is refused.
    for (Transform* t = parent; t; t = t->parent()) ++depth;
    if (depth >= kMaxObjectDepth) {
        m_reader.Error("the objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
        return nullptr;
    }
    try {
        return j.contains("template") ? BuildInstance(j, parent, staged, activeOut) : BuildPlain(j, parent, staged, activeOut);
    } catch (const std::exception& e) {
        // What the typed reads above do not foresee still ends only this object.
        m_reader.Error(e.what());
        return nullptr;
    }
}

// An absent key is no error and gives nothing. A value of another kind is reported under the key's
// place and then treated as absent, so callers can put their default in value_or.
std::optional<std::string> ObjectLoader::Text(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    DataReader::Place p(m_reader, std::string(".") + key);
    m_reader.Error("expected a text, found " + std::string(it->type_name()));
    return std::nullopt;
}

// Works as Text does, for booleans: 1 or "true" is reported and the caller's default applies.
std::optional<bool> ObjectLoader::Flag(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_boolean()) return it->get<bool>();
    DataReader::Place p(m_reader, std::string(".") + key);
    m_reader.Error("expected true or false, found " + std::string(it->type_name()));
    return std::nullopt;
}

GameObject* ObjectLoader::BuildPlain(const Json& j, Transform* parent, bool staged, bool* activeOut) {
    auto nameIt = j.find("name");
    bool named = nameIt != j.end() && nameIt->is_string();
    std::string name = named ? nameIt->get<std::string>() : std::string("GameObject");
    DataReader::Place place(m_reader, name);
    if (!named) Text(j, "name");  // a name of another kind is an error here
    // Either a "rect" record or "ui": true asks for a RectTransform; the second gives one with its
    // default layout.
    bool rect = j.contains("rect") || Flag(j, "ui").value_or(false);
    bool active = Flag(j, "active").value_or(true);
    // A staged object starts inactive whatever the data says. Its wanted state goes out through
    // activeOut, for the caller to apply once references are resolved.
    GameObject& go = CreateStagedObject(name, parent, rect, !staged && active);
    if (!parent) m_reader.AddTopLevel(go);
    if (staged && activeOut) *activeOut = active;
    ReadCommon(j, go);
    ReadTransform(j, go);
    ReadComponents(j, go);
    ReadChildren(j, go);
    return &go;
}

// Builds the template's tree with an inner loader, then lays the instance's data over it with the
// outer reader. Later steps win: first the template, then the instance's own settings, then its
// overrides, and at the end extra components and children.
GameObject* ObjectLoader::BuildInstance(const Json& j, Transform* parent, bool staged, bool* activeOut) {
    std::string path = j["template"].is_string() ? j["template"].get<std::string>() : std::string();
    DataReader::Place place(m_reader, "template " + path);
    // m_templates is the chain of templates being built. If A holds B and B holds A, the second A
    // is found in [A, B] and refused. Siblings from one template do not clash, since each inner
    // loader extends its own copy of the chain.
    if (std::find(m_templates.begin(), m_templates.end(), path) != m_templates.end()) {
        m_reader.Error("the template '" + path + "' contains itself");
        return nullptr;
    }
    if (m_templates.size() >= static_cast<size_t>(kMaxTemplateDepth)) {
        m_reader.Error("templates nest more than " + std::to_string(kMaxTemplateDepth) + " deep");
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
    ObjectLoader innerLoader(inner);
    innerLoader.m_templates = m_templates;
    innerLoader.m_templates.push_back(path);
    bool innerActive = true;
    // Staged even when the instance is not, so the template's root stays inactive while its
    // references are still open.
    GameObject* go = innerLoader.Build(tpl->root, parent, true, &innerActive);
    if (!go) return nullptr;
    // Comes before the instance's settings are read, so that the template's own references are
    // settled first and cannot replace a value set by an override.
    inner.ResolveAll();
    if (!parent) m_reader.AddTopLevel(*go);
    // The instance's settings override the template's.
    if (auto name = Text(j, "name")) go->SetName(*name);
    // The instance's flag wins and the template's is the fallback: a template with "active": false
    // stays inactive unless the instance says true.
    bool active = Flag(j, "active").value_or(innerActive);
    if (staged) {
        if (activeOut) *activeOut = active;
    } else {
        go->SetActive(active);
    }
    ReadCommon(j, *go);
    ReadTransform(j, *go);
    // Applied before the instance's extra components and children are added, so a path or
    // component type here is looked up in what the template made.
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

void ObjectLoader::ReadCommon(const Json& j, GameObject& go) {
    // For a template instance this registers the id with the outer reader, while the id the
    // template itself gave this object stays in the inner one. The two cannot collide.
    if (auto id = Text(j, "id")) m_reader.Define(*id, go);
    if (auto tag = Text(j, "tag")) go.SetTag(*tag);
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // The range is tested on 64 bits before narrowing; cast first, 4294967296 would turn into
        // layer 0.
        if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < LayerMask::kCount) {
            go.SetLayer(static_cast<int>(l.get<int64_t>()));
        } else if (l.is_string() && LayerMask::NameToLayer(l.get<std::string>()) >= 0) {
            go.SetLayer(LayerMask::NameToLayer(l.get<std::string>()));
        } else {
            DataReader::Place p(m_reader, ".layer");
            m_reader.Error("unknown layer " + l.dump());
        }
    }
}

void ObjectLoader::ReadTransform(const Json& j, GameObject& go) {
    Transform& t = go.transform();
    // An absent key leaves the transform as it is. Instances and overrides depend on this, since
    // they name only what they change.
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
    // An override or instance may give a "rect" to an object that was built with a plain
    // transform, so one is made sure of here. The code below works on rt, no longer on t.
    RectTransform& rt = go.EnsureRectTransform();
    auto readVec2 = [&](const char* key, auto apply) {
        if (!r.contains(key)) return;
        DataReader::Place p2(m_reader, std::string(".") + key);
        Vec2 v;
        // Reads two floats straight into x and y, which must therefore lie next to each other in
        // Vec2. A value that cannot be read changes nothing.
        if (detail::ReadFloats(r[key], &v.x, 2, m_reader)) apply(v);
    };
    readVec2("anchorMin", [&](Vec2 v) { rt.SetAnchorMin(v); });
    readVec2("anchorMax", [&](Vec2 v) { rt.SetAnchorMax(v); });
    readVec2("pivot", [&](Vec2 v) { rt.SetPivot(v); });
    readVec2("sizeDelta", [&](Vec2 v) { rt.SetSizeDelta(v); });
    readVec2("anchoredPosition", [&](Vec2 v) { rt.SetAnchoredPosition(v); });
    // A misspelt key only warns; the known ones beside it have already been applied.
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
        DataReader::FieldScope scope(m_reader, c, key);
        // Caught for each field, so one bad value costs only that field. Left to Build's handler,
        // it would end the whole object.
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
        // Messages then carry a place such as "components[2](Mover)"; the brackets stay empty when
        // the type is missing or not a text.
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
        // A null result skips this entry alone, as an unknown type does; the rest of the list is
        // still read.
        Component* c = go.AddComponent(*cls);
        if (!c) continue;
        // Enabled state and id are set before the fields, so the id is already defined when this
        // component's own fields are read.
        if (auto enabled = Flag(cj, "enabled")) c->SetEnabled(*enabled);
        if (auto id = Text(cj, "id")) m_reader.Define(*id, *c);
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
    // The result is ignored on purpose: a child that fails has reported its error, and its
    // siblings are still built.
    for (size_t i = 0; i < list.size(); ++i) Build(list[i], &go.transform());
}

void ObjectLoader::ApplyOverride(const Json& o, GameObject& root) {
    if (!o.is_object()) {
        m_reader.Error("an override is a record");
        return;
    }
    // Without this check the fallback to "" below would pick the root, and the override would
    // change the wrong object.
    if (o.contains("path") && !o["path"].is_string()) {
        Text(o, "path");  // the error; which object is meant is not known
        return;
    }
    std::string path = Text(o, "path").value_or("");
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!t) {
        m_reader.Error("the template has no object at '" + path + "'");
        return;
    }
    GameObject& target = t->gameObject();
    if (auto name = Text(o, "name")) target.SetName(*name);
    // The root is left out because BuildInstance has already settled its active state from the
    // instance's own flag; a staged root must also stay inactive here.
    if (auto active = Flag(o, "active"); active && &target != &root) target.SetActive(*active);
    if (auto tag = Text(o, "tag")) target.SetTag(*tag);
    ReadTransform(o, target);
    if (auto id = Text(o, "id")) m_reader.Define(*id, target);
    if (o.contains("component")) {
        std::string type = Text(o, "component").value_or("");
        // The object's name, tag and transform are already applied by now, so a missing component
        // loses only the component part of the override.
        const ClassInfo* cls = Registry::Get().Find(type);
        Component* c = cls ? target.GetComponent(*cls) : nullptr;
        if (!c) {
            m_reader.Error("no component '" + type + "' at '" + path + "'");
            return;
        }
        if (auto enabled = Flag(o, "enabled")) c->SetEnabled(*enabled);
        // A separate key, because "id" in the same record names the object.
        if (auto id = Text(o, "componentId")) m_reader.Define(*id, *c);
        if (o.contains("fields")) {
            if (o["fields"].is_object()) ReadFields(o["fields"], *c);
            else m_reader.Error("\"fields\" is a record");
        }
    }
}

// ---- writing ----

namespace {

// Two passes over one tree: AssignIds must finish before Write starts, since a field may refer to
// an object that is written later.
struct TreeWriter {
    DataWriter& w;
    std::unordered_map<const Object*, std::string> ids;

    void AssignIds(GameObject& go) {
        // The map's size makes the number, so ids are unique across the tree. A root gets "o0",
        // its transform shares that id but takes a map entry, so the next component is "c2" and,
        // if that is the last one, the first child is "o3".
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
        // Tag, layer and enabled are written only when they differ from the default; the active
        // flag is written each time.
        if (go.tag() != "Untagged") j["tag"] = go.tag();
        if (go.layer() != 0) j["layer"] = go.layer();
        j["active"] = go.activeSelf();
        Transform& t = go.transform();
        Vec3 p = t.localPosition(), r = t.localEulerAngles(), s = t.localScale();
        j["position"] = Json::array({p.x, p.y, p.z});
        j["rotation"] = Json::array({r.x, r.y, r.z});
        j["scale"] = Json::array({s.x, s.y, s.z});
        // The presence of "rect" is also what makes BuildPlain create a RectTransform when the
        // tree is read back.
        if (RectTransform* rt = t.AsRect()) {
            auto v2 = [](Vec2 v) { return Json::array({v.x, v.y}); };
            j["rect"] = {{"anchorMin", v2(rt->anchorMin())},   {"anchorMax", v2(rt->anchorMax())},
                         {"pivot", v2(rt->pivot())},           {"sizeDelta", v2(rt->sizeDelta())},
                         {"anchoredPosition", v2(rt->anchoredPosition())}};
        }
        Json comps = Json::array();
        for (Component* c : go.components()) {
            // The transform is already covered by the position, rotation, scale and rect above;
            // listed here too, it would be added as a second component.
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
    // The function set below refers to the local tw, so the writer's earlier one has to be put
    // back before returning.
    auto previous = writer.localId;
    // An object of this tree is named by its id, such as "#o0"; for one outside it the answer is
    // nothing, and the writer decides what to do.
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

// The shared end of the Instantiate functions: build inactive, resolve references, attach to the
// parent, and only then activate, so the new objects become active in their final place. Gives an
// empty Ref when the root cannot be built. The asset list is only borrowed and must outlive the
// call.
Ref<GameObject> BuildAndActivate(const Json& root, const std::string& file, Transform* parent, bool worldPositionStays,
                                 const std::vector<std::shared_ptr<Asset>>* assets) {
    DataReader reader(file);
    reader.assets = assets;
    ObjectLoader loader(reader);
    bool active = true;
    // To keep the world pose, the tree is built at the top, where local and world values agree,
    // and SetParent moves it below the parent afterwards. Otherwise it is built in place and its
    // values are local to the parent.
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
        // A file that is there but could not be read has said why.
        if (!Resources::Current().FindFile(path, {".template.json"})) Log::Error("Template not found: " + std::string(path));
        return {};
    }
    return Instantiate(*t, parent, worldPositionStays);
}

// Copies a live object by writing its tree to JSON and building that again. References inside the
// tree lead to the new objects, because they are written as ids of the tree. A destroyed original
// gives an empty Ref.
Ref<GameObject> Instantiate(GameObject& original, Transform* parent, bool worldPositionStays) {
    if (original.IsDestroyed()) return {};
    DataWriter writer;
    writer.copyMode = true;
    Json j = WriteObjectTree(original, writer);
    // Only the root is renamed: "Crate" becomes "Crate(Clone)", and a copy of that
    // "Crate(Clone)(Clone)".
    j["name"] = original.name() + "(Clone)";
    // In the remaining case, a parent without worldPositionStays, the written local pose is kept
    // and applies relative to the new parent.
    if (!parent || worldPositionStays) {
        // Built at the top, the copy takes the original's world pose.
        Transform& t = original.transform();
        Vec3 p = t.position(), r = t.eulerAngles(), s = t.lossyScale();
        j["position"] = Json::array({p.x, p.y, p.z});
        j["rotation"] = Json::array({r.x, r.y, r.z});
        j["scale"] = Json::array({s.x, s.y, s.z});
        // ReadTransform applies "rect" after "position", so a kept anchoredPosition would move the
        // copy away from the world position just written.
        if (j.contains("rect")) j["rect"].erase("anchoredPosition");
    }
    // The writer's asset list goes along to the reader; it lives in this function, so it lasts
    // until the build is done.
    return BuildAndActivate(j, "copy of " + original.name(), parent, worldPositionStays || !parent, &writer.assets);
}

}  // namespace engine
