// The allocator settings that let a scene's pictures and sounds leave the process once freed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/core/memory.h"
#include "engine/core/object_pool.h"

namespace {
using namespace engine;

// Resident bytes of this process, or -1 where the system does not say.
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

// A buffer with every page written, as a decoded picture has.
void* Written(size_t bytes) {
    void* p = std::malloc(bytes);
    std::memset(p, 0x5A, bytes);
    asm volatile("" : : "r"(p) : "memory");  // the writes are kept
    return p;
}

// A picture freed below memory the next scene keeps is given back to the system, also after a
// larger one has come and gone (which, left alone, makes the allocator keep such buffers in its heap).
TEST(MemoryTest, AFreedPictureLeavesTheResidentSet) {
    if (!ObjectPool::kPooled) GTEST_SKIP() << "the address checker allocates on its own terms";
    if (ResidentBytes() < 0) GTEST_SKIP() << "no resident set to read";
    KeepLargeBuffersApart();
    constexpr size_t kLarger = 16 << 20, kPicture = 12 << 20;
    std::free(Written(kLarger));
    void* picture = Written(kPicture);
    void* kept = Written(64 << 10);
    const long long before = ResidentBytes();
    std::free(picture);
    EXPECT_LT(ResidentBytes(), before - static_cast<long long>(kPicture) / 2);
    std::free(kept);
}

}  // namespace
