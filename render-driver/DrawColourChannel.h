// The draw colour's channels as bytes.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

// A channel of the draw colour as its integer's low 8 bits; the floats hold
// whatever unsigned value was set, so the conversion goes through 64 bits,
// and a value no integer holds (NaN, out of range) gives 0.
inline DWORD ChannelByte(float value) noexcept {
    if (!(value > -9.0e18f && value < 9.0e18f)) return 0;
    return static_cast<DWORD>(static_cast<std::int64_t>(value)) & 0xFF;
}
