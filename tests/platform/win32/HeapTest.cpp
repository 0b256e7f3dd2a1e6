/*
 * Checks the private-heap functions through the handles that HeapCreate returns. Blocks belong to
 * the heap they came from: they can be freed singly through that heap, or go with it when it is
 * destroyed. The tests pair each HeapCreate with a HeapDestroy, which keeps the process-wide live
 * count balanced from one test to the next. Refused calls are expected to answer null or false and
 * to leave the blocks as they were.
 */
#include "platform/win32/Heap.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PrivateHeap, AllocatesFreesAndDestroysWithItsBlocks) {
    // The count covers the whole process, so the test compares against this starting value instead
    // of zero.
    const int heapsBefore = win32::LiveHeapCount();
    win32::HANDLE heap = win32::HeapCreate(win32::HEAP_GENERATE_EXCEPTIONS, 0, 0);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(win32::LiveHeapCount(), heapsBefore + 1);

    void* a = win32::HeapAlloc(heap, 0, 100);
    void* b = win32::HeapAlloc(heap, win32::HEAP_ZERO_MEMORY, 64);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // As with malloc, a block has to suit a value of whatever standard type the caller puts there.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
    const unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(b, zeros, sizeof zeros), 0);
    EXPECT_TRUE(win32::HeapFree(heap, 0, a));
    // b is still owned by the heap: destroying the heap frees it (ASan sees no leak).
    EXPECT_TRUE(win32::HeapDestroy(heap));
    EXPECT_EQ(win32::LiveHeapCount(), heapsBefore);
}

// A zeroed block is zero whatever the memory held before: small blocks that
// reuse what a freed dirty block gave back, and blocks of megabytes (fresh
// pages the system zeroes), also from a heap made with the zeroing option.
TEST(PrivateHeap, ZeroedBlocksAreZeroAlsoWhereADirtyBlockWas) {
    for (std::size_t bytes : {std::size_t{48}, std::size_t{4096}, std::size_t{6} << 20}) {
        for (unsigned heapOptions : {0u, win32::HEAP_ZERO_MEMORY}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, heap options " << heapOptions);
            win32::HANDLE heap = win32::HeapCreate(heapOptions, 0, 0);
            ASSERT_NE(heap, nullptr);
            void* dirty = win32::HeapAlloc(heap, 0, bytes);
            ASSERT_NE(dirty, nullptr);
            std::memset(dirty, 0xAB, bytes);
            EXPECT_TRUE(win32::HeapFree(heap, 0, dirty));
            // Exactly one side asks for zeroing, the heap's option or the call's flag, so each way
            // is proved without help from the other.
            const unsigned flags = heapOptions != 0 ? 0u : win32::HEAP_ZERO_MEMORY;
            auto* zeroed = static_cast<unsigned char*>(win32::HeapAlloc(heap, flags, bytes));
            ASSERT_NE(zeroed, nullptr);
            std::size_t nonZero = 0;
            // Counting gives one failure with the number of bad bytes, where a check per byte
            // could print six million.
            for (std::size_t i = 0; i < bytes; ++i) nonZero += zeroed[i] != 0;
            EXPECT_EQ(nonZero, 0u);
            EXPECT_TRUE(win32::HeapDestroy(heap));
        }
    }
}

TEST(PrivateHeap, RefusesForeignBlocksAndNullHeaps) {
    win32::HANDLE first = win32::HeapCreate(0, 0, 0);
    win32::HANDLE second = win32::HeapCreate(0, 0, 0);
    void* block = win32::HeapAlloc(first, 0, 8);
    // Both refused frees must leave the block alive, or the free through its own heap further down
    // would fail.
    EXPECT_FALSE(win32::HeapFree(second, 0, block));
    EXPECT_FALSE(win32::HeapFree(nullptr, 0, block));
    EXPECT_EQ(win32::HeapAlloc(nullptr, 0, 8), nullptr);
    EXPECT_FALSE(win32::HeapDestroy(nullptr));
    EXPECT_TRUE(win32::HeapFree(first, 0, block));
    EXPECT_TRUE(win32::HeapDestroy(first));
    EXPECT_TRUE(win32::HeapDestroy(second));
}

TEST(PrivateHeap, MaximumSizeLimitsTheLiveBytes) {
    win32::HANDLE heap = win32::HeapCreate(0, 0, 100);
    void* a = win32::HeapAlloc(heap, 0, 60);
    ASSERT_NE(a, nullptr);
    // 60 live bytes plus 60 more make 120, over the maximum of 100.
    EXPECT_EQ(win32::HeapAlloc(heap, 0, 60), nullptr);
    EXPECT_TRUE(win32::HeapFree(heap, 0, a));
    // The same request fits once the first block is freed: the limit counts live bytes, not the
    // sum of past requests.
    void* b = win32::HeapAlloc(heap, 0, 60);
    EXPECT_NE(b, nullptr);
    EXPECT_TRUE(win32::HeapDestroy(heap));
}
