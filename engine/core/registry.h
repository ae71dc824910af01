// The class database: for each component class its display name, its base, its designer fields
// (read from and written to the data files, and animated by the keyframe controller) and its
// operations callable by name (messages, designer-wired events, delayed calls, animation events).
//
// A class is registered once, with its base, by `Registry::Register<T, Base>()` (defined with the
// class binder in engine/data/bind.h), which calls `T::Bind(ClassBinder<T>&)` when the class has
// one. Unregistered classes still get a bare entry on first use, so ad hoc components work, but they
// have no fields or operations.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/arg.h"

namespace engine {

class Component;

// Per-frame hooks a class overrides; the engine only calls those.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
};
constexpr size_t kHookKinds = 3;
// The slot of a hook bit in per-hook tables (the engine's lists, a class's runners).
constexpr size_t HookSlotOf(uint32_t bit) { return bit == kHookUpdate ? 0 : bit == kHookLateUpdate ? 1 : 2; }

// Calls one per-frame hook on the components in [begin, end) of an engine hook list, all of one
// class (see RunHookSlots in component.h).
using HookRunner = void (*)(std::vector<Component*>& list, size_t begin, size_t end);

// What the data module keeps for a field: how its value is read from and written to the data
// files (engine/data/codec.h). Opaque to the core.
class FieldDataSide {
public:
    virtual ~FieldDataSide() = default;
};

struct FieldInfo {
    std::string name;
    std::shared_ptr<const FieldDataSide> dataSide;
    // Numeric channels for animation curves: "" is the field itself, "x"/"y"/"z"/"w" and
    // "r"/"g"/"b"/"a" address parts of vectors and colours. Empty for non-numeric fields.
    std::function<bool(Component&, std::string_view channel, float value)> setNumber;
    std::function<std::optional<float>(const Component&, std::string_view channel)> getNumber;
};

struct OperationInfo {
    std::string name;
    int arity = 0;               // 0 to 3
    std::string parameterTypes;  // for diagnostics and overload hiding
    // Calls the operation when the arguments fit its parameters; returns whether it was called.
    std::function<bool(Component&, std::span<const Arg>)> call;
};

class ClassInfo {
public:
    ClassInfo(std::type_index type, std::string name) : m_type(type), m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    std::type_index type() const { return m_type; }
    const ClassInfo* base() const { return m_base; }
    uint32_t hookMask() const { return m_hookMask; }
    // Calls the hook of that slot on components of exactly this class; null for a bare entry.
    HookRunner hookRunner(size_t slot) const { return m_hookRunners[slot]; }
    bool CanCreate() const { return static_cast<bool>(m_factory); }
    bool IsA(const ClassInfo& other) const;

    std::unique_ptr<Component> Create() const;

    // Own and inherited fields, by name.
    const FieldInfo* FindField(std::string_view name) const;
    // Fields of the base classes first, then this class's, each in registration order.
    std::vector<const FieldInfo*> AllFields() const;

    // Operations of that name, most-derived first; an override hides the base entry with the
    // same parameter type.
    const std::vector<const OperationInfo*>& FindOperations(std::string_view name) const;

    // Calls the first operation of that name whose parameters take the arguments; an operation
    // without parameters takes any arguments and ignores them. Returns whether one ran.
    bool Call(Component& target, std::string_view operation, std::span<const Arg> args) const;
    // The by-name message form: one argument, or none when `arg` is none.
    bool Call(Component& target, std::string_view operation, const Arg& arg) const;

private:
    friend class Registry;
    template <class T>
    friend class ClassBinder;

    std::type_index m_type;
    std::string m_name;
    const ClassInfo* m_base = nullptr;
    uint32_t m_hookMask = 0;
    HookRunner m_hookRunners[kHookKinds] = {};
    std::function<std::unique_ptr<Component>()> m_factory;
    std::vector<FieldInfo> m_fields;
    std::vector<OperationInfo> m_operations;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, std::vector<const OperationInfo*>, Hash, std::equal_to<>> m_opCache;
};

class Registry {
public:
    static Registry& Get();

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    std::vector<const ClassInfo*> All() const;

    // The entry of T, made bare when T was not registered.
    template <class T>
    ClassInfo& Ensure();

    // Full registration; defined in engine/data/bind.h.
    template <class T, class Base>
    ClassInfo& Register();

private:
    ClassInfo& EnsureEntry(std::type_index type, const std::type_info& info);
    void SetName(ClassInfo& info, std::string name);

    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> m_byType;
    std::unordered_map<std::string, ClassInfo*> m_byName;
};

template <class T>
const ClassInfo& ClassOf() {
    static ClassInfo& info = Registry::Get().Ensure<T>();
    return info;
}

}  // namespace engine
