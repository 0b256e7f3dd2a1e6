/*
 * Converts textures between D3D9 surface formats and one common layout, four floats per pixel in
 * RGBA order, and works on that layout: halving for mip levels, resizing and turning heights into
 * normals. Decode and Encode are mirror images: both refuse what SurfaceBytes sizes as 0, both
 * treat rows as tightly packed, and both send DXT formats through an 8-bit RGBA copy and squish.
 * DXT encoding may be split into bands of block rows shared with the threads of BandHelpers, the
 * one mutable state that outlives a call. The image operations take plain pixel arrays, and the
 * caller must pass the dimensions that match them.
 */
#include "platform/d3d9/D3DXTextureMath.h"

#include <squish.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace texfmt {

bool IsCompressed(std::uint32_t format) { return format == DXT1 || format == DXT3 || format == DXT5; }

// Returns 0 for DXT formats as well as for unknown ones, so test IsCompressed first. IsSupported
// rests on this table: a format added here is accepted by SurfaceBytes and then also needs a case
// in the switches of Decode and Encode.
unsigned BitsPerPixel(std::uint32_t format) {
    switch (format) {
        case A8: case L8: return 8;
        case R5G6B5: case X1R5G5B5: case A1R5G5B5: case A4R4G4B4: case X4R4G4B4: case A8L8: case R16F: return 16;
        case R8G8B8: return 24;
        case A8R8G8B8: case X8R8G8B8: case A8B8G8R8: case X8B8G8R8: case G16R16F: case R32F: return 32;
        case A16B16G16R16F: case G32R32F: return 64;
        case A32B32G32R32F: return 128;
        default: return 0;
    }
}

bool IsSupported(std::uint32_t format) { return IsCompressed(format) || BitsPerPixel(format) != 0; }

// DXT1 counts as having alpha because its blocks can mark texels as fully transparent. The X
// formats do not, although they have bits in the place of alpha.
bool HasAlpha(std::uint32_t format) {
    switch (format) {
        case A8R8G8B8: case A1R5G5B5: case A4R4G4B4: case A8: case A8B8G8R8: case A8L8: case A16B16G16R16F:
        case A32B32G32R32F: case DXT1: case DXT3: case DXT5:
            return true;
        default:
            return false;
    }
}

// For DXT formats a row is a row of 4x4 blocks, with the width rounded up: 5 texels of DXT1 take 2
// blocks, 16 bytes. Other rows have no padding, so 3 texels of R8G8B8 take 9 bytes, not 12.
std::size_t RowPitch(std::uint32_t format, std::uint32_t width) {
    if (IsCompressed(format)) return static_cast<std::size_t>(std::max(1u, (width + 3) / 4)) * (format == DXT1 ? 8 : 16);
    return static_cast<std::size_t>(width) * BitsPerPixel(format) / 8;
}

std::uint32_t RowCount(std::uint32_t format, std::uint32_t height) {
    return IsCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
}

// The one size check that Decode and Encode rely on; 0 means refused, whatever the reason.
std::size_t SurfaceBytes(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
    // The limit on the sides is tested before any arithmetic: it keeps the rounding up to blocks
    // from wrapping. The largest product, 65536 rows of 65536 pixels at 16 bytes, is 2^36 and fits
    // the 64-bit variable, so the 2 GiB test below sees the true size.
    if (!IsSupported(format) || width == 0 || height == 0 || width > 65536 || height > 65536) return 0;
    std::uint64_t bytes = static_cast<std::uint64_t>(RowPitch(format, width)) * RowCount(format, height);
    if (bytes > (1ull << 31)) return 0;
    return static_cast<std::size_t>(bytes);
}

}  // namespace texfmt

