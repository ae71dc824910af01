/*
 * Turns JSON values from data files, or from copies of live objects, into references, assets,
 * colours and designer-wired calls, and turns those back into JSON. A reader keeps a path of
 * segments naming where it is, and error messages and deferred references both depend on it.
 * References met inside a component's field are queued with their place and filled in by
 * ResolveAll, which must run after the objects have been created and their ids and top-level
 * objects registered. The writer's side produces the handle, index and path forms that the
 * reader's side accepts.
 */
#include "engine/data/codec.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace engine {

// ---- DataReader ----

DataReader::DataReader(std::string file) : m_file(std::move(file)) {}

// Segments are joined with '/' except before one that starts with '[', '.' or '(', which attaches
// directly. So "Root", "Child", ".items", "[2]" gives "Root/Child.items[2]".
std::string DataReader::WhereText() const {
    std::string w;
    for (const std::string& s : m_path) {
        if (!w.empty() && s[0] != '[' && s[0] != '.' && s[0] != '(') w += '/';
        w += s;
    }
    return w;
}

// Nothing is thrown: the error is counted and logged and control returns, so the caller must leave
// its value in a usable state and carry on. Warnings do not touch the count.
void DataReader::Error(std::string_view message) {
    ++m_errors;
    Log::Error(m_file + ": " + WhereText() + ": " + std::string(message));
}

void DataReader::Warning(std::string_view message) {
    Log::Warning(m_file + ": " + WhereText() + ": " + std::string(message));
}

// An empty id registers nothing. On a duplicate the error is reported and the later object takes
// over the id.
void DataReader::Define(const std::string& id, Object& object) {
    if (id.empty()) return;
    if (m_ids.contains(id)) Error("the id '" + id + "' is used twice");
    m_ids[id] = Ref<Object>(&object);
}

Object* DataReader::Lookup(std::string_view id) const {
    auto it = m_ids.find(std::string(id));
    return it == m_ids.end() ? nullptr : it->second.get();
}

// The outer field's state is saved so that scopes can nest. m_place is declared before the saved
// members and so is built first, which means the field's own segment is already on the path when
// the body runs.
DataReader::FieldScope::FieldScope(DataReader& r, Component& owner, const std::string& field)
    : m_reader(r), m_place(r, "." + field), m_savedOwner(r.m_owner), m_savedField(std::move(r.m_field)),
      m_savedDepth(r.m_fieldDepth) {
    r.m_owner = Ref<Component>(&owner);
    r.m_field = field;
    // Marks where the places inside the field begin. With the path "Root", ".items" the depth is
    // 2, so a later "[3]" is the first step within the field.
    r.m_fieldDepth = r.m_path.size();
    // What an earlier read of this field left to resolve is replaced by this read.
    std::erase_if(r.m_pending, [&](const Pending& p) { return p.owner == r.m_owner && p.field == field; });
}

DataReader::FieldScope::~FieldScope() {
    // The body runs before m_place is destroyed, so the outer field's state is back before this
    // field's segment leaves the path.
    m_reader.m_owner = m_savedOwner;
    m_reader.m_field = std::move(m_savedField);
    m_reader.m_fieldDepth = m_savedDepth;
}

void DataReader::Defer(const Json& value, Assign assign) {
    if (!m_owner) {
        Error("a reference is read only in a component's field");
        return;
    }
    // Only the segments below the field are kept, since they are what finds the slot again. The
    // Place objects of the value must therefore still be alive when Defer is called. The full path
    // is stored as text as well, because it will have been unwound by the time the reference is
    // resolved.
    std::vector<std::string> steps(m_path.begin() + static_cast<std::ptrdiff_t>(m_fieldDepth), m_path.end());
    m_pending.push_back(Pending{value, std::move(assign), WhereText(), m_owner, m_field, std::move(steps)});
}

