#include "WJEngine2/World/CompressFile.h"

#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Foundation/EngineHeap.h"

namespace {

const unsigned char kTag[4] = {'w', 'j', 'z', '\0'};
constexpr std::uint64_t kHeadBytes = 12;

// A block of the engine heap, freed when it goes out of scope.
class CEngineBlock {
public:
    CEngineBlock() = default;
    ~CEngineBlock() { EngineFree(m_block); }
    CEngineBlock(const CEngineBlock&) = delete;
    CEngineBlock& operator=(const CEngineBlock&) = delete;

    // A new block of `bytes` bytes (at least one) in place of the old one;
    // false when it cannot be had (the old block is then kept).
    bool Allocate(std::size_t bytes) {
        void* block = EngineAlloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) return false;
        EngineFree(m_block);
        m_block = static_cast<unsigned char*>(block);
        return true;
    }
    // The first `keep` bytes moved into a new block of `bytes` bytes.
    bool Grow(std::size_t bytes, std::size_t keep) {
        unsigned char* block = static_cast<unsigned char*>(EngineAlloc(bytes));
        if (block == nullptr) return false;
        if (keep > 0) std::memcpy(block, m_block, keep);
        EngineFree(m_block);
        m_block = block;
        return true;
    }
    unsigned char* Get() const { return m_block; }

private:
    unsigned char* m_block = nullptr;
};

// A stdio file closed when it goes out of scope.
class CInputFile {
public:
    explicit CInputFile(const char* path) : m_file(path == nullptr ? nullptr : std::fopen(path, "rb")) {}
    ~CInputFile() { Close(); }
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    std::FILE* Get() const { return m_file; }
    void Close() {
        if (m_file != nullptr) std::fclose(m_file);
        m_file = nullptr;
    }

private:
    std::FILE* m_file;
};

// The integer part of size x factor, the factor taken as a 32-bit float and
// the product in extended precision.
std::uint64_t Scaled(std::uint64_t size, float factor) {
    return static_cast<std::uint64_t>(std::floor(static_cast<long double>(size) * static_cast<long double>(factor)));
}

// Writes the bytes to the path through a temporary file; false on failure.
bool WriteWhole(const char* path, const void* head, std::size_t headBytes, const void* body, std::size_t bodyBytes) {
    CReplacingFile file(path);
    if (file.File() == nullptr) return false;
    CBinaryWriter out(file.File());
    if (headBytes > 0) out.WriteBytes(head, headBytes);
    out.WriteBytes(body, bodyBytes);
    return out.Flush() && file.Commit();
}

}  // namespace

int CompressFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 0;
    CInputFile in(source);
    if (in.Get() == nullptr) return 0;
    CBinaryReader reader(in.Get());
    const std::uint64_t rawSize = reader.Remaining();
    if (reader.Failed() || rawSize == 0 || rawSize > UINT32_MAX) return 0;
    CEngineBlock raw;
    if (!raw.Allocate(rawSize) || !reader.ReadBytes(raw.Get(), rawSize)) return 0;
    // From here on the source is closed, so the target may be the same path.
    in.Close();

    // Room for what compress() can produce in the worst case, which tiny
    // files can need beyond the usual 2% and 12 bytes.
    std::uint64_t capacity = kHeadBytes + Scaled(rawSize, 1.02f);
    const std::uint64_t bound = compressBound(static_cast<uLong>(rawSize));
    if (capacity < bound) capacity = bound;
    CEngineBlock packed;
    if (!packed.Allocate(capacity)) return 0;
    uLongf packedSize = static_cast<uLongf>(capacity);
    if (compress(packed.Get(), &packedSize, raw.Get(), static_cast<uLong>(rawSize)) != Z_OK) return 0;
    if (packedSize > UINT32_MAX) return 0;

    unsigned char head[kHeadBytes];
    std::memcpy(head, kTag, sizeof kTag);
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(rawSize), static_cast<std::uint32_t>(packedSize)};
    for (int i = 0; i < 2; ++i) {
        for (int b = 0; b < 4; ++b) head[4 + 4 * i + b] = static_cast<unsigned char>(sizes[i] >> (8 * b));
    }
    return WriteWhole(target, head, sizeof head, packed.Get(), packedSize) ? 1 : 0;
}

int UncompressFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 0;
    CInputFile in(source);
    if (in.Get() == nullptr) return 0;
    CBinaryReader reader(in.Get());
    unsigned char tag[sizeof kTag];
    if (!reader.ReadBytes(tag, sizeof tag) || std::memcmp(tag, kTag, sizeof kTag) != 0) return 0;
    const std::uint32_t rawSize = reader.ReadU32();
    const std::uint32_t packedSize = reader.ReadU32();
    if (!reader.CheckCount(packedSize, 1)) return 0;
    CEngineBlock packed;
    if (!packed.Allocate(packedSize) || !reader.ReadBytes(packed.Get(), packedSize)) return 0;
    in.Close();

    // The stream may unpack to at most 1.1 times the stored raw size. The
    // output grows as the stream actually unpacks, so a head that claims a
    // huge size costs no memory until the stream delivers the bytes.
    const std::uint64_t capacity = Scaled(rawSize, 1.1f);
    std::uint64_t have = static_cast<std::uint64_t>(packedSize) * 4 + 65536;
    if (have > capacity) have = capacity;
    CEngineBlock raw;
    if (!raw.Allocate(have)) return 0;

    z_stream stream{};
    stream.next_in = packed.Get();
    stream.avail_in = packedSize;
    if (inflateInit(&stream) != Z_OK) return 0;
    int result = Z_OK;
    for (;;) {
        if (stream.total_out == have && have < capacity) {
            const std::uint64_t grown = have * 2 < capacity ? have * 2 : capacity;
            if (!raw.Grow(grown, have)) {
                result = Z_MEM_ERROR;
                break;
            }
            have = grown;
        }
        const std::uint64_t room = have - stream.total_out;
        stream.next_out = raw.Get() + stream.total_out;
        stream.avail_out = room > UINT_MAX ? UINT_MAX : static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR: no progress was possible, the stream is cut short or
        // does not fit the capacity.
        if (result != Z_OK) break;
    }
    const std::uint64_t rawLength = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return 0;
    return WriteWhole(target, nullptr, 0, raw.Get(), rawLength) ? 1 : 0;
}