namespace texmath {
namespace {

using namespace texfmt;

// Exponent 0 holds zero and the subnormals, counted in units of 2^-24. Other finite values get the
// implicit bit 0x400 back: 0x3C00 has exponent 15 and mantissa 0, giving 1024 * 2^(15-25) = 1.
// Negating at the end keeps the sign of zero and infinity.
float HalfToFloat(std::uint16_t h) {
    std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1F;
    std::uint32_t mantissa = h & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}

// Rounds to the nearest half, ties away from zero. For 1.5, frexp gives 0.75 * 2^1, the mantissa
// becomes 1.5 * 2^10 = 1536 and e is 15, so the result is 0x3E00.
std::uint16_t FloatToHalf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000);
    float a = std::fabs(f);
    // Has to come before the range tests: NaN fails every comparison and would reach the rounding
    // below, where it has no integer value.
    if (std::isnan(f)) return static_cast<std::uint16_t>(sign | 0x7E00);
    // 65520 lies midway between the largest finite half, 65504, and 65536, so from here on
    // rounding leads to infinity.
    if (a >= 65520.0f) return static_cast<std::uint16_t>(sign | 0x7C00);
    // Less than half of the smallest subnormal rounds to zero, keeping its sign.
    if (a < std::ldexp(1.0f, -24) * 0.5f) return sign;
    int exponent;
    std::frexp(a, &exponent);  // a = m * 2^exponent, m in [0.5, 1)
    // With m in [0.5, 1), an exponent of -13 starts at 2^-14, the smallest normal half; anything
    // lower is subnormal.
    if (exponent < -13) {
        // Subnormal: units of 2^-24.
        long units = std::lround(std::ldexp(a, 24));
        // Rounding can give 1024 units. That sets the lowest exponent bit with a zero mantissa,
        // which is exactly 2^-14, so no carry needs handling.
        return static_cast<std::uint16_t>(sign | units);
    }
    long mantissa = std::lround(std::ldexp(a, 11 - exponent));  // 1024..2048
    int e = exponent + 14;
    // A mantissa rounded up to 2048 has reached the next power of two; halving it and raising e
    // keeps the value. A float just under 2 becomes 1024 with e 16, which is 2.
    if (mantissa >= 2048) {
        mantissa /= 2;
        ++e;
    }
    if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7C00);
    return static_cast<std::uint16_t>(sign | e << 10 | (mantissa & 0x3FF));
}

// Puts the bytes together low byte first, so neither the alignment of p nor the host's byte order
// matters.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
float FloatAt(const std::uint8_t* p) {
    float f;
    // Copying avoids an unaligned float read; unlike in Word, the bytes are taken in host order.
    std::memcpy(&f, p, 4);
    return f;
}

// NaN fails the first two comparisons and is turned into 0 by the last, so the callers can convert
// the result to an integer.
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : (v != v ? 0.0f : v); }

// Holds each rank from 0 to 15 once. Encode turns a rank k into the rounding offset (k + 0.5) /
// 16; these offsets average 0.5, so dithering does not shift the mean brightness of a 4x4 tile.
const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The blocks of rows [firstRow, endRow) of blocks, in order, on this thread.
void CompressBlockRows(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height, std::uint8_t* out,
                       int flags, int blockBytes, std::uint32_t firstRow, std::uint32_t endRow) {
    // out must already point at the first block of firstRow. The second condition guards the last
    // row of blocks, which may stick out below the picture.
    for (std::uint32_t by = firstRow * 4; by < endRow * 4 && by < height; by += 4) {
        for (std::uint32_t bx = 0; bx < width; bx += 4) {
            std::uint8_t block[64] = {};
            // Bit i tells squish that texel i lies inside the picture. In a 5x4 picture the second
            // block has just its left column, texels 0, 4, 8 and 12, so the mask is 0x1111 and the
            // zeroed rest does not influence the chosen colours.
            int mask = 0;
            for (int i = 0; i < 16; ++i) {
                std::uint32_t x = bx + i % 4, y = by + i / 4;
                if (x >= width || y >= height) continue;
                std::memcpy(block + 4 * i, rgba + (static_cast<std::size_t>(y) * width + x) * 4, 4);
                mask |= 1 << i;
            }
            squish::CompressMasked(block, mask, out, flags);
            out += blockBytes;
        }
    }
}

// Helpers that outlive one picture: starting a thread costs about as much as
// encoding two blocks, and most pictures of a world are small (a default
// pack is some sixty pictures of 32 to 128 texels a side). One picture at a
// time uses the helpers; a caller that finds them busy (another thread is
// encoding) or finds itself in a forked copy of the process, which has none
// of them, encodes its picture alone.
//
// The helpers run this library's code, and the render driver that holds it
// is loaded and unloaded at run time: the pool is a static of the library,
// so it stops and joins its helpers when the library is unloaded (and at
// exit), before its code goes. A forked copy leaves the copied state alone:
// its threads, mutexes and waits are the parent's.
class BandHelpers {
public:
    // Includes the calling thread, so there are at most seven helpers.
    static constexpr std::uint32_t kMaxThreads = 8;

