// The multimedia millisecond clock. The engine stamps draws and clicks with it
// and only ever compares differences of two readings, so the value wraps
// around after about 49.7 days exactly as the original platform's does.
#pragma once

#include <cstdint>

namespace win32 {

// Milliseconds of a monotonic clock (it never goes back when the wall clock
// is set), truncated to 32 bits.
std::uint32_t timeGetTime();

// Test hook: timeGetTime returns what `clock` returns; null restores the real
// clock.
void SetClockForTests(std::uint32_t (*clock)());

}  // namespace win32