Object* DataReader::ResolveNow(const Json& value) {
    // A null reference is a valid value and gives no error. The failures below also return null,
    // but report first.
    if (value.is_null()) return nullptr;
    if (value.is_object() && value.contains("$h")) {
        // A handle to a live object, written by a copy of objects (Instantiate of an object).
        const Json& h = value["$h"];
        if (!assets) {
            Error("an object handle ({\"$h\": ...}) is only for copies of objects; a reference is \"#id\" or \"/Path\"");
            return nullptr;
        }
        // Both halves are range-checked as 64-bit numbers before they are narrowed, so an
        // oversized index or generation is refused instead of wrapping round to another object's
        // handle.
        if (!h.is_array() || h.size() != 2 || !h[0].is_number_unsigned() || !h[1].is_number_unsigned() ||
            h[0].get<uint64_t>() > UINT32_MAX || h[1].get<uint64_t>() > UINT32_MAX) {
            Error("a malformed object handle " + value.dump());
            return nullptr;
        }
        return ObjectTable::Resolve(ObjectId{h[0].get<uint32_t>(), h[1].get<uint32_t>()});
    }
    if (!value.is_string()) {
        Error("expected a reference (\"#id\" or \"/Path\"), found " + std::string(value.type_name()));
        return nullptr;
    }
    std::string text = value.get<std::string>();
    if (text.starts_with("#")) {
        std::string_view rest(text);
        rest.remove_prefix(1);
        // For "#door/Hinge/Pin" the slash is at 4 in rest, so the id is "door" and "Hinge/Pin" is
        // searched below it. Without a slash, npos makes substr take the whole rest as the id.
        size_t slash = rest.find('/');
        Object* base = Lookup(rest.substr(0, slash));
        if (!base) {
            Error("no object or component with the id '" + std::string(rest.substr(0, slash)) + "'");
            return nullptr;
        }
        if (slash == std::string_view::npos) return base;
        GameObject* go = dynamic_cast<GameObject*>(base);
        // An id may also name a component; the child path then starts from the object that holds
        // it.
        if (!go)
            if (auto* c = dynamic_cast<Component*>(base)) go = &c->gameObject();
        Transform* t = go ? go->transform().Find(rest.substr(slash + 1)) : nullptr;
        if (!t) {
            Error("no object at '" + text + "'");
            return nullptr;
        }
        return &t->gameObject();
    }
    if (text.starts_with("/")) {
        std::string_view path(text);
        path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // Top-level names may repeat. A bare "/Root" takes the first match, while "/Root/Child"
        // goes on to the next "Root" if the first has no such child.
        for (auto& top : m_topLevel) {
            if (!top || top->name() != first) continue;
            if (slash == std::string_view::npos) return top.get();
            if (Transform* t = top->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        Error("no object at '" + text + "'");
        return nullptr;
    }
    Error("a reference starts with '#' or '/': '" + text + "'");
    return nullptr;
}

void DataReader::ResolveAll() {
    // The queue is moved out first, so anything deferred while this loop runs goes into the
    // emptied member and does not disturb the iteration.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (Pending& p : pending) {
        // The reference is found again through its component and its place in the field; gone
        // when the component is, or when the field no longer has that place.
        Component* owner = p.owner.get();
        const FieldInfo* field = owner ? owner->classInfo().FindField(p.field) : nullptr;
        if (!field) continue;
        std::vector<std::string> saved = std::move(m_path);
        // The place recorded at read time becomes the only segment, so errors from ResolveNow name
        // where the reference was written.
        m_path = {p.where};
        // The callback runs only if the place still exists, so a reference whose place is gone is
        // not looked up. A failed lookup still assigns, with null.
        bool found = CodecsOf(*field).visit(*owner, p.steps, [&](void* slot) { p.assign(slot, ResolveNow(p.value)); });
        // (A codec of its own that reads references must name their places as the lists and
        // records do, and detail::VisitSlot must know its type.)
        if (!found) Error("the place of this reference in the field is not found");
        m_path = std::move(saved);
    }
}

std::shared_ptr<Asset> DataReader::LoadAsset(const Json& value, std::type_index type) {
    // The index form counts only when a list of assets was supplied; otherwise the object falls
    // through to the "expected a resource path" error.
    if (value.is_object() && value.contains("$a") && assets) {
        const Json& a = value["$a"];
        if (!a.is_number_unsigned() || a.get<uint64_t>() >= assets->size()) {
            Error("a malformed asset handle " + value.dump());
            return nullptr;
        }
        return (*assets)[a.get<size_t>()];
    }
    if (!value.is_string()) {
        Error("expected a resource path, found " + std::string(value.type_name()));
        return nullptr;
    }
    std::string path = value.get<std::string>();
    // An empty path means no asset and is not an error.
    if (path.empty()) return nullptr;
    auto asset = Resources::Current().LoadAsset(type, path);
    if (!asset) Error("missing resource '" + path + "'");
    return asset;
}

// ---- DataWriter ----

Json DataWriter::WriteRef(const Object* object) {
    if (!object || object->IsDestroyed()) return nullptr;
    // The local id is tried before the handle, so a reference between objects written together is
    // kept by id and not tied to the original object. With no id and outside copy mode, the
    // reference becomes null.
    if (localId)
        if (auto id = localId(object)) return *id;
    if (copyMode) return Json{{"$h", Json::array({object->id().index, object->id().generation})}};
    return nullptr;
}

Json DataWriter::WriteAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset) return nullptr;
    if (copyMode || asset->resourcePath().empty()) {
        // The index points into this writer's list, so the reader must be given the same list in
        // the same order. An asset without a resource path is listed outside copy mode too, having
        // no text to be written as. An asset written twice gets two entries.
        assets.push_back(asset);
        return Json{{"$a", assets.size() - 1}};
    }
    return asset->resourcePath();
}

