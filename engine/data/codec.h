// How designer values are read from and written to the JSON data files.
//
//   number, bool, string     1.5, true, "text"
//   enum                     its number, or its name when EnumNames<E> lists them
//                            (engine/core/enum_names.h)
//   Vec2/Vec3/Vec4           [x, y], [x, y, z], [x, y, z, w]
//   Color                    [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   Rect                     [x, y, width, height]
//   Color32                  [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA"
//   Mat4                     [16 numbers], column by column (m[col][row], as math.h stores it)
//   list, fixed array        [ ... ]
//   map by text              { "key": value }
//   record                   { "field": value } (a struct with static Bind(RecordBinder<S>&))
//   reference                "#id" (an object or component of the same file), "#id/Child/Path",
//                            "/Root/Child" (by names from the file's top level), or null; a
//                            reference to a component type taken from an object picks the
//                            object's first component of that type
//   asset                    "Resource/Path" (loaded from the packaged resources), or null
//   designer-wired event     [ { "target": ref, "component": "Class"?, "call": "Operation",
//                                "arg": value? } ]
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/data/asset.h"
#include "engine/data/codec_fwd.h"
#include "engine/math.h"

namespace engine {

class GameObject;
class Component;

// Reading context: where in which file we are, the ids of the file, the references still to resolve.
class DataReader {
public:
    explicit DataReader(std::string file);

    const std::string& file() const { return m_file; }
    struct Place {
        DataReader& reader;
        Place(DataReader& r, std::string segment) : reader(r) { r.m_path.push_back(std::move(segment)); }
        ~Place() { reader.m_path.pop_back(); }
    };
    std::string WhereText() const;
    void Error(std::string_view message);
    void Warning(std::string_view message);
    int errors() const { return m_errors; }

    // Ids of this file.
    void Define(const std::string& id, Object& object);
    Object* Lookup(std::string_view id) const;
    void AddTopLevel(GameObject& go) { m_topLevel.push_back(Ref<GameObject>(&go)); }

    // The component field being read (the loader opens one around each field, and it names the
    // place as Place does). A reference read inside it resolves later through the component's
    // handle and the reference's place in the field, never through an address: reading the field
    // again (two overrides of it) replaces what the earlier read left to resolve, and a list that
    // was read again and moved is found where it is now.
    class FieldScope {
    public:
        FieldScope(DataReader& r, Component& owner, const std::string& field);
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        DataReader& m_reader;
        Place m_place;
        Ref<Component> m_savedOwner;
        std::string m_savedField;
        size_t m_savedDepth;
    };
    // Puts a resolved reference into its slot: `slot` is the value the reference was read into
    // (a Ref<T>, or an Arg for an event's argument), found again through the field.
    using Assign = std::function<void(void* slot, Object* target)>;
    // A reference to resolve once every object of the file exists.
    void Defer(const Json& value, Assign assign);
    // Resolves the deferred references (objects must exist).
    void ResolveAll();
    Object* ResolveNow(const Json& value);

    // Assets by resource path; in copy mode also by index into `assets`.
    std::shared_ptr<Asset> LoadAsset(const Json& value, std::type_index type);

    // Copy mode (see Instantiate of an object): handles and assets pass through as indices.
    const std::vector<std::shared_ptr<Asset>>* assets = nullptr;

private:
    std::string m_file;
    std::vector<std::string> m_path;
    int m_errors = 0;
    std::unordered_map<std::string, Ref<Object>> m_ids;
    std::vector<Ref<GameObject>> m_topLevel;
    struct Pending {
        Json value;
        Assign assign;
        std::string where;
        Ref<Component> owner;
        std::string field;
        std::vector<std::string> steps;  // the place inside the field: "[2]", ".key", ...
    };
    std::vector<Pending> m_pending;
    Ref<Component> m_owner;  // of the field being read
    std::string m_field;
    size_t m_fieldDepth = 0;  // m_path's size inside the field's own segment
};

// The data-file side of a registered field (FieldInfo::dataSide), made by the class binder
// (engine/data/bind.h).
struct FieldCodecs : FieldDataSide {
    std::function<void(Component&, const Json&, DataReader&)> read;
    std::function<void(const Component&, Json&, DataWriter&)> write;
    // Calls `fn` with the value at a place inside the field (see DataReader::FieldScope); false
    // when there is none there (any more).
    std::function<bool(Component&, std::span<const std::string> steps, const std::function<void(void*)>& fn)> visit;
};
inline const FieldCodecs& CodecsOf(const FieldInfo& field) { return static_cast<const FieldCodecs&>(*field.dataSide); }

// Writing context, for copies of objects and for saving data.
class DataWriter {
public:
    // The text of a reference to an object: "#id" inside what is written, else (copy mode) a handle.
    std::function<std::optional<std::string>(const Object*)> localId;
    bool copyMode = false;
    std::vector<std::shared_ptr<Asset>> assets;  // copy mode: assets by index

