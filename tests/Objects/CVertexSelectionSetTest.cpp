/*
 * Checks that a CVertexSelectionSet keeps its vertex indices within the allocated count, copies
 * them into memory of its own and ends up empty after a refused allocation.
 */
#include "WJEngine2/Objects/CVertexSelectionSet.h"

#include <gtest/gtest.h>

#include "tests/Objects/GridFixtures.h"

TEST(CVertexSelectionSetTest, IndicesWithinTheCountOnly) {
    CVertexSelectionSet set;
    EXPECT_EQ(set.GetVertexNum(), 0);
    EXPECT_EQ(set.GetVertexIndex(0), 0);
    // Without memory there is no position 0, so the write must be dropped.
    set.SetVertexIndex(3, 0);
    ASSERT_TRUE(set.AllocateMem(0));
    EXPECT_EQ(set.GetVertexNum(), 0);
    EXPECT_EQ(set.GetVertexIndex(0), 0);

    ASSERT_TRUE(set.AllocateMem(3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.GetVertexIndex(i), 0);
    set.SetVertexIndex(7, 1);
    set.SetVertexIndex(65535, 2);
    EXPECT_EQ(set.GetVertexIndex(1), 7);
    EXPECT_EQ(set.GetVertexIndex(2), 65535);
    // Positions are not cut to 16 bits: 65536 + 1 is no position of the set.
    set.SetVertexIndex(9, 65536 + 1);
    EXPECT_EQ(set.GetVertexIndex(1), 7);
    EXPECT_EQ(set.GetVertexIndex(65536 + 1), 0);
    EXPECT_EQ(set.GetVertexIndex(-1), 0);
    EXPECT_EQ(set.GetVertexIndex(3), 0);

    CVertexSelectionSet copy;
    copy.CopyFrom(&set);
    EXPECT_EQ(copy.GetVertexNum(), 3);
    EXPECT_EQ(copy.GetVertexIndex(1), 7);
    EXPECT_NE(copy.m_indices, set.m_indices);
    copy.CopyFrom(nullptr);
    // Copying from null leaves the earlier contents in place.
    EXPECT_EQ(copy.GetVertexNum(), 3);
}

TEST(CVertexSelectionSetTest, CountsBeyond16BitsAndFailedAllocationsAreRefused) {
    LogCapture log;
    CVertexSelectionSet set;
    ASSERT_TRUE(set.AllocateMem(65535));
    EXPECT_EQ(set.GetVertexNum(), 65535);
    EXPECT_FALSE(set.AllocateMem(65536));
    // A refused request also drops the 65535 entries held before, so count and pointer stay in
    // step.
    EXPECT_EQ(set.GetVertexNum(), 0);
    EXPECT_EQ(set.m_indices, nullptr);
    EXPECT_FALSE(set.AllocateMem(-1));
    EXPECT_TRUE(log.Has("Error: CVertexSelectionSet :: AllocateMem() = NULL "));

    ASSERT_TRUE(set.AllocateMem(2));
    InjectAllocationFailure(0);
    EXPECT_FALSE(set.AllocateMem(4));
    EXPECT_EQ(set.GetVertexNum(), 0);
    EXPECT_EQ(set.GetVertexIndex(0), 0);
    // After the failure the old two positions are gone, and this write must find no memory to
    // touch.
    set.SetVertexIndex(1, 0);
}
