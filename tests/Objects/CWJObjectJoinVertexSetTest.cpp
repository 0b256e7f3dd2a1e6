/*
 * Checks the naming, copying, handing over and failure handling of a join vertex set, which owns
 * an array of entries that in turn own vertex numbers. The tests fill a set, pass it to Copy or
 * TakeFrom and compare both sides. Injected allocation failures then show that a set is left empty
 * rather than half filled.
 */
#include "WJEngine2/Objects/CWJObjectJoinVertexSet.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

TEST(CWJObjectJoinVertexSetTest, LongNamesAreRefusedAndCopiesAreDeep) {
    CWJObjectJoinVertexSet set;
    EXPECT_EQ(set.m_role, CWJObjectJoinVertexSet::kSource);
    EXPECT_TRUE(set.SetName("a"));
    // A name that is too long is refused, not cut off, and the former name stays in place.
    EXPECT_FALSE(set.SetName(std::string(260, 'b').c_str()));
    EXPECT_FALSE(set.SetName(nullptr));
    char name[CWJObjectJoinVertexSet::kNameSize];
    set.GetName(name);
    EXPECT_STREQ(name, "a");
    set.GetName(nullptr);
    ASSERT_TRUE(set.AllocateMem(2));
    set.GetEntry(1)->AllocateMem(3);
    // The value comes first and the position second: number 4 is stored at place 2.
    set.GetEntry(1)->SetVertexIndex(4, 2);
    EXPECT_EQ(set.GetEntry(2), nullptr);

    CWJObjectJoinVertexSet copy;
    ASSERT_TRUE(copy.Copy(&set));
    EXPECT_STREQ(copy.m_name, "a");
    EXPECT_EQ(copy.GetEntry(1)->GetVertexIndex(2), 4);
    EXPECT_NE(copy.GetEntry(1)->m_entries, set.GetEntry(1)->m_entries);

    CWJObjectJoinVertexSet moved;
    set.m_role = CWJObjectJoinVertexSet::kDestination;
    // TakeFrom hands the entries over, which leaves the source with none.
    moved.TakeFrom(&set);
    EXPECT_EQ(moved.m_role, CWJObjectJoinVertexSet::kDestination);
    EXPECT_EQ(moved.GetEntryNum(), 2);
    EXPECT_EQ(set.GetEntryNum(), 0);
}

TEST(CWJObjectJoinVertexSetTest, AllocationFailuresLeaveNoEntries) {
    LogCapture log;
    CWJObjectJoinVertexSet set;
    InjectAllocationFailure(0);
    EXPECT_FALSE(set.AllocateMem(4));
    EXPECT_EQ(set.GetEntryNum(), 0);
    EXPECT_TRUE(log.Has("Error: CWJObjectJoinVertexSet :: AllocateMem( )"));

    // The injected failure is used up by the call above, so the source can be filled normally.
    CWJObjectJoinVertexSet source;
    ASSERT_TRUE(source.AllocateMem(1));
    source.GetEntry(0)->AllocateMem(2);
    InjectAllocationFailure(1);  // the entries come, their numbers do not
    EXPECT_FALSE(set.Copy(&source));
    EXPECT_EQ(set.GetEntryNum(), 0);
    EXPECT_TRUE(log.Has("Error: CWJObjectJoinVertexSet :: Copy( )"));
}
