#include "engine/core/object_pool.h"

#include <array>
#include <new>
#include <vector>

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_CHECKED 1
#endif
#endif
#if defined(ENGINE_ADDRESS_CHECKED)
const bool ObjectPool::kPooled = false;
#else
const bool ObjectPool::kPooled = true;
#endif

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kClasses = ObjectPool::kLargestPooled / ObjectPool::kGrain;

// The cells of one size: freed cells first (the most recently freed on top), then the untouched
// rest of the newest block, whose pages are touched only as objects are made in them.
struct SizeClass {
    struct FreeCell {
        FreeCell* next;
    };
    FreeCell* freed = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
};

struct Pools {
    std::array<SizeClass, kClasses> classes;
    std::vector<std::byte*> blocks;  // kept for the run: freed cells are made into objects again
};

Pools& ThePools() {
    static Pools* pools = new Pools;  // never destroyed: objects may still be freed during exit
    return *pools;
}

bool Pooled(size_t size) { return ObjectPool::kPooled && size > 0 && size <= ObjectPool::kLargestPooled; }

size_t ClassOf(size_t size) { return (size - 1) / ObjectPool::kGrain; }

void* Take(SizeClass& c, size_t cellBytes) {
    if (SizeClass::FreeCell* cell = c.freed) {
        c.freed = cell->next;
        return cell;
    }
    if (static_cast<size_t>(c.end - c.next) < cellBytes) {
        auto* block = static_cast<std::byte*>(::operator new(kBlockBytes));
        ThePools().blocks.push_back(block);
        c.next = block;
        c.end = block + kBlockBytes;
    }
    void* cell = c.next;
    c.next += cellBytes;
    return cell;
}

}  // namespace

void* ObjectPool::Allocate(size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    const size_t index = ClassOf(size);
    return Take(ThePools().classes[index], (index + 1) * kGrain);
}

void ObjectPool::Free(void* p, size_t size) noexcept {
    if (!p) return;
    if (!Pooled(size)) return ::operator delete(p);
    SizeClass& c = ThePools().classes[ClassOf(size)];
    auto* cell = static_cast<SizeClass::FreeCell*>(p);
    cell->next = c.freed;
    c.freed = cell;
}

}  // namespace engine
