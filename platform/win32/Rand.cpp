/*
 * One process-wide state steps modulo 2^32; bits 16 to 30 are returned, so seed 1 gives 41 first.
 */
#include "platform/win32/Rand.h"

#include <cstdint>

namespace win32 {
namespace {
std::uint32_t g_state = 1;
}

void srand(unsigned seed) { g_state = seed; }

int rand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

}  // namespace win32