    // The first call starts the threads and makes the calling process their owner. CompressBlocks
    // comes here just for pictures worth splitting, so a process without such pictures starts
    // none.
    static BandHelpers& Instance() {
        static BandHelpers helpers;
        return helpers;
    }
    ~BandHelpers() {
        if (::getpid() != m_owner) {
            // Leaks the pool on purpose: deleting it would destroy std::thread objects that are
            // still joinable, which ends the process.
            static_cast<void>(m_pool.release());
            return;
        }
        {
            // Waits for a Run in progress, which holds this mutex until it returns. Run takes the
            // two mutexes in this same order, so they cannot block each other.
            std::lock_guard<std::mutex> picture(m_pool->picture);
            std::lock_guard<std::mutex> lock(m_pool->mutex);
            m_pool->stop = true;
        }
        // Both locks are released by now. A helper must get mutex back before it can see stop, so
        // joining with it held would hang.
        m_pool->wake.notify_all();
        for (std::thread& thread : m_pool->threads) thread.join();
    }
    // Runs work(band) for every band in [0, bands) on this thread and the
    // helpers, and returns once all are done; false (nothing run) when the
    // helpers cannot be had.
    bool Run(std::uint32_t bands, const std::function<void(std::uint32_t)>& work) {
        Pool& pool = *m_pool;
        if (::getpid() != m_owner || pool.threads.empty()) return false;
        // Held until Run returns, so one job at a time owns the counters. Trying instead of
        // waiting lets a second encoder get on with its picture alone.
        std::unique_lock<std::mutex> picture(pool.picture, std::try_to_lock);
        if (!picture.owns_lock()) return false;
        std::unique_lock<std::mutex> lock(pool.mutex);
        // Points to the caller's function without copying it. That holds because Run does not
        // return before the last band is finished.
        pool.work = &work;
        pool.next = 0;
        pool.bands = bands;
        pool.finished = 0;
        lock.unlock();
        pool.wake.notify_all();
        lock.lock();
        while (pool.next < pool.bands) {
            // Claimed under the mutex, so no two threads get the same band; the work itself runs
            // unlocked.
            const std::uint32_t band = pool.next++;
            lock.unlock();
            work(band);
            lock.lock();
            // Needs no notify: this thread is the one that waits on done, and it tests the count
            // itself below.
            ++pool.finished;
        }
        // The loop ends when all bands are handed out, but helpers may still be working on theirs.
        // Returning now would let the caller release buffers they are writing to.
        pool.done.wait(lock, [&pool] { return pool.finished == pool.bands; });
        pool.work = nullptr;
        return true;
    }

private:
    // Kept on the heap apart from BandHelpers, so that a forked process can abandon it whole.
    // picture is held for a whole job, mutex for short moments; mutex guards work, next, bands,
    // finished and stop. threads is filled by the constructor and not changed by Run.
    struct Pool {
        std::vector<std::thread> threads;
        std::mutex picture;
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable done;
        const std::function<void(std::uint32_t)>* work = nullptr;
        // Next band to hand out. During a job finished <= next <= bands, and the gap between
        // finished and next is the number of bands being worked on.
        std::uint32_t next = 0;
        std::uint32_t bands = 0;
        std::uint32_t finished = 0;
        bool stop = false;
    };

    BandHelpers() : m_owner(::getpid()), m_pool(new Pool) {
        // hardware_concurrency may return 0 when the count is unknown; without the max, the
        // subtraction below would wrap. Four cores give 3 helpers, sixteen give 7, and one gives
        // none, which makes Run return false.
        const std::uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::uint32_t helpers = std::min(cores, kMaxThreads) - 1;
        for (std::uint32_t i = 0; i < helpers; ++i) {
            try {
                m_pool->threads.emplace_back([pool = m_pool.get()] { Serve(*pool); });
            } catch (...) {
                break;  // fewer helpers
            }
        }
    }
    static void Serve(Pool& pool) {
        ::pthread_setname_np(::pthread_self(), "dxt helper");
        std::unique_lock<std::mutex> lock(pool.mutex);
        for (;;) {
            // A helper that wakes after the last band was claimed finds next equal to bands and
            // goes back to sleep. Testing the state, not the signal, also covers a job posted
            // before the helper first waits.
            pool.wake.wait(lock, [&pool] { return pool.stop || (pool.work != nullptr && pool.next < pool.bands); });
            if (pool.stop) return;
            // Read while the mutex is held. The band claimed next stays unfinished until this
            // thread counts it, which keeps Run waiting and the function alive during the call.
            const std::function<void(std::uint32_t)>* work = pool.work;
            const std::uint32_t band = pool.next++;
            lock.unlock();
            (*work)(band);
            lock.lock();
            // Just the thread that finishes the last band wakes the caller.
            if (++pool.finished == pool.bands) pool.done.notify_all();
        }
    }

    // getpid gives another value in a forked child, which is how Run and the destructor recognise
    // a copy without threads.
    const pid_t m_owner;
    std::unique_ptr<Pool> m_pool;
};

