/*
 * Tests a growing list of 64-bit ids that are handed in as two 32-bit halves, low half first.
 * Adding returns the new count, reading outside the list gives 0, and the entry block comes from
 * the engine heap while the object itself uses its class heap. The second test makes one growth
 * fail and expects the old entries, count and capacity to survive.
 */
#include "WJEngine2/Foundation/Cu64Array.h"

#include "WJEngine2/Foundation/ErrorLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cu64Array, GrowsBy32AndKeepsTheEntriesInOrder) {
    auto* ids = new Cu64Array;
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(CClassHeap<Cu64Array>::LiveBlocks(), 1);
    EXPECT_EQ(ids->GetCapacity(), 0u);
    EXPECT_EQ(ids->GetAt(0), 0u);  // no block yet
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);

    // Entry 5 becomes 0x8000000500000005; the top bit set in the high half would expose a shift
    // done in 32 bits.
    for (std::uint32_t i = 0; i < 32; ++i) EXPECT_EQ(ids->AddTou64Array(i, 0x80000000u + i), i + 1);
    EXPECT_EQ(ids->GetCapacity(), 32u);
    EXPECT_EQ(ids->AddTou64Array(0xFFFFFFFFu, 7), 33u);
    EXPECT_EQ(ids->GetCapacity(), 64u);
    EXPECT_EQ(EngineHeapState().liveBlocks, 1);  // the old block was freed
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(ids->GetAt(i), (std::uint64_t{0x80000000u + i} << 32) | static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(ids->GetAt(32), 0x7FFFFFFFFull);  // high 7, low all ones
    EXPECT_EQ(ids->GetAt(33), 0u);
    EXPECT_EQ(ids->GetAt(-1), 0u);

    EXPECT_TRUE(ids->Contains(0xFFFFFFFFu, 7));
    EXPECT_TRUE(ids->Contains(5, 0x80000005u));
    EXPECT_FALSE(ids->Contains(5, 0x80000006u));  // both halves must match
    EXPECT_FALSE(ids->Contains(0x80000005u, 5));  // halves are not interchangeable

    delete ids;
    EXPECT_EQ(EngineHeapState().liveBlocks, 0);
    EXPECT_FALSE(CClassHeap<Cu64Array>::HasHeap());
}

TEST(Cu64Array, FailedGrowthLogsAndKeepsTheOldEntries) {
    LogCapture capture;

    Cu64Array ids;
    for (std::uint32_t i = 0; i < 32; ++i) ids.AddTou64Array(i, 1);
    // The array is full at 32 entries, so the next add must allocate, and that allocation fails.
    InjectAllocationFailure(0);
    EXPECT_EQ(ids.AddTou64Array(99, 2), 32u);
    EXPECT_EQ(ids.GetCount(), 32u);
    EXPECT_EQ(ids.GetCapacity(), 32u);
    EXPECT_EQ(ids.GetAt(31), (std::uint64_t{1} << 32) | 31);
    EXPECT_FALSE(ids.Contains(99, 2));

    // Skips the 26-byte date head that starts the log.
    const std::string log = capture.Text().substr(26);
    EXPECT_EQ(log.substr(0, log.find("\r\n") + 2), "Error: Cu64Array :: AddTou64Array() = NULL \r\n");
    EXPECT_NE(log.find("WJEngine2/Foundation/Cu64Array.cpp Line: "), std::string::npos);

    EXPECT_EQ(ids.AddTou64Array(99, 2), 33u);  // usable again afterwards
    EXPECT_EQ(ids.GetAt(32), (std::uint64_t{2} << 32) | 99);
}