    Json WriteRef(const Object* object);
    Json WriteAsset(const std::shared_ptr<Asset>& asset);
};

// Numeric channels of a value, for animation curves.
template <class V, class = void>
struct NumberChannels {
    static constexpr bool kAny = false;
};

template <class V>
struct NumberChannels<V, std::enable_if_t<std::is_arithmetic_v<V>>> {
    static constexpr bool kAny = true;
    static bool Set(V& v, std::string_view ch, float x) {
        if (!ch.empty()) return false;
        if constexpr (std::is_same_v<V, bool>) v = x > 0.5f;
        else if constexpr (std::is_integral_v<V>) v = static_cast<V>(std::lround(x));
        else v = static_cast<V>(x);
        return true;
    }
    static std::optional<float> Get(const V& v, std::string_view ch) {
        if (!ch.empty()) return std::nullopt;
        return static_cast<float>(v);
    }
};

namespace detail {
template <class V, size_t N>
struct VectorChannels {
    static constexpr bool kAny = true;
    static float* At(V& v, std::string_view ch, const char* names) {
        if (ch.size() != 1) return nullptr;
        for (size_t i = 0; i < N; ++i)
            if (names[i] == ch[0]) return reinterpret_cast<float*>(&v) + i;
        return nullptr;
    }
};
}  // namespace detail

template <>
struct NumberChannels<Vec2> : detail::VectorChannels<Vec2, 2> {
    static bool Set(Vec2& v, std::string_view ch, float x) {
        float* p = At(v, ch, "xy");
        return p ? (*p = x, true) : false;
    }
    static std::optional<float> Get(const Vec2& v, std::string_view ch) {
        float* p = At(const_cast<Vec2&>(v), ch, "xy");
        return p ? std::optional<float>(*p) : std::nullopt;
    }
};
template <>
struct NumberChannels<Vec3> : detail::VectorChannels<Vec3, 3> {
    static bool Set(Vec3& v, std::string_view ch, float x) {
        float* p = At(v, ch, "xyz");
        return p ? (*p = x, true) : false;
    }
    static std::optional<float> Get(const Vec3& v, std::string_view ch) {
        float* p = At(const_cast<Vec3&>(v), ch, "xyz");
        return p ? std::optional<float>(*p) : std::nullopt;
    }
};
template <>
struct NumberChannels<Vec4> : detail::VectorChannels<Vec4, 4> {
    static bool Set(Vec4& v, std::string_view ch, float x) {
        float* p = At(v, ch, "xyzw");
        return p ? (*p = x, true) : false;
    }
    static std::optional<float> Get(const Vec4& v, std::string_view ch) {
        float* p = At(const_cast<Vec4&>(v), ch, "xyzw");
        return p ? std::optional<float>(*p) : std::nullopt;
    }
};
template <>
struct NumberChannels<Color> : detail::VectorChannels<Color, 4> {
    static bool Set(Color& v, std::string_view ch, float x) {
        float* p = At(v, ch, "rgba");
        return p ? (*p = x, true) : false;
    }
    static std::optional<float> Get(const Color& v, std::string_view ch) {
        float* p = At(const_cast<Color&>(v), ch, "rgba");
        return p ? std::optional<float>(*p) : std::nullopt;
    }
};

template <class S>
class RecordBinder;

// ---- scalars ----

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const Json& j, V& out, DataReader& r) {
        if (!j.is_number()) {
            if (j.is_boolean()) {
                out = static_cast<V>(j.get<bool>());
                return;
            }
            r.Error("expected a number, found " + std::string(j.type_name()));
            return;
        }
        out = j.get<V>();
    }
    static void Write(const V& v, Json& j, DataWriter&) { j = v; }
};

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, DataReader& r) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number()) out = j.get<double>() != 0;
        else r.Error("expected true or false, found " + std::string(j.type_name()));
    }
    static void Write(const bool& v, Json& j, DataWriter&) { j = v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, DataReader& r) {
        if (j.is_string()) out = j.get<std::string>();
        else if (j.is_null()) out.clear();
        else r.Error("expected a text, found " + std::string(j.type_name()));
    }
    static void Write(const std::string& v, Json& j, DataWriter&) { j = v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& out, DataReader& r) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            const auto& names = EnumNames<E>::names;
            for (size_t i = 0; i < names.size(); ++i)
                if (s == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
            r.Error("unknown value '" + s + "'");
            return;
        }
        r.Error("expected a number or a name, found " + std::string(j.type_name()));
    }
    static void Write(const E& v, Json& j, DataWriter&) { j = static_cast<int>(v); }
};