// Every block is encoded on its own, so bands of block rows go to helper
// threads and the bytes are those of one thread. A band holds at least
// kBlocksPerBand blocks (the cluster fit costs some 15 us a block, handing a
// band to a waiting helper a few us), so the smallest pictures stay on this
// thread; squish's whole-image calls, which start a thread team for every
// image, are not used for the same reason.
void CompressBlocks(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height, std::uint8_t* out, int flags,
                    int blockBytes) {
    constexpr std::uint32_t kBlocksPerBand = 8;
    const std::uint32_t rows = (height + 3) / 4;
    const std::uint32_t blocksPerRow = (width + 3) / 4;
    // A 64x64 picture has 16 * 16 = 256 blocks, enough for 32 bands, so the cores or kMaxThreads
    // set the limit. An 8x8 picture has 4 blocks and gets 0, so it is encoded here.
    const std::uint32_t byWork = rows * blocksPerRow / kBlocksPerBand;
    const std::uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
    // rows is among the limits so that no band is empty.
    const std::uint32_t bands = std::min({byWork, cores, BandHelpers::kMaxThreads, rows});
    const auto band = [&](std::uint32_t index) {
        // Spreads the remainder: 10 rows in 4 bands start at 0, 2, 5 and 7, and start(4) is 10.
        // Each band ends where the next begins, so none overlap and no row is missed.
        const auto start = [&](std::uint32_t b) { return static_cast<std::uint32_t>(std::uint64_t{rows} * b / bands); };
        const std::uint32_t first = start(index), end = start(index + 1);
        // Compressed blocks have a fixed size, so a band's place in the output is known beforehand
        // and bands write to separate ranges without locking.
        CompressBlockRows(rgba, width, height, out + static_cast<std::size_t>(first) * blocksPerRow * blockBytes,
                          flags, blockBytes, first, end);
    };
    // The count is tested first: bands may be 0, by which start would divide, and a small picture
    // should not create the pool. When Run returns false nothing has been written, so the whole
    // picture is encoded below.
    if (bands >= 2 && BandHelpers::Instance().Run(bands, band)) return;
    CompressBlockRows(rgba, width, height, out, flags, blockBytes, 0, rows);
}

// Blocks at the right and bottom edges are stored whole, so each is decoded in full and in moves
// on by a full block; texels outside the picture are dropped.
void DecompressBlocks(std::uint8_t* rgba, std::uint32_t width, std::uint32_t height, const std::uint8_t* in, int flags,
                      int blockBytes) {
    for (std::uint32_t by = 0; by < height; by += 4) {
        for (std::uint32_t bx = 0; bx < width; bx += 4) {
            std::uint8_t block[64];
            squish::Decompress(block, in, flags);
            in += blockBytes;
            for (int i = 0; i < 16; ++i) {
                std::uint32_t x = bx + i % 4, y = by + i / 4;
                if (x < width && y < height) std::memcpy(rgba + (static_cast<std::size_t>(y) * width + x) * 4, block + 4 * i, 4);
            }
        }
    }
}

}  // namespace

