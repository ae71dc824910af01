/*
 * Finds component classes by name or C++ type, lists their fields and calls their operations by
 * name. m_byType owns the entries, and m_byName points at the same ones. Member lookups walk
 * m_base from the class itself upwards, so a derived entry wins over an inherited one. Operation
 * lookups are cached as pointers into the m_operations vectors, which would dangle if such a
 * vector grew after a lookup.
 */
#include "engine/core/registry.h"

#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

std::string Arg::Describe() const {
    switch (kind()) {
        case Kind::None: return "none";
        case Kind::Bool: return std::get<bool>(m_value) ? "true" : "false";
        case Kind::Int: return std::to_string(std::get<int>(m_value));
        case Kind::Float: {
            char buf[32];
            // %g drops trailing zeros: 2.5 prints as 2.5, but 2.0 prints as 2, just like an int.
            std::snprintf(buf, sizeof buf, "%g", std::get<float>(m_value));
            return buf;
        }
        case Kind::String: return "\"" + std::get<std::string>(m_value) + "\"";
        case Kind::Vec2: return "vector2";
        case Kind::Vec3: return "vector3";
        case Kind::Color: return "colour";
        case Kind::Object: {
            Object* o = AsObject();
            return o ? "object '" + o->name() + "'" : "none (object)";
        }
        case Kind::Any: return TypeDisplayName(std::get<std::any>(m_value).type());
    }
    return "?";
}

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->m_base)
        if (c == &other) return true;
    return false;
}

std::unique_ptr<Component> ClassInfo::Create() const { return m_factory ? m_factory() : nullptr; }

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->m_base)
        for (const FieldInfo& f : c->m_fields)
            if (f.name == name) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
    // Gathered from this class upwards, then read backwards. A field name bound in both base and
    // derived class appears twice, while FindField returns the derived one.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->m_base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->m_fields) out.push_back(&f);
    return out;
}

// An unknown name is cached too, as an empty list. The returned reference survives later
// insertions, because an unordered_map does not move its elements.
const std::vector<const OperationInfo*>& ClassInfo::FindOperations(std::string_view name) const {
    auto it = m_opCache.find(name);
    if (it != m_opCache.end()) return it->second;
    std::vector<const OperationInfo*> ops;
    for (const ClassInfo* c = this; c; c = c->m_base)
        for (const OperationInfo& op : c->m_operations) {
            if (op.name != name) continue;
            bool hidden = false;
            // A derived Hit(int) hides the base Hit(int), but a base Hit(float) is kept and tried
            // after it.
            for (const OperationInfo* seen : ops)
                hidden |= seen->arity == op.arity && seen->parameterTypes == op.parameterTypes;
            if (!hidden) ops.push_back(&op);
        }
    return m_opCache.emplace(std::string(name), std::move(ops)).first->second;
}

bool ClassInfo::Call(Component& target, std::string_view operation, std::span<const Arg> args) const {
    const auto& ops = FindOperations(operation);
    // Operations with exactly this many parameters are tried first. If Hit(int) refuses a string,
    // a parameterless Hit() runs instead.
    for (const OperationInfo* op : ops)
        if (op->arity == static_cast<int>(args.size()) && op->call(target, args)) return true;
    for (const OperationInfo* op : ops)
        if (op->arity == 0) return op->call(target, {});
    return false;
}

bool ClassInfo::Call(Component& target, std::string_view operation, const Arg& arg) const {
    // Passing zero arguments means that only a parameterless operation can run.
    if (arg.IsNone()) return Call(target, operation, std::span<const Arg>{});
    return Call(target, operation, std::span<const Arg>(&arg, 1));
}

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

const ClassInfo* Registry::Find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> Registry::All() const {
    std::vector<const ClassInfo*> out;
    for (auto& [type, info] : m_byType) out.push_back(info.get());
    return out;
}

ClassInfo& Registry::EnsureEntry(std::type_index type, const std::type_info& info) {
    auto& slot = m_byType[type];
    if (!slot) {
        slot = std::make_unique<ClassInfo>(type, TypeDisplayName(info));
        SetName(*slot, slot->m_name);
    }
    return *slot;
}

void Registry::SetName(ClassInfo& info, std::string name) {
    auto it = m_byName.find(name);
    // On a clash the class named last takes the name; the earlier one can still be found by type.
    if (it != m_byName.end() && it->second != &info)
        Log::Error("Two component classes are registered as '" + name + "'");
    info.m_name = name;
    m_byName[name] = &info;
}

}  // namespace engine
