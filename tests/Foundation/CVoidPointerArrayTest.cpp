/*
 * Checks how CVoidPointerArray grows, searches and copes with a failed allocation. It stores bare
 * pointers in slots that are added 32 at a time, and the items pointed at stay with the caller.
 * Deleting the array has to release the slots on the engine heap as well as the object on its
 * class heap.
 */
#include "WJEngine2/Foundation/CVoidPointerArray.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(CVoidPointerArray, GrowsBy32IgnoresNullAndFindsSlots) {
    int items[40] = {};
    auto* array = new CVoidPointerArray;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetAt(0), nullptr);
    array->AddToVoidPointerArray(nullptr);
    EXPECT_EQ(array->GetCount(), 0u);
    EXPECT_EQ(array->GetCapacity(), 0u);  // a null pointer allocates nothing either

    for (int& item : items) array->AddToVoidPointerArray(&item);
    EXPECT_EQ(array->GetCount(), 40u);
    // The first 32 items fill one step and the 33rd brings the second, giving 64.
    EXPECT_EQ(array->GetCapacity(), 64u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(array->GetAt(i), &items[i]);
    EXPECT_EQ(array->GetAt(40), nullptr);
    EXPECT_EQ(array->GetAt(-1), nullptr);

    array->AddToVoidPointerArray(&items[3]);  // duplicates are kept
    void** slot = array->Find(&items[3]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, &items[3]);
    // The duplicate sits in slot 40, but the search runs from the front and stops at slot 3.
    EXPECT_EQ(slot, array->Find(&items[0]) + 3);  // the first slot that holds it
    int stranger = 0;
    EXPECT_EQ(array->Find(&stranger), nullptr);
    EXPECT_EQ(array->Find(nullptr), nullptr);

    delete array;
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
    EXPECT_FALSE(CClassHeap<CVoidPointerArray>::HasHeap());
}

TEST(CVoidPointerArray, FailedFirstGrowthLogsAndStaysEmpty) {
    LogCapture capture;
    int item = 0;
    CVoidPointerArray array;
    InjectAllocationFailure(0);
    array.AddToVoidPointerArray(&item);
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetAt(0), nullptr);
    const std::string log = capture.Text().substr(26);
    EXPECT_EQ(log.substr(0, log.find("\r\n") + 2),
              "Error: CVoidPointerArray :: AddToVoidPointerArray() = NULL \r\n");
    // The item from the failed call was dropped, not kept for later, so it is added again; this
    // time the growth succeeds and it lands in slot 0.
    array.AddToVoidPointerArray(&item);
    EXPECT_EQ(array.GetAt(0), &item);
}
