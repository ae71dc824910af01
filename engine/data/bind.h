// Registration of component classes: designer fields, properties and operations callable by name.
// The binder fills the core's class database (engine/core/registry.h); the data-file side of each
// field (how its value is read and written) is made here from the codecs of engine/data/codec.h.
// Include this in the source file that defines a class's Bind:
//
//   void UGUIDrag::Bind(engine::ClassBinder<UGUIDrag>& c) {
//       c.field("releaseAutoBack", &UGUIDrag::releaseAutoBack)
//        .field("backEffect", &UGUIDrag::backEffect)
//        .operation("BackPosition", &UGUIDrag::BackPosition);
//   }
//   ...
//   engine::Registry::Get().Register<UGUIDrag, engine::Component>();
//
// Field values use the codecs (numbers, bools, strings, enums, vectors, colours, lists, maps,
// records, references, assets, designer-wired events).
#pragma once

#include <string_view>
#include <tuple>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/data/codec.h"

namespace engine {

// Turns a class's member pointers into type-erased entries that data files and callers can use by
// name. Register finds the class's ClassInfo and hands T::Bind a binder; each field, property or
// operation call there wraps the pointer in lambdas taking a plain Component and appends the
// result to that ClassInfo. The lambdas cast the component to T unchecked, so an entry may only be
// used on an object of the class it was registered for.
template <class T>
class ClassBinder;

namespace detail {

// A class that merely inherits a Bind taking its base's binder does not match, as ClassBinder of
// the derived class is an unrelated type. The base's entries are then not added a second time.
template <class T>
concept HasClassBind = requires(ClassBinder<T>& b) { T::Bind(b); };

inline bool IsReservedFieldName(std::string_view name) {
    return name == "type" || name == "id" || name == "enabled";
}

// Converts the arguments and calls `fn`; false when one does not fit.
template <class... P, class Fn, size_t... I>
bool CallWithArgs([[maybe_unused]] std::span<const Arg> args, Fn&& fn, std::index_sequence<I...>) {
    // Every argument is converted before any is used, so one that does not fit means the call is
    // not made at all.
    std::tuple<std::optional<std::decay_t<P>>...> converted{args[I].template To<P>()...};
    if (!(std::get<I>(converted).has_value() && ...)) return false;
    fn(std::move(*std::get<I>(converted))...);
    return true;
}

// Names are joined by commas without spaces, and no parameters give an empty string. References
// and const are dropped first, so a const reference parameter is listed as its plain type.
template <class... P>
std::string ParameterTypeNames() {
    std::string s;
    ((s += (s.empty() ? "" : ",") + TypeDisplayName(typeid(std::decay_t<P>))), ...);
    return s;
}

}  // namespace detail

template <class T>
class ClassBinder {
public:
    explicit ClassBinder(ClassInfo& info) : m_info(info) {}

    template <class V, class C>
    ClassBinder& field(const char* name, V C::*member) {
        // The member may come from a base of T, as for a field inherited from a shared base class.
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        auto codecs = std::make_shared<FieldCodecs>();
        codecs->read = [member](Component& c, const Json& j, DataReader& r) {
            FieldCodec<V>::Read(j, static_cast<T&>(c).*member, r);
        };
        codecs->write = [member](const Component& c, Json& j, DataWriter& w) {
            FieldCodec<V>::Write(static_cast<const T&>(c).*member, j, w);
        };
        codecs->visit = [member](Component& c, std::span<const std::string> steps, const detail::SlotVisitor& fn) {
            return detail::VisitSlot(static_cast<T&>(c).*member, steps, fn);
        };
        f.dataSide = std::move(codecs);
        // Types without number channels leave setNumber and getNumber unset, so callers have to
        // test them first.
        if constexpr (NumberChannels<V>::kAny) {
            f.setNumber = [member](Component& c, std::string_view ch, float v) {
                return NumberChannels<V>::Set(static_cast<T&>(c).*member, ch, v);
            };
            f.getNumber = [member](const Component& c, std::string_view ch) {
                return NumberChannels<V>::Get(static_cast<const T&>(c).*member, ch);
            };
        }
        return Add(std::move(f));
    }

