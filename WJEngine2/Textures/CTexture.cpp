/*
 * Holds one image with its palette, name and name hash, and copies, resizes, backs up and samples
 * it. CloneImageTo is the common path: ReSize builds its result in a temporary texture and clones
 * it back, and the backup methods clone into and out of m_backupCopy. Texel rows are addressed
 * from the far end of the buffer, so y = 0 is the last row in memory. Textures can also form an
 * animation group, a chain through m_nextInGroup in which the head keeps the current frame for its
 * members.
 */
#include "WJEngine2/Textures/CTexture.h"

#include <cstring>

#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/strutil.h"

namespace {

// Byte size of a w x h image of `bitsPerPixel`, computed without overflow.
std::size_t ImageBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) {
    return static_cast<std::size_t>(width) * height * (bitsPerPixel / 8);
}

// Makes *target (an engine-heap buffer or null) a copy of the `bytes` bytes
// of source; a source without its buffer (a group head) leaves none. False,
// logged, with no buffer, when the copy cannot be allocated.
bool CloneBuffer(std::uint8_t** target, const std::uint8_t* source, std::size_t bytes) {
    EngineFree(*target);
    *target = nullptr;
    if (source == nullptr) return true;
    *target = static_cast<std::uint8_t*>(EngineAlloc(bytes));
    if (*target == nullptr) {
        LogLine("Error: CTexture :: CloneImageTo");
        LogPlace(__FILE__, __LINE__);
        return false;
    }
    std::memcpy(*target, source, bytes);
    return true;
}

// Spreads the three 5-bit fields of a 16-bit texel over the top five bits of a byte each, lowest
// field first; bit 15 is ignored. 0x7C1F gives 0xF8, 0, 0xF8.
void Split16(std::uint16_t v, int* channels) {
    channels[0] = (v << 3) & 0xFF;
    channels[1] = (v >> 2) & 0xF8;
    channels[2] = (v >> 7) & 0xF8;
}

// Reverses Split16. The low three bits of each channel are lost and bit 15 stays 0; the channels
// must lie in 0 to 255, or they would spill into the next field.
std::uint16_t Join16(const int* channels) {
    return static_cast<std::uint16_t>(((channels[2] >> 3) << 10) | ((channels[1] >> 3) << 5) | (channels[0] >> 3));
}

}  // namespace

CTexture::CTexture() = default;

CTexture::~CTexture() {
    delete m_backupCopy;
    EngineFree(m_palette);
    EngineFree(m_pixels);
    EngineFree(m_name);
    EngineFree(m_ddsData);
}

// The sum wraps at 32 bits. Position and length enter each term, so order matters: "ab" gives 9799
// + 10098 = 19897, while "ba" gives 19896. A change here makes hashes stored earlier useless for
// comparison.
std::uint32_t CTexture::NameHash(const char* name, std::size_t length) {
    const std::uint32_t n = static_cast<std::uint32_t>(length);
    std::uint32_t hash = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t c = static_cast<unsigned char>(name[i]);
        hash += c * (c + i + n + 2) + n * (i + 1);
    }
    return hash;
}

// The old pixels are gone even when the allocation fails, and m_pixels is then null. Size and
// format fields are not touched; the caller keeps them in step with the buffer.
std::uint8_t* CTexture::AllocatePixels(std::size_t bytes, bool zeroed) {
    EngineFree(m_pixels);
    m_pixels = static_cast<std::uint8_t*>(zeroed ? EngineAllocZeroedBytes(bytes) : EngineAlloc(bytes));
    return m_pixels;
}

std::uint8_t* CTexture::AllocatePalette(std::size_t bytes) {
    EngineFree(m_palette);
    m_palette = static_cast<std::uint8_t*>(EngineAlloc(bytes));
    return m_palette;
}

bool CTexture::SetName(const char* text) {
    // The text may be this texture's own name: it is copied before the old
    // name goes.
    ReplaceEngineText(&m_name, text);
    // Must run before the hashing, so that names differing only in case get the same hash.
    ConvertNameToLower();
    const std::size_t length = m_name != nullptr ? std::strlen(m_name) : 0;
    // Only the low 8 bits are kept, so a name of 300 characters stores 44; the hash uses the full
    // length.
    m_nameLength = static_cast<std::uint8_t>(length & 0xFF);
    m_nameHash = m_name != nullptr ? NameHash(m_name, length) : 0;
    return m_name != nullptr;
}

void CTexture::ConvertNameToLower() {
    if (m_name != nullptr) ConvertToLower(m_name);
}

