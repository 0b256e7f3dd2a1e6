/*
 * Covers a tool that records 64-bit patch and polygon IDs in arrays of fixed capacity. Callers
 * allocate first, write entries by index and advance the public fill counters themselves; the
 * setters do not touch those counters. Searches run over the whole capacity, not just the filled
 * part, so unused zero entries count as matches for 0. A failed allocation logs a warning and
 * leaves that kind of array empty without affecting the other kind.
 */
#include "WJEngine2/Curves/CPaintTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/Curves/CurvesTestSupport.h"

namespace {

// Uses both halves of an ID, so code that dropped or swapped a 32-bit word would be noticed.
constexpr std::uint64_t kBig = 0x0000000700000003ull;  // high word 7, low word 3

class CPaintToolTest : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        // Baseline for the leak check, read after the base fixture is set up and before the test
        // body creates a tool.
        m_engineBlocks = EngineHeapState().liveBlocks;
    }
    void TearDown() override {
        // Each tool is local to its test body and is already destroyed here, so the block count
        // must be back at the baseline.
        EXPECT_EQ(EngineHeapState().liveBlocks, m_engineBlocks) << "an ID array was not freed";
        LoggedTest::TearDown();
    }

private:
    int m_engineBlocks = 0;
};

}  // namespace

TEST_F(CPaintToolTest, EntriesAreBoundedByTheCapacity) {
    CPaintTool tool;
    // No arrays yet: every access is empty.
    EXPECT_EQ(tool.GetPatchID(0), 0u);
    EXPECT_EQ(tool.GetPolygonID(0), 0u);
    // A write without arrays is ignored, and the searches that follow find nothing, not even 0.
    tool.SetPatchID(0, 5);
    EXPECT_FALSE(tool.ContainsPatchID(0));
    EXPECT_FALSE(tool.ContainsPolygonID(0));

    ASSERT_EQ(tool.AllocateMemForPatchID(3), 1);
    ASSERT_EQ(tool.AllocateMemForPolygonID(2), 1);
    EXPECT_EQ(tool.m_patchCapacity, 3);
    EXPECT_EQ(tool.m_polygonCapacity, 2);
    tool.SetPatchID(2, kBig);
    tool.SetPatchObjectID(2, 9);
    // The two-word overload builds (7 << 32) | 4, which is read back below as 0x0000000700000004.
    tool.SetPolygonID(1, 4, 7);  // low word first
    EXPECT_EQ(tool.GetPatchID(2), kBig);
    EXPECT_EQ(tool.GetPatchObjectID(2), 9u);
    EXPECT_EQ(tool.GetPolygonID(1), 0x0000000700000004ull);

    // Index equal to the capacity, or negative (taken unsigned): nothing.
    for (const int i : {3, -1, INT32_MIN}) {
        tool.SetPatchID(i, 1);
        tool.SetPatchObjectID(i, 1);
        EXPECT_EQ(tool.GetPatchID(i), 0u) << i;
        EXPECT_EQ(tool.GetPatchObjectID(i), 0u) << i;
    }
    tool.SetPolygonID(2, 1);
    EXPECT_EQ(tool.GetPolygonID(2), 0u);
    // Searching for the rejected value 1 shows that none of the writes above landed in a valid
    // slot.
    EXPECT_FALSE(tool.ContainsPatchID(1));
    EXPECT_FALSE(tool.ContainsPolygonID(1));
}

