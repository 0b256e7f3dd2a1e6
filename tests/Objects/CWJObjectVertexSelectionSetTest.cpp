/*
 * Checks that a selection set bounds its name, copies its entries with their own index arrays, and
 * ends up empty when an allocation fails midway.
 */
#include "WJEngine2/Objects/CWJObjectVertexSelectionSet.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

TEST(CWJObjectVertexSelectionSetTest, LongNamesAreRefusedAndCopiesAreDeep) {
    CWJObjectVertexSelectionSet set;
    EXPECT_TRUE(set.SetName(std::string(259, 'a').c_str()));
    // The limit is 260 bytes including the closing zero, so 259 characters fit. A refused name
    // leaves the old one in place.
    EXPECT_FALSE(set.SetName(std::string(260, 'b').c_str()));
    EXPECT_EQ(std::string(set.m_name), std::string(259, 'a'));
    ASSERT_TRUE(set.AllocateMem(1));
    set.GetEntry(0)->AllocateMem(2);
    set.GetEntry(0)->SetVertexIndex(7, 1);
    CWJObjectVertexSelectionSet copy;
    ASSERT_TRUE(copy.Copy(&set));
    EXPECT_EQ(copy.GetEntry(0)->GetVertexIndex(1), 7);
    EXPECT_NE(copy.GetEntry(0)->m_indices, set.GetEntry(0)->m_indices);
}

TEST(CWJObjectVertexSelectionSetTest, AllocationFailuresLeaveNoEntries) {
    LogCapture log;
    CWJObjectVertexSelectionSet set;
    ASSERT_TRUE(set.AllocateMem(1));
    set.GetEntry(0)->AllocateMem(2);
    CWJObjectVertexSelectionSet other;
    InjectAllocationFailure(1);  // the entries come, their indices do not
    EXPECT_FALSE(other.Copy(&set));
    // The entry array had already been allocated when the indices failed; Copy gives it up rather
    // than keep entries without indices.
    EXPECT_EQ(other.GetEntryNum(), 0);
    EXPECT_TRUE(log.Has("Error: CWJObjectVertexSelectionSet :: Copy( )"));
    InjectAllocationFailure(0);
    EXPECT_FALSE(other.AllocateMem(3));
    EXPECT_TRUE(log.Has("Error: CWJObjectVertexSelectionSet :: AllocateMem( )"));
}
