// Objects of the scene (game objects and components) and the weak handles that refer to them.
//
// Every object gets a slot in one process-wide table. A handle, `Ref<T>`, is the slot index and the
// generation the slot had when the object registered. Destroying an object bumps the generation at
// once, so every handle to it reads as none from that moment, while the object itself stays in
// memory until the end of the frame. Nothing outside the engine keeps a raw pointer across frames.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object_pool.h"

namespace engine {

class Object;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no object
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

class ObjectTable {
public:
    static ObjectId Register(Object* object);
    // The id reads as none from now on; its slot may be reused.
    static void Invalidate(ObjectId id);
    static Object* Resolve(ObjectId id) {
        if (id.index >= s_slots.size()) return nullptr;
        const Slot& s = s_slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount() { return s_live; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static inline std::vector<Slot> s_slots;  // slot 0 is never used
    static inline std::vector<uint32_t> s_free;
    static inline size_t s_live = 0;
};

// The readable name of a C++ type: "UGUIDrag", "Level1.GameViewController"; engine types lose
// their namespace ("Image").
std::string TypeDisplayName(const std::type_info& type);

// Raised when code reaches through a handle whose object is gone (or was never set).
class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void ThrowMissingReference(const std::type_info& type);

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Scene objects live in the object pool (see object_pool.h).
    static void* operator new(size_t size) { return ObjectPool::Allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { ObjectPool::Free(p, size); }
    static void* operator new(size_t size, std::align_val_t a) { return ObjectPool::Allocate(size, static_cast<size_t>(a)); }
    static void operator delete(void* p, size_t size, std::align_val_t a) noexcept {
        ObjectPool::Free(p, size, static_cast<size_t>(a));
    }

    ObjectId id() const { return m_id; }
    // True once destruction was requested; the object reads as none through handles.
    bool IsDestroyed() const { return m_id.IsNull(); }
    virtual const std::string& name() const = 0;

protected:
    Object();
    // Called by the engine when destruction is requested.
    void InvalidateId();

private:
    ObjectId m_id;
};

template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* object) : m_id(object ? object->id() : ObjectId{}) {}
    Ref(T& object) : m_id(object.id()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : m_id(other.id()) {}

    // The object, or nullptr when it is gone or was never set.
    T* get() const {
        if constexpr (std::is_same_v<T, Object>) return ObjectTable::Resolve(m_id);
        else return static_cast<T*>(ObjectTable::Resolve(m_id));
    }
    T* operator->() const {
        T* p = get();
        if (!p) ThrowMissingReference(typeid(T));
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsAlive() const { return get() != nullptr; }

    // A handle to the same object as another type, or none when the object is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    ObjectId id() const { return m_id; }
    void Reset() { m_id = {}; }

    // Two handles are equal when they name the same object; a dead handle equals nullptr.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return m_id == o.id() || (!IsAlive() && !o.IsAlive());
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    ObjectId m_id;
};

}  // namespace engine
