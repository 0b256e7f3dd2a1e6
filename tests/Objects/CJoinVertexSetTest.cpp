/*
 * Tests the per-vertex index table: reads and writes at its bounds, copying, and refused
 * allocations. An entry not yet set reads -1, while an index outside the table reads 0.
 */
#include "WJEngine2/Objects/CJoinVertexSet.h"

#include <gtest/gtest.h>

#include "tests/Objects/GridFixtures.h"

TEST(CJoinVertexSetTest, EntriesStartOutsideEveryJoint) {
    CJoinVertexSet set;
    EXPECT_EQ(set.GetVertexIndex(0), 0);
    ASSERT_TRUE(set.AllocateMem(3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.GetVertexIndex(i), -1);
    EXPECT_EQ(set.GetVertexIndex(3), 0);
    set.SetVertexIndex(12, 2);
    set.SetVertexIndex(5, 3);
    // Cut to 16 bits, 65538 would become 2 and overwrite the 12 stored there.
    set.SetVertexIndex(5, 65536 + 2);
    EXPECT_EQ(set.GetVertexIndex(2), 12);

    CJoinVertexSet copy;
    copy.CopyFrom(&set);
    EXPECT_EQ(copy.GetVertexNum(), 3);
    EXPECT_EQ(copy.GetVertexIndex(0), -1);
    EXPECT_EQ(copy.GetVertexIndex(2), 12);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetVertexNum(), 3);
}

TEST(CJoinVertexSetTest, CountsBeyond16BitsAndFailedAllocationsAreRefused) {
    LogCapture log;
    CJoinVertexSet set;
    EXPECT_FALSE(set.AllocateMem(65536));
    EXPECT_EQ(set.GetVertexNum(), 0);
    ASSERT_TRUE(set.AllocateMem(65535));
    EXPECT_EQ(set.GetVertexIndex(65534), -1);
    // The failed call also drops the 65535 entries held before, so index 0 is outside the table
    // again.
    InjectAllocationFailure(0);
    EXPECT_FALSE(set.AllocateMem(8));
    EXPECT_EQ(set.m_entries, nullptr);
    EXPECT_EQ(set.GetVertexIndex(0), 0);
    EXPECT_TRUE(log.Has("Error: CVertexSelectionSet :: AllocateMem() = NULL "));
}