namespace detail {
bool ReadFloats(const Json& j, float* out, size_t n, DataReader& r);
bool ReadColor(const Json& j, Color& out, DataReader& r);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, DataReader& r) { detail::ReadFloats(j, &v.x, 2, r); }
    static void Write(const Vec2& v, Json& j, DataWriter&) { j = Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, DataReader& r) {
        if (j.is_array() && j.size() == 2) {
            detail::ReadFloats(j, &v.x, 2, r);
            return;
        }
        detail::ReadFloats(j, &v.x, 3, r);
    }
    static void Write(const Vec3& v, Json& j, DataWriter&) { j = Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const Json& j, Vec4& v, DataReader& r) { detail::ReadFloats(j, &v.x, 4, r); }
    static void Write(const Vec4& v, Json& j, DataWriter&) { j = Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Rect> {
    static void Read(const Json& j, Rect& v, DataReader& r) { detail::ReadFloats(j, &v.x, 4, r); }
    static void Write(const Rect& v, Json& j, DataWriter&) { j = Json::array({v.x, v.y, v.width, v.height}); }
};
template <>
struct FieldCodec<Color32> {
    static void Read(const Json& j, Color32& v, DataReader& r) {
        if (j.is_string()) {
            Color c;
            if (detail::ReadColor(j, c, r)) v = Color32::From(c);
            return;
        }
        float f[4];
        if (!detail::ReadFloats(j, f, 4, r)) return;
        auto byte = [](float x) { return static_cast<uint8_t>(std::clamp(std::lround(x), 0L, 255L)); };
        v = {byte(f[0]), byte(f[1]), byte(f[2]), byte(f[3])};
    }
    static void Write(const Color32& v, Json& j, DataWriter&) { j = Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<Mat4> {
    static void Read(const Json& j, Mat4& v, DataReader& r) {
        float f[16];
        if (!detail::ReadFloats(j, f, 16, r)) return;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) v.m[c][row] = f[c * 4 + row];
    }
    static void Write(const Mat4& v, Json& j, DataWriter&) {
        j = Json::array();
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) j.push_back(v.m[c][row]);
    }
};
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, DataReader& r) { detail::ReadColor(j, v, r); }
    static void Write(const Color& v, Json& j, DataWriter&) { j = Json::array({v.r, v.g, v.b, v.a}); }
};

// ---- containers ----

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(const Json& j, std::vector<V>& out, DataReader& r) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) {
            r.Error("expected a list, found " + std::string(j.type_name()));
            return;
        }
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            DataReader::Place p(r, "[" + std::to_string(i) + "]");
            FieldCodec<V>::Read(j[i], out[i], r);
        }
    }
    static void Write(const std::vector<V>& v, Json& j, DataWriter& w) {
        j = Json::array();
        for (const V& x : v) {
            Json e;
            FieldCodec<V>::Write(x, e, w);
            j.push_back(std::move(e));
        }
    }
};

