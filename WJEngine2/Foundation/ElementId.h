// Element IDs (of objects, patches, grids, polygons, lines): 64-bit values
// that calls pass as two 32-bit halves, the low half first.
#pragma once

#include <cstdint>

constexpr std::uint64_t MakeId(std::uint32_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
constexpr std::uint32_t IdLow(std::uint64_t id) { return static_cast<std::uint32_t>(id); }
constexpr std::uint32_t IdHigh(std::uint64_t id) { return static_cast<std::uint32_t>(id >> 32); }

// An ID kept as a pair of 32-bit words, the low word first.
constexpr std::uint64_t IdOfWords(const std::uint32_t words[2]) { return MakeId(words[0], words[1]); }
constexpr void SetIdWords(std::uint32_t words[2], std::uint64_t id) {
    words[0] = IdLow(id);
    words[1] = IdHigh(id);
}
