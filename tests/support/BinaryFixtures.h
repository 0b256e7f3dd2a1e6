// Byte fixtures of the binary file tests: writing through a CBinaryWriter
// into a byte string, reading a byte string through a CBinaryReader, the
// little-endian fields of the system's formats appended to a byte string, and
// a comparison of byte strings that says where they part.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "tests/support/ByteFields.h"

// The bytes `write` puts through a writer; `ok` takes write's result.
template <class Fn>
std::string WrittenBytes(Fn&& write, bool* ok = nullptr) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    CBinaryWriter out(file);
    const bool result = write(out);
    if (ok != nullptr) *ok = result;
    out.Flush();
    std::string bytes;
    std::rewind(file);
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// A reader over a copy of the bytes (an empty string gives a reader that has
// failed from the start, as one over an empty file would at its first read).
class MemoryReader {
public:
    explicit MemoryReader(const std::string& bytes) : m_bytes(bytes) {
        if (!m_bytes.empty()) m_file = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
        m_reader = new CBinaryReader(m_file);
    }
    ~MemoryReader() {
        delete m_reader;
        if (m_file != nullptr) std::fclose(m_file);
    }
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;

    CBinaryReader& In() { return *m_reader; }
    // The reader stands at the end of the bytes.
    bool AtEnd() const { return !m_reader->Failed() && m_reader->Remaining() == 0; }

private:
    std::string m_bytes;
    std::FILE* m_file = nullptr;
    CBinaryReader* m_reader = nullptr;
};

inline void PutU64(std::string& out, std::uint64_t value) {
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}
inline void PutI32(std::string& out, std::int32_t value) { PutU32(out, static_cast<std::uint32_t>(value)); }
inline void PutFloat(std::string& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PutU32(out, bits);
}
inline void PutDouble(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    PutU64(out, bits);
}
inline void PutStr16(std::string& out, const std::string& text) {
    PutU16(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}
inline void PutZeros(std::string& out, std::size_t count) { out.append(count, '\0'); }

// Two byte strings are equal; on a difference, says where it begins rather
// than printing them whole.
inline void ExpectSameBytes(const std::string& actual, const std::string& expected, const char* what = "") {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    EXPECT_TRUE(at == actual.size() && at == expected.size())
        << what << ": " << actual.size() << " bytes against " << expected.size() << ", first difference at " << at;
}
