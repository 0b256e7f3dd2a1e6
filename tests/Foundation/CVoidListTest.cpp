#include "WJEngine2/Foundation/CVoidList.h"

#include <gtest/gtest.h>

TEST(CVoidList, NewNodeIsAOneNodeListAndAddNewRecounts) {
    auto* head = new CVoidList;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetCount(), 1);
    EXPECT_EQ(head->GetCachedFirst(), head);
    EXPECT_EQ(head->data, nullptr);
    EXPECT_EQ(head->value1 | head->value2 | head->value3 | head->value4, 0);

    CVoidList* second = head->AddNew();
    CVoidList* third = head->AddNew();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(head->GetLast(), third);
    EXPECT_EQ(third->GetFirst(), head);
    // The count reaches every node; the first only the node that recounted.
    EXPECT_EQ(second->GetCount(), 3);
    EXPECT_EQ(third->GetCount(), 3);
    EXPECT_EQ(third->GetCachedFirst(), third);  // from its own construction

    head->RefreshCache();
    EXPECT_EQ(third->GetCachedFirst(), head);
    EXPECT_EQ(third->GetStoredFirst(), head);
    EXPECT_EQ(head->GetStoredCount(), 3);
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 3);

    EXPECT_TRUE(head->Remove(third));
    EXPECT_TRUE(head->Remove(second));
    EXPECT_TRUE(head->Remove(head));
    EXPECT_FALSE(CClassHeap<CVoidList>::HasHeap());
}

TEST(CVoidList, RemoveRefusesStrangersAndFreesNotThePayload) {
    int payload = 5;
    auto* head = new CVoidList;
    CVoidList* second = head->AddNew();
    second->data = &payload;
    auto* stranger = new CVoidList;

    EXPECT_FALSE(head->Remove(nullptr));
    EXPECT_FALSE(head->Remove(stranger));
    EXPECT_EQ(head->GetCount(), 2);

    // Removing the node the call runs on: the rest keeps the new count.
    EXPECT_TRUE(head->Remove(head));
    EXPECT_EQ(second->GetCount(), 1);
    EXPECT_EQ(second->GetPrevNode(), nullptr);
    EXPECT_EQ(payload, 5);
    EXPECT_TRUE(second->Remove(second));
    EXPECT_TRUE(stranger->Remove(stranger));
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 0);
}

TEST(CVoidList, RemoveThroughANodeWithAStaleFirstIsSafe) {
    auto* a = new CVoidList;
    CVoidList* b = a->AddNew();
    CVoidList* c = a->AddNew();
    a->RefreshCache();  // every node's first is a
    EXPECT_TRUE(b->Remove(a));  // c still caches the freed a as its first
    EXPECT_EQ(c->GetCount(), 2);
    EXPECT_TRUE(c->Remove(b));
    EXPECT_EQ(c->GetCount(), 1);
    EXPECT_EQ(c->GetFirst(), c);
    EXPECT_TRUE(c->Remove(c));
    EXPECT_EQ(CClassHeap<CVoidList>::LiveBlocks(), 0);
}
