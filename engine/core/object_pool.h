// Storage for the objects of the scene. Objects of one size (the components of one class, every
// plain transform, every game object) are kept side by side in blocks of their own rather than
// among the strings and lists the general heap hands out between them, so that a frame's pass
// over the components of a class, or over their transforms, reads memory in order.
//
// Objects are made and destroyed on one thread at a time, as the object table requires. Builds
// with the address checker use the general heap instead, so that its checks of freed memory hold.
#pragma once

#include <cstddef>

namespace engine {

class ObjectPool {
public:
    // Whether this build keeps objects in the pool.
    static const bool kPooled;
    // Objects up to this size are pooled; larger ones use the general heap.
    static constexpr size_t kLargestPooled = 1024;
    // Cells are a multiple of this, and aligned to it.
    static constexpr size_t kGrain = alignof(std::max_align_t);
    // A type may ask for alignment up to a cache line (its size is then a multiple of it).
    static constexpr size_t kLargestAlignment = 64;

    static void* Allocate(size_t size, size_t alignment = kGrain);
    // `size` and `alignment` are the ones the object was allocated with.
    static void Free(void* p, size_t size, size_t alignment = kGrain) noexcept;
};

}  // namespace engine