// Copies the description and the image but not the group link, the current frame, m_ddsData or the
// backup, so the target stays in its own group. After a false return for a failed allocation the
// target already has the new description but lacks a buffer.
bool CTexture::CloneImageTo(CTexture* target) {
    if (target == nullptr) return false;
    if (target == this) return true;
    target->m_width = m_width;
    target->m_height = m_height;
    target->SetName(m_name);
    target->m_kind = m_kind;
    target->m_format = m_format;
    target->m_groupNumber = m_groupNumber;
    target->m_frameCount = m_frameCount;
    target->m_bitsPerPixel = m_bitsPerPixel;
    target->m_normalMapAmplitude = m_normalMapAmplitude;
    target->m_dontGenerateMipMaps = m_dontGenerateMipMaps;
    target->m_dontCompressOutputTexture = m_dontCompressOutputTexture;
    target->m_oneBitPerAlpha = m_oneBitPerAlpha;

    // A paletted image takes one byte a texel, whatever m_bitsPerPixel says, and needs its palette
    // copied as well.
    if (m_format == kPaletted) {
        const std::size_t bytes = static_cast<std::size_t>(m_width) * m_height;
        if (!CloneBuffer(&target->m_palette, m_palette, kPaletteBytes) ||
            !CloneBuffer(&target->m_pixels, m_pixels, bytes)) {
            return false;
        }
        target->m_format = kPaletted;
        return true;
    }
    // Any other format arrives as kRaw, because only the plain pixels are copied.
    if (!CloneBuffer(&target->m_pixels, m_pixels, ImageBytes(m_width, m_height, m_bitsPerPixel))) return false;
    target->m_format = kRaw;
    return true;
}

