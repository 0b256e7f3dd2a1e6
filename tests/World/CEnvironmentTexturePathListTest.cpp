/*
 * Exercises a fixed-capacity list of texture paths through its public calls, comparing the used
 * slots as one string after each change. The first test covers editing and out-of-range indexes,
 * the second covers capacity and heap balance.
 */
#include "WJEngine2/World/CEnvironmentTexturePathList.h"

#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/EngineHeap.h"

namespace {

// Trailing empty slots are trimmed, so "a,c,-,-" becomes "a,c". With no path at all the search
// gives npos, and npos + 1 wraps to 0, which yields an empty string.
std::string Slots(const CEnvironmentTexturePathList& list) {
    std::string text;
    for (int i = 0; i < CEnvironmentTexturePathList::kSlots; ++i) {
        const char* path = list.GetPath(i);
        text += path == nullptr ? "-" : path;
        text += i + 1 < CEnvironmentTexturePathList::kSlots ? "," : "";
    }
    return text.substr(0, text.find_last_not_of(",-") + 1);
}

TEST(EnvironmentTexturePathListTest, PathsAreAddedDeletedAndMovedInTheUsedSlots) {
    CEnvironmentTexturePathList list;
    list.AddPath("a");
    list.AddPath(nullptr);
    list.AddPath("b");
    list.AddPath("c");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Slots(list), "a,b,c");
    EXPECT_EQ(list.GetPath(-1), nullptr);
    EXPECT_EQ(list.GetPath(16), nullptr);

    list.DeletePath(1);
    EXPECT_EQ(Slots(list), "a,c");
    EXPECT_EQ(list.GetPath(2), nullptr);
    EXPECT_EQ(list.GetCount(), 2);

    // None of these calls may change anything: slot 0 has no slot above, slot 1 is the last used
    // one, and 5, 2 and -1 lie outside the two used slots.
    list.MoveUp(0);
    list.MoveDown(1);
    list.MoveUp(5);
    list.DeletePath(2);
    list.DeletePath(-1);
    EXPECT_EQ(Slots(list), "a,c");
    list.MoveDown(0);
    EXPECT_EQ(Slots(list), "c,a");
    list.MoveUp(1);
    EXPECT_EQ(Slots(list), "a,c");

    list.SetPath(1, "d");
    list.SetPath(16, "x");
    list.SetPath(0, nullptr);
    EXPECT_EQ(Slots(list), "a,d");
    EXPECT_EQ(list.GetCount(), 2);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(Slots(list), "");
    list.DeletePath(0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(EnvironmentTexturePathListTest, ASeventeenthPathIsRefusedAndNothingLeaks) {
    // Taken before the list exists and compared after the inner scope ends, so blocks released by
    // its destructor are counted too.
    const std::int32_t before = EngineHeapState().liveBlocks;
    {
        CEnvironmentTexturePathList list;
        for (int i = 0; i < 17; ++i) list.AddPath(std::to_string(i).c_str());
        EXPECT_EQ(list.GetCount(), 16);
        EXPECT_STREQ(list.GetPath(15), "15");
        // A slot past the used ones, set directly, is taken over by the next
        // addition without losing memory.
        list.Clear();
        list.SetPath(0, "set");
        list.AddPath("added");
        EXPECT_STREQ(list.GetPath(0), "added");
        list.SetPath(4, "beyond");
        list.FreeAll();
        EXPECT_EQ(list.GetPath(0), nullptr);
    }
    EXPECT_EQ(EngineHeapState().liveBlocks, before);
}

}  // namespace
