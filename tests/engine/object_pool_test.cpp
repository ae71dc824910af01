#include "test_fixture.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "engine/core/object_pool.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Sizes at and around the cell boundaries: each allocation is aligned, holds its whole size
// without touching its neighbours, and comes back for the next object of its size once freed.
TEST(ObjectPoolTest, CellsAreAlignedHoldTheirWholeSizeAndAreReusedOnceFreed) {
    for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{80}, size_t{224}, size_t{1023},
                        ObjectPool::kLargestPooled, ObjectPool::kLargestPooled + 1, size_t{5000}}) {
        SCOPED_TRACE(size);
        void* cells[3];
        for (int i = 0; i < 3; ++i) {
            cells[i] = ObjectPool::Allocate(size);
            EXPECT_EQ(Address(cells[i]) % ObjectPool::kGrain, 0u);
            std::memset(cells[i], 0xA0 + i, size);
        }
        for (int i = 0; i < 3; ++i) {
            auto* bytes = static_cast<unsigned char*>(cells[i]);
            EXPECT_EQ(bytes[0], 0xA0 + i);
            EXPECT_EQ(bytes[size - 1], 0xA0 + i);
        }
        ObjectPool::Free(cells[1], size);
        void* again = ObjectPool::Allocate(size);
        if (ObjectPool::kPooled && size <= ObjectPool::kLargestPooled) {
            EXPECT_EQ(again, cells[1]);
        }
        ObjectPool::Free(again, size);
        ObjectPool::Free(cells[0], size);
        ObjectPool::Free(cells[2], size);
    }
}

// Objects of a type aligned to a cache line are aligned to it, pooled or not, among cells of the
// same size made without that alignment.
TEST(ObjectPoolTest, ObjectsOfACacheLineAlignedTypeAreAlignedToIt) {
    constexpr size_t kLine = ObjectPool::kLargestAlignment;
    for (size_t size : {kLine, 4 * kLine, 5 * kLine, ObjectPool::kLargestPooled, ObjectPool::kLargestPooled + kLine}) {
        SCOPED_TRACE(size);
        void* plain = ObjectPool::Allocate(size - ObjectPool::kGrain + 1);  // the same size class, unaligned
        void* cells[3];
        for (void*& cell : cells) {
            cell = ObjectPool::Allocate(size, kLine);
            EXPECT_EQ(Address(cell) % kLine, 0u);
            std::memset(cell, 0xC3, size);
        }
        ObjectPool::Free(cells[1], size, kLine);
        void* again = ObjectPool::Allocate(size, kLine);
        EXPECT_EQ(Address(again) % kLine, 0u);
        for (void* cell : {cells[0], again, cells[2]}) ObjectPool::Free(cell, size, kLine);
        ObjectPool::Free(plain, size - ObjectPool::kGrain + 1);
    }
}

// Of a size no engine class has, so that no freed cells of other tests come first.
class Odd : public Component {
public:
    std::array<float, 220> values{};
};

// The components of one class, made one after another, lie side by side (the order a frame's
// updates read them in), and the game objects and transforms made between them do not split them.
TEST_F(EngineTest, ComponentsOfOneClassMadeInTurnLieSideBySide) {
    if (!ObjectPool::kPooled) GTEST_SKIP() << "this build keeps objects on the general heap";
    E();
    std::vector<Ref<Odd>> made;
    for (int i = 0; i < 40; ++i) made.push_back(GameObject::Create("o")->AddComponent<Odd>());
    int adjacent = 0;
    for (size_t i = 1; i < made.size(); ++i) {
        const uintptr_t gap = Address(made[i].get()) - Address(made[i - 1].get());
        adjacent += gap == (sizeof(Odd) + ObjectPool::kGrain - 1) / ObjectPool::kGrain * ObjectPool::kGrain;
    }
    EXPECT_GE(adjacent, 38);  // one gap where a block is full
}

}  // namespace
