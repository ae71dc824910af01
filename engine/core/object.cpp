/*
 * Gives every object an id in a shared slot table and retires that id when the object is
 * invalidated or destroyed. Slots are reused, so an id pairs the slot index with a generation that
 * changes on each release. Readable type names for error messages are made here too.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

// Takes the most recently freed slot if there is one, otherwise appends a new one. The slot keeps
// the generation set at its last release.
ObjectId ObjectTable::Register(Object* object) {
    if (s_slots.empty()) s_slots.push_back(Slot{});  // slot 0 is never used
    uint32_t index;
    if (!s_free.empty()) {
        index = s_free.back();
        s_free.pop_back();
    } else {
        index = static_cast<uint32_t>(s_slots.size());
        s_slots.push_back(Slot{});
    }
    Slot& s = s_slots[index];
    s.object = object;
    ++s_live;
    return {index, s.generation};
}

void ObjectTable::Invalidate(ObjectId id) {
    if (id.index == 0 || id.index >= s_slots.size()) return;
    Slot& s = s_slots[id.index];
    // A stale id is ignored: once {5, 3} is released, slot 5 is at generation 4, and a second
    // release cannot evict its new occupant.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    // Generation 0 is skipped when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    s_free.push_back(id.index);
    --s_live;
}

// Demangles the name, drops the engine and anonymous namespaces and turns the remaining "::" into
// dots: "engine::ui::Button" becomes "ui.Button". If demangling fails, the raw name is used.
std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer is released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    for (std::string_view drop : {"(anonymous namespace)::", "engine::"})
        for (size_t pos; (pos = name.find(drop)) != std::string::npos;) name.erase(pos, drop.size());
    for (size_t pos; (pos = name.find("::")) != std::string::npos;) name.replace(pos, 2, ".");
    return name;
}

void ThrowMissingReference(const std::type_info& type) {
    throw MissingReferenceError("The " + TypeDisplayName(type) +
                                " has been destroyed or was never set, but it is still being used.");
}

Object::Object() : m_id(ObjectTable::Register(this)) {}

Object::~Object() { InvalidateId(); }

// Can run ahead of the destructor to retire the id while the memory still exists; the id is
// cleared, so the destructor's own call then does nothing.
void Object::InvalidateId() {
    if (m_id.IsNull()) return;
    ObjectTable::Invalidate(m_id);
    m_id = {};
}

}  // namespace engine
