/*
 * Follows a CVoidListMng through adding, lookup, removal and failed allocations. The manager holds
 * a linked list of CVoidList nodes plus a separately allocated index, which GetAt needs to find a
 * node by position. Add and Remove bring the index up to date themselves; after RemoveWithoutIndex
 * the caller has to run CalcVoidListNum. The nodes and the index belong to the manager, the
 * payloads to the caller.
 */
#include "WJEngine2/Foundation/CVoidListMng.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(CVoidListMng, AddKeepsTheIndexInListOrder) {
    int payloads[5] = {};
    CVoidListMng list;
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    for (int& payload : payloads) {
        CVoidList* node = list.Add();
        ASSERT_NE(node, nullptr);
        node->data = &payload;
    }
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CVoidList* node = list.GetAt(i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->data, &payloads[i]);
        // Nodes cache the count and the first node too, and these must agree with the manager
        // after the last Add.
        EXPECT_EQ(node->GetCount(), 5);
        EXPECT_EQ(node->GetCachedFirst(), list.GetHead());
    }
    EXPECT_EQ(list.GetAt(5), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.FindByData(&payloads[3]), list.GetAt(3));
    EXPECT_EQ(list.FindByData(nullptr), nullptr);

    EXPECT_TRUE(list.Remove(list.GetAt(2)));
    ASSERT_EQ(list.GetCount(), 4);
    // Later nodes move down to close the gap, so payload 3 is now found at position 2.
    EXPECT_EQ(list.GetAt(2)->data, &payloads[3]);
    EXPECT_EQ(list.FindByData(&payloads[2]), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 0);
    // The node heap and the engine heap are checked separately, because the index lives in the
    // latter.
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}

TEST(CVoidListMng, RemovingTheHeadMakesTheSecondTheHeadAndTheLastEmptiesIt) {
    CVoidListMng list;
    CVoidList* first = list.Add();
    CVoidList* second = list.Add();
    CVoidList* third = list.Add();
    ASSERT_EQ(list.GetHead(), first);

    EXPECT_TRUE(list.Remove(first));
    EXPECT_EQ(list.GetHead(), second);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), second);
    // The cached first node must move on as well, or third would keep pointing at the freed head.
    EXPECT_EQ(third->GetCachedFirst(), second);

    CVoidListMng other;
    CVoidList* stranger = other.Add();
    EXPECT_FALSE(list.Remove(stranger));  // not in this list: nothing changes
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.GetCount(), 2);

    // Deferred index upkeep, then one rebuild.
    EXPECT_TRUE(list.RemoveWithoutIndex(third));
    EXPECT_EQ(list.GetCount(), 2);  // stale until rebuilt
    // GetCount only repeats the number from the last rebuild, whereas CalcVoidListNum walks the
    // list, stores the new number and returns it.
    EXPECT_EQ(list.CalcVoidListNum(), 1);

    EXPECT_TRUE(list.Remove(second));
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.CalcVoidListNum(), 0);
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 1);  // the other list's node
}

TEST(CVoidListMng, FailedIndexRebuildLogsAndLeavesNoIndex) {
    LogCapture capture;
    {
        CVoidListMng list;
        list.Add();
        // The node comes from the class heap, the index from the engine heap.
        InjectAllocationFailure(1);
        // The injected 1 lets one allocation through and fails the next, so the node is made and
        // the index is not. Add still returns the node and the count rises to 2; only lookup by
        // position is lost.
        CVoidList* second = list.Add();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAt(0), nullptr);
        EXPECT_EQ(list.GetAt(1), nullptr);
        EXPECT_EQ(list.FindByData(nullptr), nullptr);

        // Skips the 26 characters that come before the message in the captured text.
        const std::string log = capture.Text().substr(26);
        EXPECT_EQ(log.substr(0, log.find("\r\n") + 2), "Error: CVoidListMng :: CalcVoidListNum() = NULL \r\n");
        EXPECT_NE(log.find("WJEngine2/Foundation/CVoidListMng.cpp Line: "), std::string::npos);

        // The failure hits a single allocation, so a second rebuild succeeds and positions work
        // again.
        EXPECT_EQ(list.CalcVoidListNum(), 2);
        EXPECT_EQ(list.GetAt(1), second);

        // Now the node allocation fails, before the list is touched, so the existing nodes keep
        // their count.
        InjectAllocationFailure(0);
        EXPECT_EQ(list.Add(), nullptr);  // the node itself: no change
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetHead()->GetCount(), 2);
    }  // the destructor frees the nodes and the index
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 0);
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}
