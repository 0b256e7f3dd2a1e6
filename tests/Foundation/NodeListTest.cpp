/*
 * Tests intrusive doubly linked lists in which any node can stand for the whole list. The cached
 * variant also stores the first node and the count in each node; these go stale when links change,
 * until RefreshNodes is called. On top of this sit functions that hold a list through a head
 * pointer, and CNodeIndex, an array of node pointers for access by position. Live objects and heap
 * blocks are counted, so lists on the heap have to be freed by the test that builds them.
 */
#include "WJEngine2/Foundation/NodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An element class the way the engine's classes use the mechanics: a node on
// its own class heap with the list operations under its own names.
class CTestElement : public CCachedListNode<CTestElement> {
public:
    WJ_CLASS_HEAP(CTestElement)
    CTestElement() { ++s_live; }
    // Relies on DeleteNode joining the neighbours before the object dies while leaving the
    // object's own two links in place. Without those links the remaining nodes could not be
    // reached from here and would keep the old count and first node.
    ~CTestElement() {
        --s_live;
        // A destructor may refresh the remaining list through its old links.
        CTestElement* neighbour = m_prevNode != nullptr ? m_prevNode : m_nextNode;
        if (neighbour != nullptr) neighbour->RefreshNodes();
    }
    // After a failed append the refresh is skipped, as the caches still describe the unchanged
    // list.
    CTestElement* AddNew() {
        CTestElement* node = AppendNewNode();
        if (node != nullptr) RefreshNodes();
        return node;
    }
    int id = 0;
    static inline int s_live = 0;
};

class CPlainElement : public CListNode<CPlainElement> {
public:
    int id = 0;
};

std::vector<int> Ids(const CTestElement* any) {
    std::vector<int> ids;
    any->ForEachNode([&](CTestElement* node) { ids.push_back(node->id); });
    return ids;
}

// A list of n elements with ids 1..n, reached through its first node.
CTestElement* MakeList(int n) {
    auto* first = new CTestElement;
    first->id = 1;
    // Fills the caches of a lone node, which matters for MakeList(1), where no AddNew follows to
    // do it.
    first->RefreshNodes();
    for (int i = 2; i <= n; ++i) first->AddNew()->id = i;
    return first;
}

void FreeList(CTestElement* any) {
    CTestElement* node = any != nullptr ? any->FindFirstNode() : nullptr;
    while (node != nullptr) {
        // Has to be read before the delete, which frees the node.
        CTestElement* next = node->GetNextNode();
        EXPECT_TRUE(node->DeleteNode(node));
        node = next;
    }
}

}  // namespace