template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
    static void Read(const Json& j, std::array<V, N>& out, DataReader& r) {
        if (!j.is_array() || j.size() != N) {
            r.Error("expected a list of " + std::to_string(N));
            return;
        }
        for (size_t i = 0; i < N; ++i) {
            DataReader::Place p(r, "[" + std::to_string(i) + "]");
            FieldCodec<V>::Read(j[i], out[i], r);
        }
    }
    static void Write(const std::array<V, N>& v, Json& j, DataWriter& w) {
        j = Json::array();
        for (const V& x : v) {
            Json e;
            FieldCodec<V>::Write(x, e, w);
            j.push_back(std::move(e));
        }
    }
};

template <class M, class V>
struct MapCodec {
    static void Read(const Json& j, M& out, DataReader& r) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_object()) {
            r.Error("expected a table, found " + std::string(j.type_name()));
            return;
        }
        out.clear();
        for (auto& [key, value] : j.items()) {
            DataReader::Place p(r, "." + key);
            FieldCodec<V>::Read(value, out[key], r);
        }
    }
    static void Write(const M& m, Json& j, DataWriter& w) {
        j = Json::object();
        for (auto& [key, value] : m) FieldCodec<V>::Write(value, j[key], w);
    }
};
template <class V>
struct FieldCodec<std::map<std::string, V>> : MapCodec<std::map<std::string, V>, V> {};
template <class V>
struct FieldCodec<std::unordered_map<std::string, V>> : MapCodec<std::unordered_map<std::string, V>, V> {};

// ---- references and assets ----

namespace detail {
// The object a file reference names, as a T: the object itself, or its (first) component of type T.
template <class T>
T* AsReferenceTarget(Object* o) {
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
        return nullptr;
    } else {
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go)
            if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
        return go ? go->template GetComponent<T>().get() : nullptr;
    }
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, DataReader& r) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        r.Defer(j, [&r](void* slot, Object* o) {
            T* t = detail::AsReferenceTarget<T>(o);
            if (o && !t) r.Warning("the referenced object has no " + TypeDisplayName(typeid(T)));
            *static_cast<Ref<T>*>(slot) = Ref<T>(t);
        });
    }
    static void Write(const Ref<T>& v, Json& j, DataWriter& w) { j = w.WriteRef(v.get()); }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(const Json& j, std::shared_ptr<A>& out, DataReader& r) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        out = std::dynamic_pointer_cast<A>(r.LoadAsset(j, std::type_index(typeid(A))));
    }
    static void Write(const std::shared_ptr<A>& v, Json& j, DataWriter& w) { j = w.WriteAsset(v); }
};

// ---- designer-wired events ----

namespace detail {
void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, DataReader& r);
void WritePersistentCalls(const std::vector<PersistentCall>& calls, Json& j, DataWriter& w);
}  // namespace detail

template <class... Args>
struct FieldCodec<Event<Args...>> {
    static void Read(const Json& j, Event<Args...>& out, DataReader& r) {
        detail::ReadPersistentCalls(j, out.persistentCalls, r);
    }
    static void Write(const Event<Args...>& v, Json& j, DataWriter& w) {
        detail::WritePersistentCalls(v.persistentCalls, j, w);
    }
};

// ---- records ----

namespace detail {
using SlotVisitor = std::function<void(void*)>;
// Calls `fn` with the value at `steps` inside `v` (the place names of DataReader: "[i]" in lists,
// ".key" in tables and records, "[i].target" / "[i].arg" in designer-wired events) when it
// holds a reference there; false when nothing is there.
template <class V>
bool VisitSlot(V& v, std::span<const std::string> steps, const SlotVisitor& fn);
}  // namespace detail

template <class S>
class RecordBinder {
public:
    struct Field {
        std::string name;
        std::function<void(S&, const Json&, DataReader&)> read;
        std::function<void(const S&, Json&, DataWriter&)> write;
        std::function<bool(S&, std::span<const std::string>, const detail::SlotVisitor&)> visit;
    };

