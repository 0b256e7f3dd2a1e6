#include "render-driver/DriverBlockCache.h"

#include <cstring>

#include "render-driver/DriverArray.h"

namespace {

// A world's textures compressed are a fraction of the pixel buffers the
// engine keeps of them anyway; the bound keeps a long session's worlds from
// piling up.
constexpr std::size_t kDefaultBound = std::size_t{256} << 20;

// ---- a 64-bit content hash (the xxHash64 construction), taken twice with
// different seeds for a 128-bit key: two images that differ share a key by
// chance about once in 2^128.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

inline std::uint64_t Rotl(std::uint64_t x, int r) noexcept { return (x << r) | (x >> (64 - r)); }
inline std::uint64_t Read64(const std::uint8_t* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint32_t Read32(const std::uint8_t* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint64_t Round(std::uint64_t acc, std::uint64_t input) noexcept {
    acc += input * kP2;
    acc = Rotl(acc, 31);
    return acc * kP1;
}
inline std::uint64_t Merge(std::uint64_t acc, std::uint64_t value) noexcept {
    acc ^= Round(0, value);
    return acc * kP1 + kP4;
}

std::uint64_t Hash64(const std::uint8_t* p, std::size_t length, std::uint64_t seed) noexcept {
    const std::uint8_t* const end = p + length;
    std::uint64_t h;
    if (length >= 32) {
        std::uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
        const std::uint8_t* const limit = end - 32;
        do {
            v1 = Round(v1, Read64(p));
            v2 = Round(v2, Read64(p + 8));
            v3 = Round(v3, Read64(p + 16));
            v4 = Round(v4, Read64(p + 24));
            p += 32;
        } while (p <= limit);
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        h = Merge(Merge(Merge(Merge(h, v1), v2), v3), v4);
    } else {
        h = seed + kP5;
    }
    h += static_cast<std::uint64_t>(length);
    for (; p + 8 <= end; p += 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
    if (p + 4 <= end) {
        h = Rotl(h ^ (static_cast<std::uint64_t>(Read32(p)) * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

// ---- the kept blocks: a list in order of use, the most recent first.
struct Entry {
    DriverBlockKey key;
    std::uint8_t* blocks;
    std::size_t bytes;
    Entry* newer;
    Entry* older;
};

struct Cache {
    Entry* newest = nullptr;
    Entry* oldest = nullptr;
    std::size_t bytes = 0;
    int entries = 0;
    std::size_t bound = kDefaultBound;
};

Cache& TheCache() noexcept {
    static Cache cache;
    return cache;
}

bool SameKey(const DriverBlockKey& a, const DriverBlockKey& b) noexcept {
    return a.hash[0] == b.hash[0] && a.hash[1] == b.hash[1] && a.imageBytes == b.imageBytes && a.width == b.width &&
           a.height == b.height && a.bitsPerPixel == b.bitsPerPixel && a.sourceFormat == b.sourceFormat &&
           a.blockFormat == b.blockFormat && a.cube == b.cube;
}

void Unlink(Cache& c, Entry* e) noexcept {
    (e->newer != nullptr ? e->newer->older : c.newest) = e->older;
    (e->older != nullptr ? e->older->newer : c.oldest) = e->newer;
    e->newer = e->older = nullptr;
}

void LinkNewest(Cache& c, Entry* e) noexcept {
    e->newer = nullptr;
    e->older = c.newest;
    (c.newest != nullptr ? c.newest->newer : c.oldest) = e;
    c.newest = e;
}

void Drop(Cache& c, Entry* e) noexcept {
    Unlink(c, e);
    c.bytes -= e->bytes;
    --c.entries;
    DriverMallocFree(e->blocks);
    DriverMallocFree(e);
}

Entry* Find(Cache& c, const DriverBlockKey& key) noexcept {
    for (Entry* e = c.newest; e != nullptr; e = e->older)
        if (SameKey(e->key, key)) return e;
    return nullptr;
}

}  // namespace

DriverBlockKey MakeDriverBlockKey(const std::uint8_t* pixels, std::size_t imageBytes, const std::uint8_t* palette,
                                  std::uint32_t width, std::uint32_t height, std::int32_t bitsPerPixel,
                                  std::int32_t sourceFormat, std::int32_t blockFormat, bool cube) noexcept {
    DriverBlockKey key{};
    constexpr std::uint64_t kSeeds[2] = {0x6A09E667F3BCC908ull, 0xBB67AE8584CAA73Bull};
    for (int i = 0; i < 2; ++i) {
        // A missing buffer reads as zeros: its own mark, unlike any content.
        std::uint64_t h = pixels != nullptr ? Hash64(pixels, imageBytes, kSeeds[i]) : ~kSeeds[i];
        if (bitsPerPixel == 8) h = palette != nullptr ? Hash64(palette, 256 * 4, h) : Rotl(h, 17) ^ kP3;
        key.hash[i] = h;
    }
    key.imageBytes = pixels != nullptr ? imageBytes : 0;
    key.width = width;
    key.height = height;
    key.bitsPerPixel = bitsPerPixel;
    key.sourceFormat = sourceFormat;
    key.blockFormat = blockFormat;
    key.cube = cube ? 1u : 0u;
    return key;
}

const std::uint8_t* FindDriverBlocks(const DriverBlockKey& key, std::size_t* bytes) noexcept {
    Cache& c = TheCache();
    Entry* e = Find(c, key);
    if (e == nullptr) return nullptr;
    Unlink(c, e);
    LinkNewest(c, e);
    if (bytes != nullptr) *bytes = e->bytes;
    return e->blocks;
}

void KeepDriverBlocks(const DriverBlockKey& key, const std::uint8_t* blocks, std::size_t bytes) noexcept {
    Cache& c = TheCache();
    if (Entry* old = Find(c, key)) Drop(c, old);
    if (blocks == nullptr || bytes == 0 || bytes > c.bound) return;
    while (c.oldest != nullptr && c.bytes + bytes > c.bound) Drop(c, c.oldest);
    auto* e = static_cast<Entry*>(DriverMalloc(sizeof(Entry)));
    auto* copy = static_cast<std::uint8_t*>(DriverMalloc(bytes));
    if (e == nullptr || copy == nullptr) {
        DriverMallocFree(e);
        DriverMallocFree(copy);
        return;
    }
    std::memcpy(copy, blocks, bytes);
    *e = Entry{key, copy, bytes, nullptr, nullptr};
    LinkNewest(c, e);
    c.bytes += bytes;
    ++c.entries;
}

void ForgetDriverBlocks() noexcept {
    Cache& c = TheCache();
    while (c.oldest != nullptr) Drop(c, c.oldest);
}

std::size_t DriverBlockCacheBytes() noexcept { return TheCache().bytes; }

int DriverBlockCacheEntries() noexcept { return TheCache().entries; }

void SetDriverBlockCacheBound(std::size_t bytes) noexcept {
    Cache& c = TheCache();
    c.bound = bytes != 0 ? bytes : kDefaultBound;
    while (c.oldest != nullptr && c.bytes > c.bound) Drop(c, c.oldest);
}
