/*
 * Tests the class heaps, which exist from a type's first live block to its last, and the engine
 * heap for raw blocks, which follows the same rule. Both count their live blocks, so a test has to
 * release what it allocates or later ones start from a wrong state. Injected failures are armed
 * with the number of allocations to let through and, optionally, the number to fail.
 */
#include "WJEngine2/Foundation/EngineHeap.h"

#include <gtest/gtest.h>

namespace {

struct CFirstKind {
    WJ_CLASS_HEAP(CFirstKind)
    int value = 7;
};

struct CSecondKind {
    WJ_CLASS_HEAP(CSecondKind)
    double value = 1.5;
};

}  // namespace

TEST(ClassHeap, IsCreatedOnFirstAllocationAndDestroyedWithTheLastBlock) {
    ASSERT_FALSE(CClassHeap<CFirstKind>::HasHeap());
    auto* a = new CFirstKind;
    auto* b = new CFirstKind[3];
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(b[2].value, 7);
    // An array counts as one block whatever its length: one object plus one array of three gives
    // 2.
    EXPECT_EQ(CClassHeap<CFirstKind>::LiveBlocks(), 2);
    const win32::HANDLE firstHeap = CClassHeap<CFirstKind>::State().heap;

    auto* other = new CSecondKind;
    EXPECT_NE(CClassHeap<CSecondKind>::State().heap, firstHeap);  // never shared

    delete a;
    EXPECT_TRUE(CClassHeap<CFirstKind>::HasHeap());
    delete[] b;
    EXPECT_FALSE(CClassHeap<CFirstKind>::HasHeap());
    EXPECT_EQ(CClassHeap<CFirstKind>::LiveBlocks(), 0);
    EXPECT_TRUE(CClassHeap<CSecondKind>::HasHeap());  // the other kind is untouched

    auto* again = new CFirstKind;
    EXPECT_TRUE(CClassHeap<CFirstKind>::HasHeap());
    EXPECT_EQ(CClassHeap<CFirstKind>::LiveBlocks(), 1);
    delete again;
    delete other;
    EXPECT_FALSE(CClassHeap<CSecondKind>::HasHeap());
}

TEST(EngineHeap, FreeOfNullOrWithoutHeapDoesNothing) {
    ASSERT_EQ(EngineHeapState().heap, nullptr);
    EngineFree(nullptr);
    int stackValue = 0;
    EngineFree(&stackValue);  // no heap exists: ignored
    EXPECT_EQ(EngineHeapState().heap, nullptr);
    void* block = EngineAlloc(32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(EngineHeapState().liveBlocks, 1);
    EngineFree(block);
    EXPECT_EQ(EngineHeapState().heap, nullptr);
}

TEST(EngineHeap, InjectedFailureGivesNullWithoutConstructing) {
    // One allocation passes, the second fails and the third works again.
    InjectAllocationFailure(1);
    void* first = EngineAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(EngineAlloc(8), nullptr);
    void* third = EngineAlloc(8);
    EXPECT_NE(third, nullptr);
    EngineFree(first);
    EngineFree(third);

    // Two failures in a row, one for each form of new. A null result skips the constructors only
    // where operator new is non-throwing.
    InjectAllocationFailure(0, 2);
    EXPECT_EQ(new CFirstKind, nullptr);
    EXPECT_EQ(new CSecondKind[4], nullptr);
    EXPECT_FALSE(CClassHeap<CFirstKind>::HasHeap());
    auto* ok = new CFirstKind;
    EXPECT_NE(ok, nullptr);
    delete ok;
}

TEST(EngineHeap, ZeroedArrays) {
    InjectAllocationFailure(0);
    EXPECT_EQ(EngineAllocZeroed<int>(4), nullptr);
    // The injected failure was used up by the line before, so the negative count is refused by
    // itself.
    EXPECT_EQ(EngineAllocZeroed<int>(-1), nullptr);
    std::int32_t* values = EngineAllocZeroed<std::int32_t>(16);
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(values[i], 0) << i;
    std::int32_t* none = EngineAllocZeroed<std::int32_t>(0);
    EXPECT_NE(none, nullptr);  // a block also for no elements
    EngineFree(none);
    EngineFree(values);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}