// Integer formats come out in 0..1, float formats with whatever value is stored. Input that is too
// short is refused before rgba is touched; bytes beyond the needed size are ignored.
bool Decode(std::uint32_t format, std::uint32_t width, std::uint32_t height, const std::uint8_t* data, std::size_t size,
            Pixels& rgba) {
    std::size_t need = SurfaceBytes(format, width, height);
    if (need == 0 || data == nullptr || size < need) return false;
    std::size_t count = static_cast<std::size_t>(width) * height;
    rgba.assign(count * 4, 0.0f);
    if (IsCompressed(format)) {
        std::vector<std::uint8_t> bytes(count * 4);
        int flags = format == DXT1 ? squish::kDxt1 : format == DXT3 ? squish::kDxt3 : squish::kDxt5;
        DecompressBlocks(bytes.data(), width, height, data, flags, format == DXT1 ? 8 : 16);
        for (std::size_t i = 0; i < count * 4; ++i) rgba[i] = bytes[i] / 255.0f;
        return true;
    }
    unsigned bytesPerPixel = BitsPerPixel(format) / 8;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * bytesPerPixel;
        float* o = &rgba[i * 4];
        // Channels a format lacks keep these values: opaque alpha, and black colour for A8. The
        // one- and two-channel float formats set their absent colours to 1 instead.
        float r = 0, g = 0, b = 0, a = 1;
        switch (format) {
            case A8R8G8B8: b = p[0] / 255.0f; g = p[1] / 255.0f; r = p[2] / 255.0f; a = p[3] / 255.0f; break;
            case X8R8G8B8: case R8G8B8: b = p[0] / 255.0f; g = p[1] / 255.0f; r = p[2] / 255.0f; break;
            case A8B8G8R8: r = p[0] / 255.0f; g = p[1] / 255.0f; b = p[2] / 255.0f; a = p[3] / 255.0f; break;
            case X8B8G8R8: r = p[0] / 255.0f; g = p[1] / 255.0f; b = p[2] / 255.0f; break;
            case R5G6B5: {
                unsigned w = Word(p);
                // Each field is divided by its own maximum, so full bits give exactly 1: 0xF800
                // decodes to red 31/31 = 1 with green and blue 0.
                r = ((w >> 11) & 31) / 31.0f; g = ((w >> 5) & 63) / 63.0f; b = (w & 31) / 31.0f;
                break;
            }
            case X1R5G5B5: case A1R5G5B5: {
                unsigned w = Word(p);
                r = ((w >> 10) & 31) / 31.0f; g = ((w >> 5) & 31) / 31.0f; b = (w & 31) / 31.0f;
                if (format == A1R5G5B5) a = static_cast<float>(w >> 15);
                break;
            }
            case A4R4G4B4: case X4R4G4B4: {
                unsigned w = Word(p);
                r = ((w >> 8) & 15) / 15.0f; g = ((w >> 4) & 15) / 15.0f; b = (w & 15) / 15.0f;
                if (format == A4R4G4B4) a = (w >> 12) / 15.0f;
                break;
            }
            case A8: a = p[0] / 255.0f; break;
            case L8: r = g = b = p[0] / 255.0f; break;
            case A8L8: r = g = b = p[0] / 255.0f; a = p[1] / 255.0f; break;
            case R16F: r = HalfToFloat(Word(p)); g = b = 1; break;
            case G16R16F: r = HalfToFloat(Word(p)); g = HalfToFloat(Word(p + 2)); b = 1; break;
            case A16B16G16R16F:
                r = HalfToFloat(Word(p)); g = HalfToFloat(Word(p + 2)); b = HalfToFloat(Word(p + 4)); a = HalfToFloat(Word(p + 6));
                break;
            case R32F: r = FloatAt(p); g = b = 1; break;
            case G32R32F: r = FloatAt(p); g = FloatAt(p + 4); b = 1; break;
            case A32B32G32R32F: r = FloatAt(p); g = FloatAt(p + 4); b = FloatAt(p + 8); a = FloatAt(p + 12); break;
            default: return false;
        }
        o[0] = r; o[1] = g; o[2] = b; o[3] = a;
    }
    return true;
}