// ---- scalars ----

bool detail::ReadFloats(const Json& j, float* out, size_t n, DataReader& r) {
    if (!j.is_array() || j.size() != n) {
        r.Error("expected a list of " + std::to_string(n) + " numbers");
        return false;
    }
    // All elements are checked before any is stored, so a bad list leaves the output as it was.
    // Callers pass the address of a first member and rely on the n floats lying next to each
    // other.
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            r.Error("expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

bool detail::ReadColor(const Json& j, Color& out, DataReader& r) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() >= 7 && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha: "#FF8000" parses to 0xFF8000 and becomes
                // 0xFF8000FF, giving 1, 128/255, 0 and 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                out = Color{((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                            (v & 0xff) / 255.0f};
                return true;
            }
        }
        r.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found '" + s + "'");
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        out.a = 1;
        return ReadFloats(j, &out.r, 3, r);
    }
    return ReadFloats(j, &out.r, 4, r);
}

// ---- designer-wired events ----

namespace {

Arg ArgFromJson(const Json& j, DataReader& r) {
    if (j.is_boolean()) return Arg(j.get<bool>());
    // Must come before the general number test, which also accepts integers: 2 becomes an int and
    // 2.5 a float.
    if (j.is_number_integer()) return Arg(j.get<int>());
    if (j.is_number()) return Arg(j.get<float>());
    if (j.is_string()) return Arg(j.get<std::string>());
    if (j.is_array() && j.size() == 2) {
        Vec2 v;
        detail::ReadFloats(j, &v.x, 2, r);
        return Arg(v);
    }
    if (j.is_array() && j.size() == 3) {
        Vec3 v;
        detail::ReadFloats(j, &v.x, 3, r);
        return Arg(v);
    }
    // A colour needs its wrapper; a bare list of four numbers is refused here.
    if (j.is_object() && j.contains("color")) {
        Color c;
        detail::ReadColor(j["color"], c, r);
        return Arg(c);
    }
    r.Error("an event argument is a bool, number, text, [x, y], [x, y, z], {\"color\": ...} or {\"ref\": ...}");
    return Arg{};
}

}  // namespace

