/*
 * Checks the millisecond clock against real sleeps, then with a settable reading put in its place.
 */
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
std::uint32_t g_fakeNow = 0;
std::uint32_t FakeClock() { return g_fakeNow; }
}  // namespace

TEST(Clock, CountsMillisecondsForward) {
    const std::uint32_t before = win32::timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint32_t elapsed = win32::timeGetTime() - before;
    // The bounds are loose to allow for coarse ticks and a busy machine.
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, TestClockReplacesTheRealOneUntilReset) {
    win32::SetClockForTests(&FakeClock);
    g_fakeNow = 0xFFFFFFF0u;
    const std::uint32_t before = win32::timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    // The engine compares differences of readings; across the wrap they stay right.
    g_fakeNow = 0x10u;
    // Unsigned subtraction wraps: 16 steps reach zero and 16 more reach 0x10, giving 0x20.
    EXPECT_EQ(win32::timeGetTime() - before, 0x20u);

    win32::SetClockForTests(nullptr);
    const std::uint32_t real = win32::timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A fake clock left in place would return 0x10 both times.
    EXPECT_NE(win32::timeGetTime(), real);
}