    // A designer value read and written through a getter and a setter.
    template <class G, class S, class C1, class C2>
    ClassBinder& property(const char* name, G (C1::*getter)() const, void (C2::*setter)(S)) {
        using V = std::decay_t<G>;
        // Only the decayed types must agree: a getter returning a const reference can pair with a
        // setter taking a value.
        static_assert(std::is_same_v<V, std::decay_t<S>>);
        FieldInfo f;
        f.name = name;
        auto codecs = std::make_shared<FieldCodecs>();
        codecs->read = [getter, setter](Component& c, const Json& j, DataReader& r) {
            T& t = static_cast<T&>(c);
            // Starts from the current value, as reading into a plain field does, and the setter
            // then receives the whole result.
            V value = (t.*getter)();
            FieldCodec<V>::Read(j, value, r);
            (t.*setter)(value);
        };
        codecs->write = [getter](const Component& c, Json& j, DataWriter& w) {
            FieldCodec<V>::Write((static_cast<const T&>(c).*getter)(), j, w);
        };
        codecs->visit = [getter, setter](Component& c, std::span<const std::string> steps, const detail::SlotVisitor& fn) {
            T& t = static_cast<T&>(c);
            V value = (t.*getter)();
            // The visitor works on a copy. The copy goes back through the setter only on success,
            // so a failed visit leaves the component unchanged.
            if (!detail::VisitSlot(value, steps, fn)) return false;
            (t.*setter)(value);
            return true;
        };
        f.dataSide = std::move(codecs);
        if constexpr (NumberChannels<V>::kAny) {
            f.setNumber = [getter, setter](Component& c, std::string_view ch, float v) {
                T& t = static_cast<T&>(c);
                // A channel is only part of the value, so the whole is fetched, changed in one
                // channel and set again. An unknown channel returns before the setter runs.
                V value = (t.*getter)();
                if (!NumberChannels<V>::Set(value, ch, v)) return false;
                (t.*setter)(value);
                return true;
            };
            f.getNumber = [getter](const Component& c, std::string_view ch) {
                return NumberChannels<V>::Get((static_cast<const T&>(c).*getter)(), ch);
            };
        }
        return Add(std::move(f));
    }

    template <class R, class C, class... P>
    ClassBinder& operation(const char* name, R (C::*method)(P...)) {
        static_assert(std::is_base_of_v<C, T>);
        return AddOperation<R, P...>(name, [method](T& t, auto&&... a) { return (t.*method)(std::forward<decltype(a)>(a)...); });
    }
    // A const method has a different pointer type, so it needs its own overload.
    template <class R, class C, class... P>
    ClassBinder& operation(const char* name, R (C::*method)(P...) const) {
        static_assert(std::is_base_of_v<C, T>);
        return AddOperation<R, P...>(name, [method](T& t, auto&&... a) { return (t.*method)(std::forward<decltype(a)>(a)...); });
    }

private:
    ClassBinder& Add(FieldInfo f) {
        // The clash is logged and the field is still added.
        if (detail::IsReservedFieldName(f.name))
            Log::Error("Field name '" + f.name + "' of " + m_info.name() + " is reserved by the data format");
        m_info.m_fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... P, class Fn>
    ClassBinder& AddOperation(const char* name, Fn fn) {
        static_assert(sizeof...(P) <= 3, "operations take at most three arguments");
        OperationInfo op;
        op.name = name;
        op.arity = sizeof...(P);
        op.parameterTypes = detail::ParameterTypeNames<P...>();
        op.call = [fn](Component& c, std::span<const Arg> args) {
            // The count must match exactly, as default arguments are not visible through a method
            // pointer. The result tells whether the call was made, not what the method returned.
            if (args.size() != sizeof...(P)) return false;
            T& t = static_cast<T&>(c);
            return detail::CallWithArgs<P...>(args, [&](auto&&... a) {
                // A method returning a Routine is started on the component, since calling it alone
                // only yields the Routine. Other return values are dropped.
                if constexpr (std::is_same_v<R, Routine>) t.StartRoutine(fn(t, std::forward<decltype(a)>(a)...));
                else fn(t, std::forward<decltype(a)>(a)...);
            }, std::index_sequence_for<P...>{});
        };
        m_info.m_operations.push_back(std::move(op));
        return *this;
    }

    ClassInfo& m_info;
};

template <class T, class Base>
ClassInfo& Registry::Register() {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(std::is_same_v<T, Base> || std::is_base_of_v<Base, T>);
    ClassInfo& info = Ensure<T>();
    // The base link is left out when the base is Component or T itself. The reference in info is
    // used after this second Ensure, so entries must keep their address.
    if constexpr (!std::is_same_v<T, Base> && !std::is_same_v<Base, Component>) info.m_base = &Ensure<Base>();
    // Without this a repeated registration would list each field and operation twice. The base
    // link above is set before the return.
    if (!info.m_fields.empty() || !info.m_operations.empty()) return info;  // registered already
    // A class without a Bind of its own is still registered, with no fields or operations.
    if constexpr (detail::HasClassBind<T>) {
        ClassBinder<T> binder(info);
        T::Bind(binder);
    }
    return info;
}

}  // namespace engine