// A refused call leaves data as it was. rgba may be longer than needed but not shorter.
bool Encode(std::uint32_t format, std::uint32_t width, std::uint32_t height, const Pixels& rgba,
            std::vector<std::uint8_t>& data, bool dither) {
    std::size_t need = SurfaceBytes(format, width, height);
    std::size_t count = static_cast<std::size_t>(width) * height;
    if (need == 0 || rgba.size() < count * 4) return false;
    data.assign(need, 0);
    if (IsCompressed(format)) {
        std::vector<std::uint8_t> bytes(count * 4);
        // Clamped first, because squish takes bytes and an out-of-range value would wrap in the
        // cast. dither has no effect on DXT formats.
        for (std::size_t i = 0; i < count * 4; ++i) bytes[i] = static_cast<std::uint8_t>(std::lround(Clamp01(rgba[i]) * 255.0f));
        int flags = (format == DXT1 ? squish::kDxt1 : format == DXT3 ? squish::kDxt3 : squish::kDxt5) | squish::kColourClusterFit;
        CompressBlocks(bytes.data(), width, height, data.data(), flags, format == DXT1 ? 8 : 16);
        return true;
    }
    unsigned bytesPerPixel = BitsPerPixel(format) / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * width + x;
            const float* c = &rgba[i * 4];
            std::uint8_t* p = &data[i * bytesPerPixel];
            // The pattern follows the pixel's position in the picture, repeating every 4 pixels
            // both ways, so encoding the same picture again gives the same bytes.
            float offset = dither ? (kBayer[y & 3][x & 3] + 0.5f) / 16.0f : 0.5f;
            // Scales to 0..maximum and adds an offset below 1 before rounding down. For 0.5 with
            // maximum 31 the scaled value is 15.5: dithering gives 15 at x 0, y 0 (offset 0.03125)
            // and 16 at x 1, y 0 (offset 0.53125). Channels of 8 bits use plain rounding even when
            // dither is set.
            auto q = [&](float v, unsigned maximum) {
                bool useDither = dither && maximum < 255;
                float scaled = Clamp01(v) * static_cast<float>(maximum) + (useDither ? offset : 0.5f);
                unsigned n = static_cast<unsigned>(std::floor(scaled));
                return n > maximum ? maximum : n;
            };
            auto put16 = [&](unsigned w) {
                p[0] = static_cast<std::uint8_t>(w);
                p[1] = static_cast<std::uint8_t>(w >> 8);
            };
            auto putFloat = [&](int at, float f) { std::memcpy(p + at, &f, 4); };
            auto putHalf = [&](int at, float f) {
                std::uint16_t h = FloatToHalf(f);
                p[at] = static_cast<std::uint8_t>(h);
                p[at + 1] = static_cast<std::uint8_t>(h >> 8);
            };
            switch (format) {
                case A8R8G8B8: case X8R8G8B8:
                    p[0] = static_cast<std::uint8_t>(q(c[2], 255)); p[1] = static_cast<std::uint8_t>(q(c[1], 255));
                    p[2] = static_cast<std::uint8_t>(q(c[0], 255));
                    p[3] = format == A8R8G8B8 ? static_cast<std::uint8_t>(q(c[3], 255)) : 0xFF;
                    break;
                case R8G8B8:
                    p[0] = static_cast<std::uint8_t>(q(c[2], 255)); p[1] = static_cast<std::uint8_t>(q(c[1], 255));
                    p[2] = static_cast<std::uint8_t>(q(c[0], 255));
                    break;
                case A8B8G8R8: case X8B8G8R8:
                    p[0] = static_cast<std::uint8_t>(q(c[0], 255)); p[1] = static_cast<std::uint8_t>(q(c[1], 255));
                    p[2] = static_cast<std::uint8_t>(q(c[2], 255));
                    p[3] = format == A8B8G8R8 ? static_cast<std::uint8_t>(q(c[3], 255)) : 0xFF;
                    break;
                case R5G6B5: put16(q(c[0], 31) << 11 | q(c[1], 63) << 5 | q(c[2], 31)); break;
                // The unused top bit is written as 1, like the unused bits of the other X formats,
                // so the pixel is opaque if read as A1R5G5B5.
                case X1R5G5B5: put16(0x8000u | q(c[0], 31) << 10 | q(c[1], 31) << 5 | q(c[2], 31)); break;
                // One-bit alpha is a plain threshold at 0.5, without dither, so a smooth alpha
                // edge does not become speckled.
                case A1R5G5B5: put16((c[3] >= 0.5f ? 0x8000u : 0u) | q(c[0], 31) << 10 | q(c[1], 31) << 5 | q(c[2], 31)); break;
                case A4R4G4B4: put16(q(c[3], 15) << 12 | q(c[0], 15) << 8 | q(c[1], 15) << 4 | q(c[2], 15)); break;
                case X4R4G4B4: put16(0xF000u | q(c[0], 15) << 8 | q(c[1], 15) << 4 | q(c[2], 15)); break;
                case A8: p[0] = static_cast<std::uint8_t>(q(c[3], 255)); break;
                // The weights add up to 1, so a grey pixel keeps its value and white stays at full
                // scale.
                case L8: p[0] = static_cast<std::uint8_t>(q(0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2], 255)); break;
                case A8L8:
                    p[0] = static_cast<std::uint8_t>(q(0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2], 255));
                    p[1] = static_cast<std::uint8_t>(q(c[3], 255));
                    break;
                // Float formats skip q: values outside 0..1 survive, and channels the format lacks
                // are dropped.
                case R16F: putHalf(0, c[0]); break;
                case G16R16F: putHalf(0, c[0]); putHalf(2, c[1]); break;
                case A16B16G16R16F: putHalf(0, c[0]); putHalf(2, c[1]); putHalf(4, c[2]); putHalf(6, c[3]); break;
                case R32F: putFloat(0, c[0]); break;
                case G32R32F: putFloat(0, c[0]); putFloat(4, c[1]); break;
                case A32B32G32R32F: putFloat(0, c[0]); putFloat(4, c[1]); putFloat(8, c[2]); putFloat(12, c[3]); break;
                default: return false;
            }
        }
    }
    return true;
}

namespace {

// Index of a neighbour outside 0..n-1: wrapped, or mirrored (-1 -> 0, n -> n-1).
std::uint32_t Edge(long i, std::uint32_t n, bool mirror) {
    long size = static_cast<long>(n);
    if (i >= 0 && i < size) return static_cast<std::uint32_t>(i);
    if (mirror) {
        long period = 2 * size;
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again. With n 4, index -1 gives m 7 and mirrors to 0, and 5 mirrors to
        // 2; wrapping sends them to 3 and 1. n must not be 0.
        long m = ((i % period) + period) % period;
        return static_cast<std::uint32_t>(m < size ? m : period - 1 - m);
    }
    return static_cast<std::uint32_t>(((i % size) + size) % size);
}

}  // namespace

