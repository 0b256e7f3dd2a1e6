/*
 * Checks that a CTextureVertex is two packed floats, that array elements start at zero, and that
 * an array is one block on a heap which disappears once it is deleted.
 */
#include "WJEngine2/Foundation/CTextureVertex.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

static_assert(offsetof(CTextureVertex, u) == 0 && offsetof(CTextureVertex, v) == 4);
static_assert(std::is_trivially_copyable_v<CTextureVertex> && std::is_standard_layout_v<CTextureVertex>);

TEST(CTextureVertex, ArraysStartAtZeroOnTheirOwnHeap) {
    CTextureVertex* uv = new CTextureVertex[8];
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv[7].u, 0.0f);
    EXPECT_EQ(uv[7].v, 0.0f);
    EXPECT_EQ(CClassHeap<CTextureVertex>::LiveBlocks(), 1);
    delete[] uv;
    EXPECT_FALSE(CClassHeap<CTextureVertex>::HasHeap());
}