    template <class V>
    RecordBinder& field(const char* name, V S::*member) {
        m_fields.push_back(Field{name,
                                 [member](S& s, const Json& j, DataReader& r) { FieldCodec<V>::Read(j, s.*member, r); },
                                 [member](const S& s, Json& j, DataWriter& w) { FieldCodec<V>::Write(s.*member, j, w); },
                                 [member](S& s, std::span<const std::string> steps, const detail::SlotVisitor& fn) {
                                     return detail::VisitSlot(s.*member, steps, fn);
                                 }});
        return *this;
    }
    const std::vector<Field>& fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

template <class S>
concept HasRecordBind = requires(RecordBinder<S>& b) { S::Bind(b); };

template <class S>
const RecordBinder<S>& RecordFields() {
    static const RecordBinder<S> binder = [] {
        RecordBinder<S> b;
        S::Bind(b);
        return b;
    }();
    return binder;
}

template <class S>
struct FieldCodec<S, std::enable_if_t<HasRecordBind<S>>> {
    static void Read(const Json& j, S& out, DataReader& r) {
        if (!j.is_object()) {
            r.Error("expected a record, found " + std::string(j.type_name()));
            return;
        }
        const auto& fields = RecordFields<S>().fields();
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (const auto& f : fields)
                if (f.name == key) {
                    DataReader::Place p(r, "." + key);
                    f.read(out, value, r);
                    known = true;
                    break;
                }
            if (!known) r.Warning("unknown field '" + key + "'");
        }
    }
    static void Write(const S& v, Json& j, DataWriter& w) {
        j = Json::object();
        for (const auto& f : RecordFields<S>().fields()) f.write(v, j[f.name], w);
    }
};

// ---- places inside a field ----

namespace detail {
template <class V>
struct SlotKind {
    static constexpr int kind = 0;  // holds no reference
};
template <class T>
struct SlotKind<Ref<T>> {
    static constexpr int kind = 1;
};
template <class E>
struct SlotKind<std::vector<E>> {
    static constexpr int kind = 2;
};
template <class E, size_t N>
struct SlotKind<std::array<E, N>> {
    static constexpr int kind = 2;
};
template <class E>
struct SlotKind<std::map<std::string, E>> {
    static constexpr int kind = 3;
};
template <class E>
struct SlotKind<std::unordered_map<std::string, E>> {
    static constexpr int kind = 3;
};
template <class... Args>
struct SlotKind<Event<Args...>> {
    static constexpr int kind = 4;
};

template <class V>
constexpr bool MayHoldReferences() {
    if constexpr (SlotKind<V>::kind == 2) return MayHoldReferences<typename V::value_type>();
    else if constexpr (SlotKind<V>::kind == 3) return MayHoldReferences<typename V::mapped_type>();
    else return SlotKind<V>::kind != 0 || HasRecordBind<V>;
}

// The index of a "[i]" step.
std::optional<size_t> StepIndex(const std::string& step);
// The slot of a designer-wired call's target or argument at "[i]" ".target"/".arg".
void* PersistentCallSlot(std::vector<PersistentCall>& calls, std::span<const std::string> steps);

template <class V>
bool VisitSlot(V& v, std::span<const std::string> steps, const SlotVisitor& fn) {
    constexpr int kind = SlotKind<V>::kind;
    if constexpr (!MayHoldReferences<V>()) {
        (void)v;
        (void)steps;
        (void)fn;
        return false;
    } else if constexpr (kind == 1) {
        if (!steps.empty()) return false;
        fn(&v);
        return true;
    } else if constexpr (kind == 2) {
        auto i = steps.empty() ? std::nullopt : StepIndex(steps[0]);
        return i && *i < v.size() && VisitSlot(v[*i], steps.subspan(1), fn);
    } else if constexpr (kind == 3) {
        if (steps.empty() || !steps[0].starts_with(".")) return false;
        auto it = v.find(steps[0].substr(1));
        return it != v.end() && VisitSlot(it->second, steps.subspan(1), fn);
    } else if constexpr (kind == 4) {
        void* slot = PersistentCallSlot(v.persistentCalls, steps);
        if (slot) fn(slot);
        return slot != nullptr;
    } else {
        if (steps.empty()) return false;
        for (const auto& f : RecordFields<V>().fields())
            if (steps[0] == "." + f.name) return f.visit(v, steps.subspan(1), fn);
        return false;
    }
}
}  // namespace detail

}  // namespace engine
