// Reading runs of little-endian floats (positions, coordinates) straight
// into memory: one read for the run on a little-endian machine, float by
// float elsewhere. A run cut short fails the reader.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/BinaryStream.h"

// Reads `count` floats into `out`; false (the reader failed) when they are
// not all there.
inline bool ReadFloatArray(CBinaryReader& in, float* out, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        return in.ReadBytes(out, count * sizeof(float));
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = in.ReadFloat();
        return !in.Failed();
    }
}

// Reads `count` unsigned 16-bit numbers into `out`, as ReadFloatArray.
inline bool ReadU16Array(CBinaryReader& in, std::uint16_t* out, std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        return in.ReadBytes(out, count * sizeof(std::uint16_t));
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = in.ReadU16();
        return !in.Failed();
    }
}