// Makes the next mip level. Sides are halved rounding down, but never below 1. dst must be a
// different object from src, since it is cleared before src is read, and src must hold width *
// height pixels.
void Downsample(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t filter, Pixels& dst) {
    std::uint32_t w = std::max(1u, width / 2), h = std::max(1u, height / 2);
    dst.assign(static_cast<std::size_t>(w) * h * 4, 0.0f);
    std::uint32_t kind = filter == FILTER_DEFAULT ? FILTER_BOX : filter & 0xFF;
    // FILTER_DEFAULT is compared as a whole value, so that its bits are not taken for mirror
    // flags.
    bool mirrorU = filter != FILTER_DEFAULT && (filter & FILTER_MIRROR_U);
    bool mirrorV = filter != FILTER_DEFAULT && (filter & FILTER_MIRROR_V);
    // A side that is already 1 is not filtered: going from 1x8 to 1x4 averages pairs along y
    // alone.
    bool halveX = width > 1, halveY = height > 1;
    auto at = [&](std::uint32_t x, std::uint32_t y, int c) { return src[(static_cast<std::size_t>(y) * width + x) * 4 + c]; };
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            float* o = &dst[(static_cast<std::size_t>(y) * w + x) * 4];
            std::uint32_t sx = halveX ? 2 * x : x, sy = halveY ? 2 * y : y;
            if (kind == FILTER_POINT || kind == FILTER_NONE) {
                for (int c = 0; c < 4; ++c) o[c] = at(sx, sy, c);
                continue;
            }
            if (kind == FILTER_TRIANGLE) {
                // The four taps run from one pixel before the pair to one after it and add up to
                // 1. For x 0 in a row of 4 they are columns -1, 0, 1 and 2, where Edge turns -1
                // into 3, or into 0 when mirrored.
                static const float weights[4] = {0.125f, 0.375f, 0.375f, 0.125f};
                for (int c = 0; c < 4; ++c) {
                    float sum = 0;
                    for (int j = 0; j < (halveY ? 4 : 1); ++j) {
                        float wy = halveY ? weights[j] : 1.0f;
                        std::uint32_t yy = halveY ? Edge(static_cast<long>(sy) - 1 + j, height, mirrorV) : sy;
                        for (int i = 0; i < (halveX ? 4 : 1); ++i) {
                            float wx = halveX ? weights[i] : 1.0f;
                            std::uint32_t xx = halveX ? Edge(static_cast<long>(sx) - 1 + i, width, mirrorU) : sx;
                            sum += wx * wy * at(xx, yy, c);
                        }
                    }
                    o[c] = sum;
                }
                continue;
            }
            // Box (and linear): the 2x2 block.
            for (int c = 0; c < 4; ++c) {
                // n ends at 4, 2 or 1 depending on which sides are halved. An odd side loses its
                // last column or row here: width 5 gives 2 pixels, from columns 0 to 3.
                float sum = 0;
                int n = 0;
                for (std::uint32_t j = 0; j < (halveY ? 2u : 1u); ++j)
                    for (std::uint32_t i = 0; i < (halveX ? 2u : 1u); ++i, ++n) sum += at(sx + i, sy + j, c);
                o[c] = sum / static_cast<float>(n);
            }
        }
    }
}

