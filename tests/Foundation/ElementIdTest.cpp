/*
 * Checks that two 32-bit halves join into one 64-bit id, low half first, and split back unchanged.
 */
#include "WJEngine2/Foundation/ElementId.h"

#include <gtest/gtest.h>

TEST(ElementId, HalvesJoinLowFirstAndSplitBack) {
    constexpr std::uint64_t id = MakeId(0x89ABCDEFu, 0x01234567u);
    static_assert(id == 0x0123456789ABCDEFull);
    EXPECT_EQ(IdLow(id), 0x89ABCDEFu);
    EXPECT_EQ(IdHigh(id), 0x01234567u);
    EXPECT_EQ(MakeId(IdLow(~0ull), IdHigh(~0ull)), ~0ull);
}
