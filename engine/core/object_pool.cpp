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

// Blocks are aligned to a cache line, so a cell of a size that is a multiple of an alignment up to
// that is aligned to it.
bool Pooled(size_t size, size_t alignment) {
    const bool aligned = alignment <= ObjectPool::kGrain || (alignment <= ObjectPool::kLargestAlignment && size % alignment == 0);
    return ObjectPool::kPooled && aligned && size > 0 && size <= ObjectPool::kLargestPooled;
}

void* FromHeap(size_t size, size_t alignment) {
    return alignment > ObjectPool::kGrain ? ::operator new(size, std::align_val_t{alignment}) : ::operator new(size);
}

void ToHeap(void* p, size_t alignment) noexcept {
    if (alignment > ObjectPool::kGrain) ::operator delete(p, std::align_val_t{alignment});
    else ::operator delete(p);
}

size_t ClassOf(size_t size) { return (size - 1) / ObjectPool::kGrain; }

void* Take(SizeClass& c, size_t cellBytes) {
    if (SizeClass::FreeCell* cell = c.freed) {
        c.freed = cell->next;
        return cell;
    }
    if (static_cast<size_t>(c.end - c.next) < cellBytes) {
        auto* block = static_cast<std::byte*>(::operator new(kBlockBytes, std::align_val_t{ObjectPool::kLargestAlignment}));
        ThePools().blocks.push_back(block);
        c.next = block;
        c.end = block + kBlockBytes;
    }
    void* cell = c.next;
    c.next += cellBytes;
    return cell;
}

}  // namespace

void* ObjectPool::Allocate(size_t size, size_t alignment) {
    if (!Pooled(size, alignment)) return FromHeap(size, alignment);
    const size_t index = ClassOf(size);
    return Take(ThePools().classes[index], (index + 1) * kGrain);
}

void ObjectPool::Free(void* p, size_t size, size_t alignment) noexcept {
    if (!p) return;
    if (!Pooled(size, alignment)) return ToHeap(p, alignment);
    SizeClass& c = ThePools().classes[ClassOf(size)];
    auto* cell = static_cast<SizeClass::FreeCell*>(p);
    cell->next = c.freed;
    c.freed = cell;
}

}  // namespace engine