TEST(NodeList, AppendWalksAndCachesInEveryNode) {
    CTestElement* head = MakeList(4);
    CTestElement* third = head->GetNodeAt(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->id, 3);
    EXPECT_EQ(Ids(third), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(third->FindFirstNode(), head);
    EXPECT_EQ(head->FindLastNode()->id, 4);
    EXPECT_EQ(third->CountNodes(), 4);
    head->ForEachNode([&](CTestElement* node) {
        EXPECT_EQ(node->GetCachedCount(), 4);
        EXPECT_EQ(node->GetCachedFirst(), head);
    });
    EXPECT_EQ(third->GetCachedNodeAt(3)->id, 4);
    EXPECT_EQ(third->GetCachedNodeAt(4), nullptr);
    EXPECT_EQ(third->GetCachedNodeAt(-1), nullptr);
    EXPECT_EQ(third->GetNodeAt(4), nullptr);
    EXPECT_EQ(CClassHeap<CTestElement>::LiveBlocks(), 4);
    FreeList(head);
    EXPECT_EQ(CClassHeap<CTestElement>::LiveBlocks(), 0);
}

TEST(NodeList, InsertThroughTheLinksThenRefresh) {
    CTestElement* head = MakeList(2);
    CTestElement* second = head->GetNextNode();
    auto* inserted = new CTestElement;
    inserted->id = 9;
    // An insertion takes four links: both of the new node and one in each neighbour. Setting them
    // does not touch the caches.
    inserted->SetPrevNode(head);
    inserted->SetNextNode(second);
    head->SetNextNode(inserted);
    second->SetPrevNode(inserted);
    EXPECT_EQ(second->GetCachedCount(), 2);  // stale until refreshed
    EXPECT_EQ(second->RefreshNodes(), 3);
    EXPECT_EQ(Ids(head), (std::vector<int>{1, 9, 2}));
    EXPECT_EQ(inserted->GetCachedFirst(), head);
    EXPECT_EQ(head->GetCachedCount(), 3);
    FreeList(head);
}

TEST(NodeList, DeleteHeadMiddleAndStrangers) {
    CTestElement* head = MakeList(3);
    CTestElement* second = head->GetNextNode();
    CTestElement* stranger = MakeList(1);

    EXPECT_FALSE(head->DeleteNode(nullptr));
    EXPECT_FALSE(head->DeleteNode(stranger));  // not in this list: nothing changes
    EXPECT_EQ(head->CountNodes(), 3);
    EXPECT_EQ(stranger->CountNodes(), 1);

    // Deleting the head through another node; the owner moves its pointer on.
    EXPECT_TRUE(second->DeleteNode(head));
    // The old head is freed, so the pointer must move before its next use.
    head = second;
    EXPECT_EQ(second->GetPrevNode(), nullptr);
    EXPECT_EQ(Ids(second), (std::vector<int>{2, 3}));
    // The destructor refreshed the rest through its old links.
    EXPECT_EQ(second->GetCachedCount(), 2);
    EXPECT_EQ(second->GetNextNode()->GetCachedFirst(), second);

    // Deleting the node the call runs on.
    CTestElement* last = second->GetNextNode();
    EXPECT_TRUE(last->DeleteNode(last));
    EXPECT_EQ(second->GetNextNode(), nullptr);
    EXPECT_EQ(second->GetCachedCount(), 1);
    EXPECT_EQ(CTestElement::s_live, 2);
    FreeList(head);
    FreeList(stranger);
    EXPECT_EQ(CTestElement::s_live, 0);
}

TEST(NodeList, PlainListsNeedNoCacheAndLoneNodesCountOne) {
    // These nodes live on the stack, so they are only linked and unlinked, never passed to
    // DeleteNode.
    CPlainElement a, b, c;
    a.AppendNode(&b);
    c.id = 3;
    b.AppendNode(&c);  // any node of the list appends after the last
    EXPECT_EQ(c.CountNodes(), 3);
    EXPECT_EQ(a.GetNodeAt(2), &c);
    EXPECT_TRUE(c.HasNode(&a));
    CPlainElement::UnlinkNode(&b);
    EXPECT_EQ(a.GetNextNode(), &c);
    EXPECT_EQ(c.GetPrevNode(), &a);
    EXPECT_EQ(a.CountNodes(), 2);
    CPlainElement lone;
    EXPECT_EQ(lone.CountNodes(), 1);
    EXPECT_EQ(lone.FindFirstNode(), &lone);
    EXPECT_EQ(lone.GetNodeAt(1), nullptr);
}

TEST(NodeList, AllocationFailureOfAppendLeavesTheListAlone) {
    CTestElement* head = MakeList(2);
    InjectAllocationFailure(0);
    EXPECT_EQ(head->AddNew(), nullptr);
    EXPECT_EQ(head->CountNodes(), 2);
    EXPECT_EQ(head->GetCachedCount(), 2);
    FreeList(head);
}

TEST(NodeList, ListsHeldThroughAHeadPointer) {
    CTestElement* head = nullptr;
    EXPECT_FALSE(DeleteAtHead(head, head));
    // With a null head the new node becomes the head; the later calls append at the end and leave
    // the head alone.
    CTestElement* first = CreateAtHead(head);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, first);
    CTestElement* second = CreateAtHead(head);
    CTestElement* third = CreateAtHead(head);
    EXPECT_EQ(head, first);
    EXPECT_EQ(head->CountNodes(), 3);

    CTestElement* stranger = MakeList(1);
    EXPECT_FALSE(DeleteAtHead(head, stranger));
    EXPECT_TRUE(DeleteAtHead(head, second));
    EXPECT_EQ(head, first);
    EXPECT_TRUE(DeleteAtHead(head, first));  // the head moves on
    EXPECT_EQ(head, third);
    EXPECT_EQ(head->GetPrevNode(), nullptr);

    InjectAllocationFailure(0);
    EXPECT_EQ(CreateAtHead(head), nullptr);
    EXPECT_EQ(head->CountNodes(), 1);
    CTestElement* empty = nullptr;
    InjectAllocationFailure(0);
    EXPECT_EQ(CreateAtHead(empty), nullptr);
    EXPECT_EQ(empty, nullptr);

    CTestElement* joined = nullptr;
    // joined takes over the pointer, so from here both variables name the same list.
    AppendListAtHead(joined, head);
    EXPECT_EQ(joined, head);
    AppendListAtHead(joined, static_cast<CTestElement*>(nullptr));
    CTestElement* tail = MakeList(2);
    // The second node stands for its whole list, so both nodes are appended. Together with third,
    // whose id kept the default 0, the ids read 0, 1, 2.
    AppendListAtHead(head, tail->GetNextNode());  // any node of the other list
    EXPECT_EQ(Ids(head), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tail->GetPrevNode(), third);
    // Also frees the two nodes of tail, now part of this list; joined and tail must not be used
    // after it.
    DeleteAllAtHead(head);
    EXPECT_EQ(head, nullptr);
    DeleteAllAtHead(head);
    FreeList(stranger);
    EXPECT_EQ(CTestElement::s_live, 0);
}

TEST(NodeIndex, RebuildFollowsTheListAndFailsClean) {
    CTestElement* head = MakeList(3);
    CNodeIndex<CTestElement> index;
    EXPECT_EQ(index.GetAt(0), nullptr);
    // Starts from the second node and still indexes all three, as the list's first node is looked
    // up.
    ASSERT_TRUE(index.RebuildFromList(head->GetNextNode()));
    ASSERT_EQ(index.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(index.GetAt(i)->id, i + 1);
    EXPECT_EQ(index.GetAt(3), nullptr);
    EXPECT_EQ(index.GetAt(-1), nullptr);

    // A count larger than the list stops at its end.
    ASSERT_TRUE(index.Rebuild(head->GetNextNode(), 5));
    // Rebuild, in contrast, starts at the node given: only nodes 2 and 3 lie ahead, so a count of
    // 5 gives 2 entries.
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.GetAt(1)->id, 3);

    InjectAllocationFailure(0);
    // A failed rebuild does not keep the old array: count and lookups behave as for an empty
    // index.
    EXPECT_FALSE(index.RebuildFromList(head));
    EXPECT_FALSE(index.HasArray());
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.GetAt(0), nullptr);

    ASSERT_TRUE(index.RebuildFromList(nullptr));
    EXPECT_EQ(index.GetCount(), 0);
    FreeList(head);
    // index is still in scope, so the rebuild from a null list must have left it without a block.
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
}
