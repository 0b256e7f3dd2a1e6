/*
 * Reads the monotonic clock in milliseconds, or the test clock while one is set.
 */
#include "platform/win32/Clock.h"

#include <ctime>

namespace win32 {
namespace {
std::uint32_t (*g_testClock)() = nullptr;
}

std::uint32_t timeGetTime() {
    if (g_testClock != nullptr) return g_testClock();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                       static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits; unsigned subtraction of two readings still gives the right difference
    // across one wrap.
    return static_cast<std::uint32_t>(milliseconds);
}

void SetClockForTests(std::uint32_t (*clock)()) { g_testClock = clock; }

}  // namespace win32
