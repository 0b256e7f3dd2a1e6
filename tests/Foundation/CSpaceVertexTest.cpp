/*
 * Checks the memory layout, class heap, failed allocation and arithmetic of CSpaceVertex. The
 * layout is settled while compiling, the rest when the tests run. Heap checks read counters kept
 * per type and not per test, so a block left behind by one test would upset the counts seen by
 * another in the same run.
 */
#include "WJEngine2/Foundation/CSpaceVertex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "VectorExpect.h"
#include "WJEngine2/Foundation/CVector3.h"

// Files and the render driver read runs of packed floats.
static_assert(offsetof(CSpaceVertex, x) == 0 && offsetof(CSpaceVertex, y) == 4 && offsetof(CSpaceVertex, z) == 8);
static_assert(std::is_trivially_copyable_v<CSpaceVertex> && std::is_standard_layout_v<CSpaceVertex>);

TEST(CSpaceVertex, StartsAtZeroAndArraysLiveOnTheirOwnHeap) {
    EXPECT_TRUE(Same3(CSpaceVertex(), 0, 0, 0));

    CSpaceVertex* points = new CSpaceVertex[5];
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(Same3(points[4], 0, 0, 0));
    // An array counts as one block however many elements it has. No CVector3 was allocated, so
    // that type has no heap at this point.
    EXPECT_EQ(CClassHeap<CSpaceVertex>::LiveBlocks(), 1);
    EXPECT_FALSE(CClassHeap<CVector3>::HasHeap());
    // Contiguous runs of x, y, z.
    points[1].Set(1, 2, 3);
    const float* floats = &points[0].x;
    // With three floats to a vertex, floats[3] is points[1].x and floats[5] is points[1].z.
    EXPECT_EQ(floats[3], 1.0f);
    EXPECT_EQ(floats[5], 3.0f);
    delete[] points;
    EXPECT_FALSE(CClassHeap<CSpaceVertex>::HasHeap());
}

TEST(CSpaceVertex, FailedAllocationGivesNull) {
    InjectAllocationFailure(0);
    // new gives null here instead of throwing, so callers have to test the pointer before using
    // it.
    CSpaceVertex* p = new CSpaceVertex[3];
    InjectAllocationFailure(-1);
    EXPECT_EQ(p, nullptr);
}

TEST(CSpaceVertex, CompoundOperatorsChangeInPlaceAndReturnACopy) {
    CSpaceVertex a = Pos(1, 2, 3);
    CSpaceVertex sum = (a += Pos(1, 1, 1));
    EXPECT_TRUE(Same3(a, 2, 3, 4));
    EXPECT_TRUE(Same3(sum, 2, 3, 4));
    sum.x = 100;  // a copy, not a reference
    EXPECT_EQ(a.x, 2.0f);

    // Each line starts from the result before it: (2, 3, 4) less 2 is (0, 1, 2), times 3 is (0, 3,
    // 6), halved is (0, 1.5, 3).
    EXPECT_TRUE(Same3(a -= Pos(2, 2, 2), 0, 1, 2));
    EXPECT_TRUE(Same3(a *= 3, 0, 3, 6));
    EXPECT_TRUE(Same3(a /= 2, 0, 1.5f, 3));
    EXPECT_TRUE(Same3(a, 0, 1.5f, 3));
}

TEST(CSpaceVertex, FreeOperatorsAndDistance) {
    const CSpaceVertex a = Pos(1, 2, 3);
    // b - a is (3, 4, 0), so the squared distance is 9 + 16 = 25 and the distance exactly 5.
    const CSpaceVertex b = Pos(4, 6, 3);
    EXPECT_TRUE(Same3(a + b, 5, 8, 6));
    EXPECT_TRUE(Same3(b - a, 3, 4, 0));
    EXPECT_TRUE(Same3(2.0f * a, 2, 4, 6));
    EXPECT_TRUE(Same3(a * 2.0f, 2, 4, 6));
    EXPECT_TRUE(Same3(b / 2.0f, 2, 3, 1.5f));
    EXPECT_EQ(a.Distance(b), 5.0f);
    EXPECT_EQ(b.Distance(a), 5.0f);
    EXPECT_EQ(SquaredDistance(a, b), 25.0f);
    EXPECT_EQ(SquaredDistance(b, a), 25.0f);
}
