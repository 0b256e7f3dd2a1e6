#include "render-driver/DriverBlockCache.h"

#include <cstring>

// The streaming state on the stack: the state's layout is the one of the
// library the build links.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "render-driver/DriverArray.h"

namespace {

// A world's textures compressed are a fraction of the pixel buffers the
// engine keeps of them anyway; the bound keeps a long session's worlds from
// piling up.
constexpr std::size_t kDefaultBound = std::size_t{256} << 20;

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
    // XXH3's 128 bits over the pixels, then the palette of an 8-bit image:
    // two images that differ share a key by chance about once in 2^128. The
    // seed marks a missing buffer (read as zeros) and a missing palette, so
    // that neither hashes like any content.
    const bool paletted = bitsPerPixel == 8;
    const XXH64_hash_t seed = (pixels == nullptr ? 1u : 0u) | (paletted && palette == nullptr ? 2u : 0u);
    XXH3_state_t state;
    XXH3_INITSTATE(&state);
    XXH3_128bits_reset_withSeed(&state, seed);
    if (pixels != nullptr) XXH3_128bits_update(&state, pixels, imageBytes);
    if (paletted && palette != nullptr) XXH3_128bits_update(&state, palette, 256 * 4);
    const XXH128_hash_t h = XXH3_128bits_digest(&state);
    key.hash[0] = h.low64;
    key.hash[1] = h.high64;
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