// Each new texel is the average of up to nine source texels around the matching position, whatever
// the ratio of the sizes. Other depths, a missing image and zero sizes leave the texture
// unchanged, as does a failed allocation.
void CTexture::ReSize(std::uint32_t newWidth, std::uint32_t newHeight) {
    const std::uint32_t bytesPerTexel = m_bitsPerPixel / 8u;
    if (m_bitsPerPixel != 16 && m_bitsPerPixel != 24 && m_bitsPerPixel != 32) return;
    if (m_pixels == nullptr || m_width == 0 || m_height == 0 || newWidth == 0 || newHeight == 0) return;

    CTexture* resized = new CTexture;
    if (resized == nullptr) {
        LogLine("Error: CTexture :: ReSize( )");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    resized->m_width = newWidth;
    resized->m_height = newHeight;
    resized->SetName(m_name);
    resized->m_kind = m_kind;
    resized->m_groupNumber = m_groupNumber;
    resized->m_frameCount = m_frameCount;
    resized->m_bitsPerPixel = m_bitsPerPixel;
    resized->m_normalMapAmplitude = m_normalMapAmplitude;
    resized->m_format = kRaw;
    if (resized->AllocatePixels(ImageBytes(newWidth, newHeight, m_bitsPerPixel)) == nullptr) {
        LogLine("Error: CTexture :: ReSize");
        LogPlace(__FILE__, __LINE__);
        delete resized;
        return;
    }

    const std::int64_t width = m_width;
    const std::int64_t height = m_height;
    for (std::uint32_t i = 0; i < newWidth; ++i) {
        for (std::uint32_t j = 0; j < newHeight; ++j) {
            // From width 4 to 2, column 1 maps to 1 / 2 * 4 = 2 and averages source columns 1 to
            // 3.
            const auto x0 = static_cast<std::int64_t>(static_cast<double>(i) / newWidth * static_cast<double>(width));
            const auto y0 = static_cast<std::int64_t>(static_cast<double>(j) / newHeight * static_cast<double>(height));
            int sums[4] = {0, 0, 0, 0};
            int count = 0;
            for (std::int64_t y = y0 - 1; y <= y0 + 1; ++y) {
                for (std::int64_t x = x0 - 1; x <= x0 + 1; ++x) {
                    // Neighbours outside the image are left out of both sum and count. The centre
                    // itself lies inside, so count is at least 1 and the division below is
                    // defined.
                    if (x < 0 || x >= width || y < 0 || y >= height) continue;
                    const std::uint8_t* texel = m_pixels + ((height - 1 - y) * width + x) * bytesPerTexel;
                    // Packed texels are split first, because adding them whole would carry from
                    // one channel into the next.
                    if (bytesPerTexel == 2) {
                        int channels[3];
                        Split16(static_cast<std::uint16_t>(texel[0] | (texel[1] << 8)), channels);
                        for (int c = 0; c < 3; ++c) sums[c] += channels[c];
                    } else {
                        for (std::uint32_t c = 0; c < bytesPerTexel; ++c) sums[c] += texel[c];
                    }
                    ++count;
                }
            }
            std::uint8_t* out = resized->m_pixels +
                                ((static_cast<std::int64_t>(newHeight) - 1 - j) * newWidth + i) * bytesPerTexel;
            for (int& sum : sums) sum /= count;
            if (bytesPerTexel == 2) {
                const std::uint16_t v = Join16(sums);
                out[0] = static_cast<std::uint8_t>(v & 0xFF);
                out[1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                for (std::uint32_t c = 0; c < bytesPerTexel; ++c) out[c] = static_cast<std::uint8_t>(sums[c]);
            }
        }
    }

    // Only now may the old pixels go, since every texel above was read from them.
    resized->CloneImageTo(this);
    delete resized;
}

// A false return leaves all four outputs untouched.
bool CTexture::GetTexelRGBA(std::uint32_t x, std::uint32_t y, std::uint8_t* c0, std::uint8_t* c1, std::uint8_t* c2,
                            std::uint8_t* c3) const {
    // The row is counted from the top; y at or beyond the height gives a
    // negative row, which is refused like an index beyond the image.
    const std::int64_t index = (static_cast<std::int64_t>(m_height) - 1 - y) * m_width + x;
    if (index < 0 || index >= static_cast<std::int64_t>(m_width) * m_height) return false;
    if (m_pixels == nullptr) return false;
    const std::uint8_t* texel = nullptr;
    switch (m_bitsPerPixel) {
        case 8: {
            if (m_palette == nullptr) return false;
            // Palette entries are 4 bytes each and are returned in stored order: pixel value 3
            // reads bytes 12 to 15.
            const std::uint8_t* entry = m_palette + 4 * m_pixels[index];
            *c0 = entry[0];
            *c1 = entry[1];
            *c2 = entry[2];
            *c3 = entry[3];
            return true;
        }
        case 16: {
            texel = m_pixels + index * 2;
            int channels[3];
            Split16(static_cast<std::uint16_t>(texel[0] | (texel[1] << 8)), channels);
            *c0 = static_cast<std::uint8_t>(channels[0]);
            *c1 = static_cast<std::uint8_t>(channels[1]);
            *c2 = static_cast<std::uint8_t>(channels[2]);
            *c3 = 0;
            return true;
        }
        case 24:
            // The stored byte order is turned round: bytes 10, 20, 30 come out as 30, 20, 10.
            // There is no fourth channel, so c3 is 0.
            texel = m_pixels + index * 3;
            *c0 = texel[2];
            *c1 = texel[1];
            *c2 = texel[0];
            *c3 = 0;
            return true;
        case 32:
            texel = m_pixels + index * 4;
            *c0 = texel[2];
            *c1 = texel[1];
            *c2 = texel[0];
            *c3 = texel[3];
            return true;
        default:
            return false;
    }
}

void CTexture::CreateThisCopy() {
    // The first backup wins: later calls change nothing until the copy is restored or deleted.
    if (m_backupPresent != 0) return;
    delete m_backupCopy;
    m_backupCopy = new CTexture;
    if (m_backupCopy == nullptr) {
        LogLine("Error: CTexture :: CreateThisCopy( )");
        LogPlace(__FILE__, __LINE__);
        return;
    }
    // A copy that could not be completed would restore a broken image: keep none.
    if (!CloneImageTo(m_backupCopy)) {
        delete m_backupCopy;
        m_backupCopy = nullptr;
        return;
    }
    m_backupPresent = 1;
}

void CTexture::RestoreFromCopy() {
    if (m_backupCopy == nullptr) return;
    m_backupCopy->CloneImageTo(this);
    // A backup serves one restore; dropping it also clears the flag, so that CreateThisCopy can
    // take a new one.
    DeleteCopy();
}

void CTexture::DeleteCopy() {
    delete m_backupCopy;
    m_backupCopy = nullptr;
    m_backupPresent = 0;
}

CTexture* CTexture::GetGroupHead() {
    if (m_kind == kGroupHead) return this;
    if (m_kind != kGroupMember) return nullptr;
    // The walk ends at a null link or on coming back to this texture, so it handles an open chain
    // as well as a closed ring.
    for (CTexture* walk = m_nextInGroup; walk != nullptr && walk != this; walk = walk->m_nextInGroup) {
        if (walk->m_kind == kGroupHead) return walk;
    }
    return nullptr;
}

std::uint8_t CTexture::GetFrameCount() const {
    if (m_kind == kPlain || m_kind == kGroupMember) return 1;
    if (m_kind != kGroupHead) return 0;
    unsigned count = 0;
    // The head does not count itself: a head with three members has 3 frames, a head alone 0. The
    // result keeps only the low 8 bits.
    for (const CTexture* walk = m_nextInGroup; walk != nullptr && walk != this; walk = walk->m_nextInGroup) ++count;
    return static_cast<std::uint8_t>(count & 0xFF);
}

// May be called on the head or a member, as the position is kept in the head. A texture outside a
// group is left alone.
void CTexture::NextFrame() {
    CTexture* head = GetGroupHead();
    if (head == nullptr) return;
    const std::uint8_t frames = head->GetFrameCount();
    // Guards the remainder below against division by zero. With 3 frames the position runs 0, 1, 2
    // and back to 0.
    if (frames == 0) return;
    head->m_currentFrame = static_cast<std::uint8_t>((head->m_currentFrame + 1) % frames);
}

CTexture* CTexture::GetCurrentFrame() {
    if (m_kind == kPlain || m_kind == kGroupMember) return this;
    if (m_kind != kGroupHead) return nullptr;
    // Position 0 is the first texture after the head, so position 1 takes one step and gives the
    // second.
    CTexture* walk = m_nextInGroup;
    for (int step = 0; step < m_currentFrame && walk != nullptr && walk != this; ++step) walk = walk->m_nextInGroup;
    // Arriving back at the head means there is no member at that position, and the head is not
    // returned as a frame.
    return walk == this ? nullptr : walk;
}
