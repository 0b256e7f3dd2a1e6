// Little-endian fields written one by one to an output stream, whatever the
// machine's byte order. A failed write leaves the stream's failure state set;
// the caller tests it once at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

namespace skiff {

inline void PutU8(std::ostream& out, std::uint8_t value) { out.put(static_cast<char>(value)); }

inline void PutU16(std::ostream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, sizeof bytes);
}

inline void PutU32(std::ostream& out, std::uint32_t value) {
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.write(bytes, sizeof bytes);
}

inline void PutI32(std::ostream& out, std::int32_t value) { PutU32(out, static_cast<std::uint32_t>(value)); }

inline void PutU64(std::ostream& out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFFu));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

inline void PutFloat(std::ostream& out, float value) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// A 16-bit length and the characters without terminator; the caller keeps
// the text within 65535 characters.
inline void PutString16(std::ostream& out, std::string_view text) {
    PutU16(out, static_cast<std::uint16_t>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace skiff
