// The C runtime's rand and srand as the original platform computes them, since
// the engine's formulas and generated terrain assume that exact sequence:
// a linear congruential generator, RAND_MAX 32767, default seed 1.
#pragma once

namespace win32 {

// The largest value rand returns (the platform's RAND_MAX, which differs from ours).
constexpr int kRandMax = 0x7FFF;

void srand(unsigned seed);
int rand();

}  // namespace win32