void detail::ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, DataReader& r) {
    out.clear();
    if (j.is_null()) return;
    if (!j.is_array()) {
        r.Error("expected a list of event calls");
        return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("call") || !e["call"].is_string()) {
            // A refused entry is named by its index in the file. If entry 1 of three is refused,
            // its error says "[1]", and the third entry is then kept and named as "[1]" too.
            DataReader::Place p(r, "[" + std::to_string(i) + "]");
            r.Error("an event call needs \"target\" and \"call\"");
            continue;
        }
        // Named by its place in the list of calls kept (the same as in the file unless one before
        // it was left out), which is where its deferred references find it again.
        DataReader::Place p(r, "[" + std::to_string(out.size()) + "]");
        PersistentCall& call = out.emplace_back();
        call.operation = e["call"].get<std::string>();
        if (e.contains("component") && e["component"].is_string()) call.component = e["component"].get<std::string>();
        if (e.contains("arg")) {
            DataReader::Place pa(r, ".arg");
            const Json& a = e["arg"];
            call.hasArgument = true;
            if (a.is_object() && a.contains("ref")) {
                // The slot arrives untyped, so this cast and the one for the target must match the
                // types PersistentCallSlot returns for ".arg" and ".target".
                r.Defer(a["ref"], [](void* slot, Object* o) { *static_cast<Arg*>(slot) = Arg(o); });
            } else {
                call.argument = ArgFromJson(a, r);
            }
        }
        if (e.contains("target")) {
            DataReader::Place pt(r, ".target");
            r.Defer(e["target"], [](void* slot, Object* o) { *static_cast<Ref<Object>*>(slot) = Ref<Object>(o); });
        }
    }
}

std::optional<size_t> detail::StepIndex(const std::string& step) {
    if (step.size() < 3 || step.front() != '[' || step.back() != ']') return std::nullopt;
    size_t i = 0;
    for (size_t k = 1; k + 1 < step.size(); ++k) {
        // The limit is tested before multiplying, so i * 10 + 9 still fits in size_t. "[12]" goes
        // from 0 to 1 to 12.
        if (step[k] < '0' || step[k] > '9' || i > (SIZE_MAX - 9) / 10) return std::nullopt;
        i = i * 10 + static_cast<size_t>(step[k] - '0');
    }
    return i;
}

void* detail::PersistentCallSlot(std::vector<PersistentCall>& calls, std::span<const std::string> steps) {
    // Exactly two steps are accepted, such as "[1]" and ".arg". The returned pointer is into the
    // vector, so it holds only until the list changes.
    auto i = steps.size() == 2 ? StepIndex(steps[0]) : std::nullopt;
    if (!i || *i >= calls.size()) return nullptr;
    if (steps[1] == ".target") return &calls[*i].target;
    if (steps[1] == ".arg") return &calls[*i].argument;
    return nullptr;
}

void detail::WritePersistentCalls(const std::vector<PersistentCall>& calls, Json& j, DataWriter& w) {
    j = Json::array();
    for (const PersistentCall& c : calls) {
        Json e = {{"target", w.WriteRef(c.target.get())}, {"call", c.operation}};
        if (!c.component.empty()) e["component"] = c.component;
        if (c.hasArgument) {
            const Arg& a = c.argument;
            // Each case writes the form ArgFromJson or the "ref" branch reads back, hence the
            // wrappers for colours and objects. A kind without a case writes no "arg", so that
            // call reads back as having no argument.
            switch (a.kind()) {
                case Arg::Kind::Bool: e["arg"] = *a.To<bool>(); break;
                case Arg::Kind::Int: e["arg"] = *a.To<int>(); break;
                case Arg::Kind::Float: e["arg"] = *a.To<float>(); break;
                case Arg::Kind::String: e["arg"] = *a.To<std::string>(); break;
                case Arg::Kind::Vec2: { Vec2 v = *a.To<Vec2>(); e["arg"] = Json::array({v.x, v.y}); break; }
                case Arg::Kind::Vec3: { Vec3 v = *a.To<Vec3>(); e["arg"] = Json::array({v.x, v.y, v.z}); break; }
                case Arg::Kind::Color: { Color c2 = *a.To<Color>(); e["arg"] = {{"color", Json::array({c2.r, c2.g, c2.b, c2.a})}}; break; }
                case Arg::Kind::Object: e["arg"] = {{"ref", w.WriteRef(a.AsObject())}}; break;
                default: break;
            }
        }
        j.push_back(std::move(e));
    }
}

}  // namespace engine