TEST_F(CPaintToolTest, ZeroIsContainedUntilTheArrayIsFull) {
    CPaintTool tool;
    ASSERT_EQ(tool.AllocateMemForPatchID(3), 1);
    // New entries are zero and the search covers all three slots, so 0 is found although nothing
    // was recorded.
    EXPECT_TRUE(tool.ContainsPatchID(0));
    EXPECT_FALSE(tool.ContainsPatchID(1));
    EXPECT_FALSE(tool.ContainsPatchID(kBig));
    // Fills every slot with kBig, kBig + 1 and kBig + 2, which leaves no zero entry to match.
    for (int i = 0; i < 3; ++i) tool.SetPatchID(i, kBig + i);
    EXPECT_FALSE(tool.ContainsPatchID(0));
    EXPECT_TRUE(tool.ContainsPatchID(kBig + 2));
    // Both halves count: the same low word under another high word is not it.
    EXPECT_TRUE(tool.ContainsPatchID(3, 7));
    EXPECT_FALSE(tool.ContainsPatchID(3, 0));
    // The one-argument form takes a full 64-bit value, so a plain 3 has a high word of 0 and
    // differs from kBig.
    EXPECT_FALSE(tool.ContainsPatchID(3));
    // The owning object IDs are not searched.
    tool.SetPatchObjectID(0, 77);
    EXPECT_FALSE(tool.ContainsPatchID(77));

    ASSERT_EQ(tool.AllocateMemForPolygonID(1), 1);
    EXPECT_TRUE(tool.ContainsPolygonID(0));
    tool.SetPolygonID(0, kBig);
    EXPECT_TRUE(tool.ContainsPolygonID(3, 7));
    EXPECT_FALSE(tool.ContainsPolygonID(0));
}

TEST_F(CPaintToolTest, SecondAllocationDiscardsTheFirst) {
    CPaintTool tool;
    ASSERT_EQ(tool.AllocateMemForPatchID(2), 1);
    ASSERT_EQ(tool.AllocateMemForPolygonID(2), 1);
    tool.SetPatchID(0, 11);
    tool.SetPatchObjectID(0, 12);
    tool.SetPolygonID(0, 13);
    // The fill counters are set by hand, since only the caller advances them; the new allocation
    // must reset them.
    tool.m_patchFill = 1;
    tool.m_polygonFill = 1;

    ASSERT_EQ(tool.AllocateMemForPatchID(5), 1);
    ASSERT_EQ(tool.AllocateMemForPolygonID(5), 1);
    EXPECT_EQ(tool.m_patchCapacity, 5);
    EXPECT_EQ(tool.m_polygonCapacity, 5);
    EXPECT_EQ(tool.m_patchFill, 0);
    EXPECT_EQ(tool.m_polygonFill, 0);
    // Entry 0 held 11, 12 and 13 before, so reading zeros shows that the old contents are not
    // carried over.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tool.GetPatchID(i), 0u);
        EXPECT_EQ(tool.GetPatchObjectID(i), 0u);
        EXPECT_EQ(tool.GetPolygonID(i), 0u);
    }

    // An empty allocation is a success with nothing to hold.
    ASSERT_EQ(tool.AllocateMemForPatchID(0), 1);
    EXPECT_EQ(tool.m_patchCapacity, 0);
    // With capacity 0 there is no zero slot either, so even the search for 0 fails.
    EXPECT_FALSE(tool.ContainsPatchID(0));
    EXPECT_EQ(Log(), "");
}

