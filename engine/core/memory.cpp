#include "engine/core/memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
// Mapped apart from this size on: pictures of about a quarter of a screen and more, sounds of a few
// seconds, their decode buffers and the driver's copies. (From 256 KB on, the smaller pictures'
// pages would be new at every load too: slower loading for little less memory.)
constexpr int kMappedFrom = 1 << 20;
// Free memory at the heap's top is given back beyond this much, not at every small free.
constexpr int kTrimBeyond = 32 << 20;
}  // namespace

void KeepLargeBuffersApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimBeyond);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