// Unlike in Downsample, the default filter is the triangle, but any kind other than point and none
// takes the same area average, and mirror flags have no effect. dst must not be src. An empty
// source gives a target of zeros.
void Resample(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t filter, Pixels& dst,
              std::uint32_t newWidth, std::uint32_t newHeight) {
    dst.assign(static_cast<std::size_t>(newWidth) * newHeight * 4, 0.0f);
    if (width == 0 || height == 0 || newWidth == 0 || newHeight == 0) return;
    if (width == newWidth && height == newHeight) {
        dst = src;
        return;
    }
    std::uint32_t kind = filter == FILTER_DEFAULT ? FILTER_TRIANGLE : filter & 0xFF;
    double fx = static_cast<double>(width) / newWidth, fy = static_cast<double>(height) / newHeight;
    for (std::uint32_t y = 0; y < newHeight; ++y) {
        for (std::uint32_t x = 0; x < newWidth; ++x) {
            float* o = &dst[(static_cast<std::size_t>(y) * newWidth + x) * 4];
            if (kind == FILTER_POINT || kind == FILTER_NONE) {
                // Samples at the centre of the target pixel: from 4 to 2 pixels, x 0 and 1 read
                // columns 1 and 3. The min keeps rounding from stepping past the edge.
                std::uint32_t sx = std::min(width - 1, static_cast<std::uint32_t>((x + 0.5) * fx));
                std::uint32_t sy = std::min(height - 1, static_cast<std::uint32_t>((y + 0.5) * fy));
                for (int c = 0; c < 4; ++c) o[c] = src[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
                continue;
            }
            // Area average of the source rectangle under the target pixel.
            double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
            // Shrinking 3 pixels to 2 makes fx 1.5, so target 0 spans 0 to 1.5 and takes column 0
            // with weight 1 and column 1 with 0.5, divided by their total. Enlarging 2 to 4 puts
            // each target pixel inside one source pixel, which repeats pixels without blending.
            double sum[4] = {0, 0, 0, 0}, total = 0;
            for (std::uint32_t sy = static_cast<std::uint32_t>(y0); sy < height && sy < y1; ++sy) {
                double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (std::uint32_t sx = static_cast<std::uint32_t>(x0); sx < width && sx < x1; ++sx) {
                    double wx = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
                    double wgt = wx * wy;
                    if (wgt <= 0) continue;
                    const float* p = &src[(static_cast<std::size_t>(sy) * width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += wgt * p[c];
                    total += wgt;
                }
            }
            for (int c = 0; c < 4; ++c) o[c] = total > 0 ? static_cast<float>(sum[c] / total) : 0.0f;
        }
    }
}

// Halves exactly as Downsample does, so the count matches the levels it can make, the first
// included: 8x2, 4x1, 2x1, 1x1 gives 4.
std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

// Works in two passes, since a pixel's slope needs the heights of its neighbours: first a height
// for each pixel, then normals from the differences. A source that is too short gives all zeros.
void ComputeNormalMap(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                      std::uint32_t flags, float amplitude, Pixels& dst) {
    std::size_t count = static_cast<std::size_t>(width) * height;
    dst.assign(count * 4, 0.0f);
    if (count == 0 || src.size() < count * 4) return;
    std::vector<float> h(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float* p = &src[i * 4];
        float sum = 0;
        int n = 0;
        if (channels & CHANNEL_RED) { sum += p[0]; ++n; }
        if (channels & CHANNEL_GREEN) { sum += p[1]; ++n; }
        if (channels & CHANNEL_BLUE) { sum += p[2]; ++n; }
        if (channels & CHANNEL_ALPHA) { sum += p[3]; ++n; }
        if (channels & CHANNEL_LUMINANCE) { sum += 0.2125f * p[0] + 0.7154f * p[1] + 0.0721f * p[2]; ++n; }
        // The height is the mean of the chosen channels, with luminance counted as one more
        // channel. With none chosen the surface is flat and each normal encodes as (0.5, 0.5, 1).
        h[i] = n > 0 ? sum / static_cast<float>(n) * amplitude : 0.0f;
    }
    bool mirrorU = (flags & NORMALMAP_MIRROR_U) != 0, mirrorV = (flags & NORMALMAP_MIRROR_V) != 0;
    float sign = (flags & NORMALMAP_INVERTSIGN) ? -1.0f : 1.0f;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Neighbours beyond an edge wrap unless mirrored, so by default a tiling height map
            // gives a tiling normal map.
            auto H = [&](long xx, long yy) {
                return h[static_cast<std::size_t>(Edge(yy, height, mirrorV)) * width + Edge(xx, width, mirrorU)];
            };
            // The two neighbours are 2 pixels apart, hence the half. Along a side of length 1 both
            // are the pixel itself and the slope is 0.
            float dx = (H(static_cast<long>(x) + 1, y) - H(static_cast<long>(x) - 1, y)) * 0.5f;
            float dy = (H(x, static_cast<long>(y) + 1) - H(x, static_cast<long>(y) - 1)) * 0.5f;
            float nx = -dx * sign, ny = -dy * sign, nz = 1.0f;
            float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            float* o = &dst[(static_cast<std::size_t>(y) * width + x) * 4];
            // Moves -1..1 to 0..1. A height rising by 1 per pixel along x gives the normal (-1, 0,
            // 1) / 1.414, stored as about (0.146, 0.5, 0.854). nz starts at 1, so blue does not
            // fall below 0.5.
            o[0] = (nx / length + 1.0f) * 0.5f;
            o[1] = (ny / length + 1.0f) * 0.5f;
            o[2] = (nz / length + 1.0f) * 0.5f;
            o[3] = 1.0f;
        }
    }
}

}  // namespace texmath
