// The one argument that by-name messages, designer-wired events and delayed calls carry.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/object.h"
#include "engine/math.h"

namespace engine {

// Holds one value in a variant: the constructors pick the kind, and To reads it back as a
// parameter type, with few conversions. Objects are kept by id instead of by pointer, so an Arg
// may outlive its object and then resolves to null.
class Arg {
public:
    // The order must match the alternatives of m_value, because kind() casts the variant's index:
    // index 2 is int and Kind::Int.
    enum class Kind { None, Bool, Int, Float, String, Vec2, Vec3, Color, Object, Any };

    Arg() = default;
    Arg(bool v) : m_value(v) {}
    Arg(int v) : m_value(v) {}
    Arg(float v) : m_value(v) {}
    // There is no double kind, so the value is narrowed to float and loses the extra precision.
    Arg(double v) : m_value(static_cast<float>(v)) {}
    // Without this overload a string literal would turn into a bool, as the built-in pointer
    // conversion wins over the one to std::string.
    Arg(const char* v) : m_value(std::string(v)) {}
    Arg(std::string v) : m_value(std::move(v)) {}
    Arg(std::string_view v) : m_value(std::string(v)) {}
    Arg(Vec2 v) : m_value(v) {}
    Arg(Vec3 v) : m_value(v) {}
    Arg(Color v) : m_value(v) {}
    // A null pointer still makes an Object argument, with an empty id, not a None.
    template <class T>
        requires std::is_base_of_v<Object, T>
    Arg(T* object) : m_value(object ? object->id() : ObjectId{}) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    Arg(const Ref<T>& ref) : m_value(ref.id()) {}

    // Any other value; it reaches only operations taking exactly that type.
    template <class T>
    static Arg Any(T value) {
        // The value is wrapped even if its type has a kind of its own: To<int> finds nothing in
        // Any(3).
        Arg a;
        a.m_value = std::any(std::move(value));
        return a;
    }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNone() const { return kind() == Kind::None; }
    std::string Describe() const;

    // The argument as a parameter of type P, or nothing when it does not fit.
    template <class P>
    std::optional<std::decay_t<P>> To() const;

    // Null means either that this is no object argument or that the object is gone; To tests the
    // kind first to tell them apart.
    Object* AsObject() const {
        auto* id = std::get_if<ObjectId>(&m_value);
        return id ? ObjectTable::Resolve(*id) : nullptr;
    }

private:
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, ObjectId, std::any> m_value;
};

// An argument from any value: the fitting kind, or an exact-type value for other types.
template <class T>
Arg MakeArg(T&& value) {
    // Types that fit several constructors equally well, such as long, are not constructible and
    // end up as Any, so To<int> does not accept them.
    if constexpr (std::is_constructible_v<Arg, T&&>) return Arg(std::forward<T>(value));
    else return Arg::Any(std::decay_t<T>(std::forward<T>(value)));
}

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

// An empty result means the argument does not fit. Numbers only widen: an int 3 fits a float
// parameter as 3.0, but a float 2.0 does not fit an int, nor an int a bool.
template <class P>
std::optional<std::decay_t<P>> Arg::To() const {
    using V = std::decay_t<P>;
    if constexpr (std::is_same_v<V, Arg>) {
        return *this;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (auto* v = std::get_if<bool>(&m_value)) return *v;
        return std::nullopt;
    } else if constexpr (std::is_same_v<V, int>) {
        if (auto* v = std::get_if<int>(&m_value)) return *v;
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<V>) {
        if (auto* v = std::get_if<float>(&m_value)) return static_cast<V>(*v);
        if (auto* v = std::get_if<int>(&m_value)) return static_cast<V>(*v);
        return std::nullopt;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (auto* v = std::get_if<std::string>(&m_value)) return *v;
        return std::nullopt;
    } else if constexpr (std::is_same_v<V, Vec2>) {
        if (auto* v = std::get_if<Vec2>(&m_value)) return *v;
        // Drops z.
        if (auto* v = std::get_if<Vec3>(&m_value)) return v->xy();
        return std::nullopt;
    } else if constexpr (std::is_same_v<V, Vec3>) {
        if (auto* v = std::get_if<Vec3>(&m_value)) return *v;
        if (auto* v = std::get_if<Vec2>(&m_value)) return Vec3(*v);
        return std::nullopt;
    } else if constexpr (std::is_same_v<V, Color>) {
        if (auto* v = std::get_if<Color>(&m_value)) return *v;
        return std::nullopt;
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<V>>>) {
        if (!std::holds_alternative<ObjectId>(m_value)) return std::nullopt;
        Object* o = AsObject();
        // A null or destroyed object fits any object parameter and arrives as null, while a live
        // object of another class is refused below. The Ref branch follows the same rule.
        if (!o) return V{nullptr};
        auto* p = dynamic_cast<V>(o);
        if (!p) return std::nullopt;
        return p;
    } else if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        if (!std::holds_alternative<ObjectId>(m_value)) return std::nullopt;
        Object* o = AsObject();
        if (!o) return V{};
        auto* p = dynamic_cast<T*>(o);
        if (!p) return std::nullopt;
        return V(p);
    } else {
        // any_cast needs the exact stored type; a long is not found as an int.
        if (auto* a = std::get_if<std::any>(&m_value))
            if (auto* v = std::any_cast<V>(a)) return *v;
        return std::nullopt;
    }
}

}  // namespace engine
