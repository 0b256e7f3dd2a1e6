#include "platform/win32/Rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(win32::rand());
    return values;
}

// The original platform's sequences (state = state * 214013 + 2531011,
// value = (state >> 16) & 0x7FFF), checked by hand for the first values.
const std::vector<int> kSeed1 = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
const std::vector<int> kSeed12345 = {7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413, 29072, 23404};

}  // namespace

TEST(Rand, WithoutSrandStartsFromSeedOne) {
    // Runs in a fresh process, so no other test has drawn numbers before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(Draw(10) == kSeed1 ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Rand, GivesThePlatformSequenceOfASeed) {
    struct Case {
        unsigned seed;
        std::vector<int> values;
    };
    const Case cases[] = {
        {1, kSeed1},
        {12345, kSeed12345},
        {0, {38, 7719, 21238, 2437, 8855}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},
    };
    for (const Case& c : cases) {
        win32::srand(c.seed);
        EXPECT_EQ(Draw(static_cast<int>(c.values.size())), c.values) << "seed " << c.seed;
    }
    // srand restarts the sequence.
    win32::srand(12345);
    Draw(3);
    win32::srand(12345);
    EXPECT_EQ(Draw(3), std::vector<int>(kSeed12345.begin(), kSeed12345.begin() + 3));
}

TEST(Rand, ScaledByRandMaxCoversZeroToOneInclusive) {
    // Seeds whose first value is 32767 and 0: the scaled ends are exactly 1 and 0.
    win32::srand(4028364353u);
    EXPECT_EQ(win32::rand(), win32::kRandMax);
    win32::srand(4028364353u);
    EXPECT_EQ(win32::rand() / static_cast<float>(win32::kRandMax), 1.0f);
    win32::srand(2708534849u);
    EXPECT_EQ(win32::rand() / static_cast<float>(win32::kRandMax), 0.0f);

    win32::srand(7);
    for (int i = 0; i < 100000; ++i) {
        const float scaled = win32::rand() / static_cast<float>(win32::kRandMax);
        ASSERT_GE(scaled, 0.0f);
        ASSERT_LE(scaled, 1.0f);
    }
}