TEST_F(CPaintToolTest, FailedAllocationLeavesNoEntries) {
    // The patch arrays fail at either of their two allocations; the polygon
    // array at its one; a negative size fails without asking the heap.
    struct Case {
        bool patches;
        int pass;   // allocations that succeed first (-1: no injection)
        int count;  // entries asked for
    };
    const Case cases[] = {{true, 0, 4}, {true, 1, 4}, {true, -1, -1}, {false, 0, 4}, {false, -1, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.patches ? "patches" : "polygons") << " pass " << c.pass
                                          << " count " << c.count);
        CPaintTool tool;
        // Starts from filled arrays so that a failure can be seen to drop the old entries, not
        // merely to add none.
        ASSERT_EQ(tool.AllocateMemForPatchID(2), 1);
        ASSERT_EQ(tool.AllocateMemForPolygonID(2), 1);
        tool.SetPatchID(0, 5);
        tool.SetPolygonID(0, 6);
        tool.m_patchFill = tool.m_polygonFill = 1;
        // Armed only after the setup allocations, which would otherwise use up the count. With
        // pass 1 the ID array is granted or refused separately from its partner, and both pointers
        // must end up null.
        InjectAllocationFailure(c.pass);
        if (c.patches) {
            EXPECT_EQ(tool.AllocateMemForPatchID(c.count), 0);
            EXPECT_EQ(tool.m_patchCapacity, 0);
            EXPECT_EQ(tool.m_patchFill, 0);
            EXPECT_EQ(tool.m_patchIDs, nullptr);
            EXPECT_EQ(tool.m_patchObjectIDs, nullptr);
            EXPECT_EQ(tool.GetPatchID(0), 0u);
            EXPECT_FALSE(tool.ContainsPatchID(0));
            EXPECT_TRUE(tool.ContainsPolygonID(6));  // the other kind is untouched
            EXPECT_TRUE(Logged("Warning: CPaintTool :: AllocateMemForPatchID(), NULL"));
        } else {
            EXPECT_EQ(tool.AllocateMemForPolygonID(c.count), 0);
            EXPECT_EQ(tool.m_polygonCapacity, 0);
            EXPECT_EQ(tool.m_polygonFill, 0);
            EXPECT_EQ(tool.GetPolygonID(0), 0u);
            EXPECT_FALSE(tool.ContainsPolygonID(0));
            EXPECT_TRUE(tool.ContainsPatchID(5));
            EXPECT_TRUE(Logged("Warning: CPaintTool :: AllocateMemForPolygonID(), NULL"));
        }
        EXPECT_NE(Log().find("CPaintTool.cpp Line: "), std::string::npos);
        // Must come before the retry below, so that no injected failure is left pending.
        InjectAllocationFailure(-1);
        // Still usable: a later allocation works.
        EXPECT_EQ(tool.AllocateMemForPatchID(1), 1);
        EXPECT_EQ(tool.AllocateMemForPolygonID(1), 1);
    }
}

TEST_F(CPaintToolTest, RecordingAsTheToolsDoIt) {
    // Hidden polygons as (object ID, patch ID, polygon ID): two patches, one
    // of them with a polygon listed twice.
    struct Hidden {
        std::uint64_t object, patch, polygon;
    };
    const Hidden hidden[] = {{1, 10, 100}, {1, 10, 101}, {2, kBig, 200}, {1, 10, 101}};
    CPaintTool tool;
    ASSERT_EQ(tool.AllocateMemForPatchID(4), 1);
    ASSERT_EQ(tool.AllocateMemForPolygonID(4), 1);
    for (const Hidden& h : hidden) {
        // The search doubles as the duplicate test, which requires recorded IDs to be non-zero: 0
        // would match the unused slots and be skipped.
        if (!tool.ContainsPatchID(h.patch)) {
            // The object ID and the patch ID go into the same slot, so the counter may move only
            // after both are written.
            tool.SetPatchObjectID(tool.m_patchFill, h.object);
            tool.SetPatchID(tool.m_patchFill, h.patch);
            ++tool.m_patchFill;
        }
        if (!tool.ContainsPolygonID(h.polygon)) {
            tool.SetPolygonID(tool.m_polygonFill, h.polygon);
            ++tool.m_polygonFill;
        }
    }
    // The rows store patches 10 and kBig, and polygons 100, 101 and 200. The fourth row repeats
    // patch 10 and polygon 101 and adds nothing, giving fills of 2 and 3.
    EXPECT_EQ(tool.m_patchFill, 2);
    EXPECT_EQ(tool.m_polygonFill, 3);
    EXPECT_EQ(tool.GetPatchID(1), kBig);
    EXPECT_EQ(tool.GetPatchObjectID(1), 2u);
    EXPECT_EQ(tool.GetPolygonID(2), 200u);
    EXPECT_TRUE(tool.ContainsPolygonID(101));
}
