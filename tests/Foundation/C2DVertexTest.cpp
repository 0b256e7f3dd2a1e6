/*
 * Pins C2DVertex to two packed floats that can be copied as raw bytes, and checks its zeroed array
 * allocation, its class heap and its arithmetic.
 */
#include "WJEngine2/Foundation/C2DVertex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "VectorExpect.h"

static_assert(offsetof(C2DVertex, x) == 0 && offsetof(C2DVertex, y) == 4);
static_assert(std::is_trivially_copyable_v<C2DVertex> && std::is_standard_layout_v<C2DVertex>);

TEST(C2DVertex, StartsAtZeroOnItsOwnHeapAndAddsAndScales) {
    C2DVertex* points = new C2DVertex[4];
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points[3].x, 0.0f);
    EXPECT_EQ(points[3].y, 0.0f);
    EXPECT_EQ(CClassHeap<C2DVertex>::LiveBlocks(), 1);
    delete[] points;
    // The heap goes away together with its last live block.
    EXPECT_FALSE(CClassHeap<C2DVertex>::HasHeap());

    const C2DVertex sum = Pt(1, 2) + Pt(3, -5);
    EXPECT_EQ(sum.x, 4.0f);
    EXPECT_EQ(sum.y, -3.0f);
    const C2DVertex scaled = 0.5f * Pt(3, -5);
    EXPECT_EQ(scaled.x, 1.5f);
    EXPECT_EQ(scaled.y, -2.5f);
}
