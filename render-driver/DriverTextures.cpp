// Device copies of the engine's textures: compressed or uncompressed
// textures and cube textures made from the pixel buffer, render targets,
// read-backs into the pixel buffer, moves between render-target and system
// memory, normal maps, recolouring by alpha, DDS files, binding and release.
//
// Pixel buffers hold rows bottom first in the engine's image order: a palette
// entry is blue, green, red, alpha; a 16-bit texel has blue in bits 0-4,
// green in 5-9 and red in 10-14; 24-bit pixels are blue, green, red and
// 32-bit pixels blue, green, red, alpha. A cube texture's image holds its six
// faces side by side (+X, -X, +Y, -Y, +Z, -Z), each a square of the image's
// height.
//
// Every slot that replaces a texture's record builds the new one aside and
// swaps it in only on success: a failure leaves the texture as it was.
#include <cstdint>
#include <cstring>

#include "WJEngine2/Textures/CTexture.h"
#include "platform/d3d9/d3dx9.h"
#include "render-driver/DriverArray.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverBlockCache.h"
#include "render-driver/DriverState.h"

namespace {

// Channel layout of an uncompressed format: bits is the texel size, and each mask marks where a
// channel sits in the texel. A zero mask means that the format has no such channel.
struct Masks {
    std::int32_t bits;
    std::uint32_t red, green, blue, alpha;
};

// Formats outside the list, block formats among them, get zero bits and zero masks. UploadLevel
// writes no texel for a record with that layout, and ReadBackTexture refuses it.
Masks MasksOf(D3DFORMAT format) noexcept {
    switch (format) {
    case D3DFMT_A8R8G8B8: return {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    case D3DFMT_X8R8G8B8: return {32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    case D3DFMT_R5G6B5: return {16, 0xF800, 0x07E0, 0x001F, 0};
    case D3DFMT_X1R5G5B5: return {16, 0x7C00, 0x03E0, 0x001F, 0};
    case D3DFMT_A1R5G5B5: return {16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case D3DFMT_A4R4G4B4: return {16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case D3DFMT_X4R4G4B4: return {16, 0x0F00, 0x00F0, 0x000F, 0};
    default: return {0, 0, 0, 0, 0};
    }
}

// Shift: the lowest set bit; loss: 8 minus the bits from there to the top.
void ShiftAndLoss(std::uint32_t mask, std::int32_t* shift, std::int32_t* loss) noexcept {
    // A missing channel gets loss 8, so Pack shifts an 8-bit value down to 0 and Unpack yields 0.
    // Without this exit the first search below would find no set bit and shift past the width of
    // the mask.
    if (mask == 0) {
        *shift = 0;
        *loss = 8;
        return;
    }
    // For the green mask 0x07E0 of R5G6B5 the lowest set bit is 5 and the highest is 10. That
    // gives shift 5 and loss 8 - 6 = 2.
    int low = 0;
    while (((mask >> low) & 1u) == 0) ++low;
    int high = 31;
    while (((mask >> high) & 1u) == 0) --high;
    *shift = low;
    *loss = 8 - (high - low + 1);
}

// Fills in all that Pack and Unpack read from a record. The format, depth, masks, shifts and
// losses must change together, so switch a record's format through this function rather than by
// setting single fields.
void SetRecordFormat(DriverResource& record, D3DFORMAT format) noexcept {
    const Masks masks = MasksOf(format);
    record.format = format;
    record.bitsPerPixel = masks.bits;
    record.redMask = masks.red;
    record.greenMask = masks.green;
    record.blueMask = masks.blue;
    record.alphaMask = masks.alpha;
    ShiftAndLoss(masks.red, &record.redShift, &record.redLoss);
    ShiftAndLoss(masks.green, &record.greenShift, &record.greenLoss);
    ShiftAndLoss(masks.blue, &record.blueShift, &record.blueLoss);
    ShiftAndLoss(masks.alpha, &record.alphaShift, &record.alphaLoss);
}

// One acceptable format in a preference list, matched on both numbers. Alpha bits 0, 1 and 4 thus
// tell the 16-bit formats apart, and 0 and 8 the 32-bit ones.
struct WantedPair {
    std::int32_t alphaBits;
    std::int32_t bitsPerPixel;
};

// The uncompressed format for a request and bit depth: the first wanted
// (alpha bits, bits per pixel) pair the view's format table offers.
bool ChooseFormat(const DriverView& view, int request, int bits, D3DFORMAT* format) noexcept {
    // Order is preference, with the best match first. For request 1 and a 32-bit image, a table
    // that offers only {1, 16} and {0, 32} gives the 1-bit alpha format, because {1, 16} stands
    // before {0, 32} in k1x32.
    static constexpr WantedPair k1x8[] = {{0, 16}, {1, 16}, {4, 16}, {0, 32}, {8, 32}};
    static constexpr WantedPair k1x16[] = {{0, 16}, {0, 32}, {8, 32}, {1, 16}, {4, 16}};
    static constexpr WantedPair k1x24[] = {{0, 32}, {8, 32}, {0, 16}, {1, 16}, {4, 16}};
    static constexpr WantedPair k1x32[] = {{8, 32}, {4, 16}, {1, 16}, {0, 32}, {0, 16}};
    static constexpr WantedPair k2x32[] = {{4, 16}, {1, 16}, {8, 32}, {0, 32}, {0, 16},
                                           {1, 16}, {4, 16}, {0, 32}, {8, 32}};
    static constexpr WantedPair k3[] = {{8, 32}, {0, 32}, {4, 16}, {1, 16}, {0, 16}};
    const WantedPair* wanted = nullptr;
    int count = 0;
    // Takes the list by reference to array, so its length is still known here. The lists are
    // static, which keeps the stored pointer valid after the call.
    auto use = [&](const auto& list) {
        wanted = list;
        count = static_cast<int>(std::size(list));
    };
    // Request 1 picks a list by image depth, request 2 treats 32-bit images apart from the rest,
    // and request 3 ignores the depth. With another request, or another depth under request 1,
    // count stays 0 and the search fails.
    if (request == 1) {
        if (bits == 8) use(k1x8);
        if (bits == 16) use(k1x16);
        if (bits == 24) use(k1x24);
        if (bits == 32) use(k1x32);
    } else if (request == 2) {
        if (bits == 32) {
            use(k2x32);
        } else {
            use(k1x8);
        }
    } else if (request == 3) {
        use(k3);
    }
    // The wanted list is the outer loop, so its order decides. The view's table order matters only
    // between entries with the same pair, where the first one wins.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < view.textureFormatCount; ++j) {
            const DriverTextureFormat& entry = view.textureFormats[j];
            if (entry.alphaBits == wanted[i].alphaBits && entry.bitsPerPixel == wanted[i].bitsPerPixel) {
                *format = entry.format;
                return true;
            }
        }
    }
    return false;
}

// Needed because a record's own format field names the uncompressed layout even when its device
// texture holds blocks. Callers must therefore ask the texture's level description and pass that
// format in.
bool IsCompressed(D3DFORMAT format) noexcept {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

// Where the pixels of a level come from or go to in the image: the texture's
// width and height, and the first column of the face.
struct ImageFrame {
    // The full width of the image, which is the row stride in pixels. For a cube it spans six
    // faces, while the number of columns copied for one face is passed separately.
    std::int64_t width;
    std::int64_t height;
    std::int64_t firstColumn;
};

// A colour in transit between image and texel, with each channel held in 8-bit scale (0 to 255)
// whatever the depth on either side.
struct Rgba {
    std::uint32_t red, green, blue, alpha;
};

// Reads one image pixel as 8-bit channels. The index counts pixels, not bytes, and each depth
// scales it by its own pixel size. A missing buffer, a missing palette or an unknown depth gives
// zero in all four channels.
Rgba SourcePixel(const CTexture& texture, const std::uint8_t* pixels, std::int64_t index) noexcept {
    if (pixels == nullptr) return {0, 0, 0, 0};
    switch (texture.m_bitsPerPixel) {
    case 8: {
        if (texture.m_palette == nullptr) return {0, 0, 0, 0};
        // The image byte selects a four-byte palette entry, so index 5 reads bytes 20 to 23.
        const std::uint8_t* entry = texture.m_palette + 4 * static_cast<std::size_t>(pixels[index]);
        return {entry[2], entry[1], entry[0], entry[3]};
    }
    case 16: {
        // The word is put together low byte first, and bit 15 is ignored. 0x7C00 gives red 31 << 3
        // = 248 with green and blue 0, and alpha is set to opaque.
        const std::uint32_t word = pixels[2 * index] | static_cast<std::uint32_t>(pixels[2 * index + 1]) << 8;
        return {((word >> 10) & 31u) << 3, ((word >> 5) & 31u) << 3, (word & 31u) << 3, 255};
    }
    case 24: {
        const std::uint8_t* p = pixels + 3 * index;
        return {p[2], p[1], p[0], 255};
    }
    case 32: {
        const std::uint8_t* p = pixels + 4 * index;
        return {p[2], p[1], p[0], p[3]};
    }
    default: return {0, 0, 0, 0};
    }
}

// Turns 8-bit channels into a texel by dropping the low bits that the format can't hold. Red 255
// in R5G6B5 becomes (255 >> 3) << 11 = 0xF800. The masks of a format don't overlap, so adding the
// channels is the same as combining their bits.
std::uint32_t Pack(const DriverResource& r, const Rgba& c) noexcept {
    auto channel = [](std::uint32_t value, std::int32_t loss, std::int32_t shift, std::uint32_t mask) {
        return ((value >> loss) << shift) & mask;
    };
    return channel(c.red, r.redLoss, r.redShift, r.redMask) + channel(c.green, r.greenLoss, r.greenShift, r.greenMask) +
           channel(c.blue, r.blueLoss, r.blueShift, r.blueMask) +
           channel(c.alpha, r.alphaLoss, r.alphaShift, r.alphaMask);
}

// The reverse of Pack, with the lost low bits coming back as zero. A full 5-bit channel gives 31
// << 3 = 248 rather than 255, and a channel without a mask gives 0.
Rgba Unpack(const DriverResource& r, std::uint32_t p) noexcept {
    auto channel = [](std::uint32_t pixel, std::uint32_t mask, std::int32_t shift, std::int32_t loss) {
        return ((pixel & mask) >> shift) << loss;
    };
    return {channel(p, r.redMask, r.redShift, r.redLoss), channel(p, r.greenMask, r.greenShift, r.greenLoss),
            channel(p, r.blueMask, r.blueShift, r.blueLoss), channel(p, r.alphaMask, r.alphaShift, r.alphaLoss)};
}

// Writes the image's pixels into a locked level of edge x rows texels.
void UploadLevel(const DriverResource& record, const CTexture& texture, const std::uint8_t* pixels,
                 const ImageFrame& frame, std::int64_t columns, const D3DLOCKED_RECT& locked) noexcept {
    auto* bits = static_cast<std::uint8_t*>(locked.pBits);
    for (std::int64_t y = 0; y < frame.height; ++y) {
        // Rows are stepped by the lock's pitch, which may be larger than the texels of one row
        // take up.
        std::uint8_t* row = bits + y * locked.Pitch;
        for (std::int64_t x = 0; x < columns; ++x) {
            // Texture rows run top first and image rows bottom first, so y is flipped. In a cube
            // image of 384 x 64, face 2 starts at column 128, and its top left texel comes from
            // pixel 63 * 384 + 128 = 24320.
            const std::int64_t index = (frame.height - 1 - y) * frame.width + frame.firstColumn + x;
            const std::uint32_t value = Pack(record, SourcePixel(texture, pixels, index));
            // A 16-bit texel must be narrowed first, since copying four bytes would run into the
            // next texel and, in the last column, past the row's texels.
            if (record.bitsPerPixel == 16) {
                const auto word = static_cast<std::uint16_t>(value);
                std::memcpy(row + 2 * x, &word, 2);
            } else if (record.bitsPerPixel == 32) {
                std::memcpy(row + 4 * x, &value, 4);
            }
        }
    }
}

// Reads a locked level into the image through the record's masks; true when
// a pixel has red, green or blue below 255.
bool ReadLevel(const DriverResource& record, const CTexture& texture, std::uint8_t* pixels, const ImageFrame& frame,
               std::int64_t columns, const D3DLOCKED_RECT& locked) noexcept {
    // Gathered over the whole level and from the unpacked colour, before the colour is reduced to
    // the image's own depth. Alpha plays no part in it.
    bool nonWhite = false;
    const auto* bits = static_cast<const std::uint8_t*>(locked.pBits);
    for (std::int64_t y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = bits + y * locked.Pitch;
        for (std::int64_t x = 0; x < columns; ++x) {
            std::uint32_t value = 0;
            // Any depth other than 16 is read as four bytes, so callers must pass a record that
            // describes a 16-bit or 32-bit texel.
            if (record.bitsPerPixel == 16) {
                std::uint16_t word = 0;
                std::memcpy(&word, row + 2 * x, 2);
                value = word;
            } else {
                std::memcpy(&value, row + 4 * x, 4);
            }
            const Rgba c = Unpack(record, value);
            if (c.red < 255 || c.green < 255 || c.blue < 255) nonWhite = true;
            // The same flip and face offset as in UploadLevel, so a level that is uploaded and
            // read back lands on the pixels it came from.
            const std::int64_t index = (frame.height - 1 - y) * frame.width + frame.firstColumn + x;
            // An 8-bit image matches no case. Its palette indices stay as they were in the buffer,
            // and only the non-white result is worked out.
            switch (texture.m_bitsPerPixel) {
            case 16: {
                // Packs to 5 bits per channel with red on top: (248 << 7) is 0x7C00, (248 << 2) is
                // 0x03E0 and 248 >> 3 is 0x001F. Bit 15 stays clear.
                const auto word = static_cast<std::uint16_t>((c.red & 0xF8) << 7 | (c.green & 0xF8) << 2 | c.blue >> 3);
                pixels[2 * index] = static_cast<std::uint8_t>(word);
                pixels[2 * index + 1] = static_cast<std::uint8_t>(word >> 8);
                break;
            }
            case 24:
                pixels[3 * index] = static_cast<std::uint8_t>(c.blue);
                pixels[3 * index + 1] = static_cast<std::uint8_t>(c.green);
                pixels[3 * index + 2] = static_cast<std::uint8_t>(c.red);
                break;
            case 32:
                pixels[4 * index] = static_cast<std::uint8_t>(c.blue);
                pixels[4 * index + 1] = static_cast<std::uint8_t>(c.green);
                pixels[4 * index + 2] = static_cast<std::uint8_t>(c.red);
                pixels[4 * index + 3] = static_cast<std::uint8_t>(c.alpha);
                break;
            default: break;
            }
        }
    }
    return nonWhite;
}

// The pixel buffer's byte size, 0 for an unknown depth.
std::int64_t ImageBytes(const CTexture& texture) noexcept {
    // Sizes the scratch copies and the cache key, so it must agree with how SourcePixel and
    // ReadLevel index the buffer. A 256 x 128 image at 24 bits takes 256 * 128 * 3 = 98304 bytes.
    const int bits = texture.m_bitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    return static_cast<std::int64_t>(texture.m_width) * texture.m_height * (bits / 8);
}

// A scratch copy of the pixel buffer (zeros without one); null when it cannot
// be had.
std::uint8_t* ScratchImage(const CTexture& texture) noexcept {
    const std::int64_t bytes = ImageBytes(texture);
    // Covers both an unknown depth and an image without area, so the read-back functions stop here
    // for either one.
    if (bytes <= 0) return nullptr;
    auto* scratch = static_cast<std::uint8_t*>(DriverMalloc(static_cast<std::size_t>(bytes)));
    if (scratch == nullptr) return nullptr;
    // Starting from the present pixels matters for the read-backs: what ReadLevel doesn't write,
    // such as the indices of an 8-bit image, is still in the copy when StorePixels writes it back.
    if (texture.m_pixels != nullptr) {
        std::memcpy(scratch, texture.m_pixels, static_cast<std::size_t>(bytes));
    } else {
        std::memset(scratch, 0, static_cast<std::size_t>(bytes));
    }
    return scratch;
}

// Owns one block from DriverMalloc and frees it on each way out of a function. The block may be
// null, so callers test get() before use. Copying is disabled because two holders would free the
// same block.
class ScratchHolder {
public:
    explicit ScratchHolder(std::uint8_t* block) noexcept : m_block(block) {}
    ~ScratchHolder() { DriverMallocFree(m_block); }
    ScratchHolder(const ScratchHolder&) = delete;
    ScratchHolder& operator=(const ScratchHolder&) = delete;
    std::uint8_t* get() const noexcept { return m_block; }

private:
    std::uint8_t* m_block;
};

// The record of a texture being built, freed with its objects unless kept.
class PendingRecord {
public:
    // A new record owned by the view's device.
    explicit PendingRecord(DriverView* view) noexcept : m_record(NewResource(view)) {}
    // A record made elsewhere (may be null).
    explicit PendingRecord(DriverResource* record) noexcept : m_record(record) {}
    // Runs on each early return, so a half-built record goes away along with the device objects it
    // holds. After Keep or InstallIn the pointer is null and the handed-over record is not
    // touched.
    ~PendingRecord() { FreeResourceRecord(m_record); }
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;
    DriverResource* get() const noexcept { return m_record; }
    DriverResource* operator->() const noexcept { return m_record; }
    // Hands the record over; the holder no longer frees it.
    DriverResource* Keep() noexcept {
        DriverResource* record = m_record;
        m_record = nullptr;
        return record;
    }
    // Gives the record to the texture in place of (and after freeing) its old one.
    void InstallIn(CTexture& texture) noexcept {
        // The old record has to go first. If the new pointer were stored before this call, the
        // texture would no longer lead to its old record, and the new one would be freed in its
        // place.
        FreeResource(&texture);
        texture.m_driverResource = m_record;
        m_record = nullptr;
    }

private:
    DriverResource* m_record;
};

// Fills level 0 of a plain texture. The target must be lockable and exactly as large as the image,
// because the loops run over the image's width and height and not over the level's own size.
bool UploadTexture(IDirect3DTexture9* target, const DriverResource& record, const CTexture& texture,
                   const std::uint8_t* pixels) noexcept {
    D3DLOCKED_RECT locked = {};
    if (target->LockRect(0, &locked, nullptr, 0) < 0) return false;
    const ImageFrame frame = {texture.m_width, texture.m_height, 0};
    UploadLevel(record, texture, pixels, frame, texture.m_width, locked);
    target->UnlockRect(0);
    return true;
}

bool UploadCube(IDirect3DCubeTexture9* target, const DriverResource& record, const CTexture& texture,
                const std::uint8_t* pixels) noexcept {
    const std::int64_t edge = texture.m_height;
    // Face numbers 0 to 5 follow the Direct3D order +X, -X, +Y, -Y, +Z, -Z, which is also the
    // order of the squares in the image, so face * edge is a face's first column.
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked = {};
        const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
        // A failure may come after earlier faces were written. The caller then drops the whole
        // record, so a partly filled cube is never installed.
        if (target->LockRect(cubeFace, 0, &locked, nullptr, 0) < 0) return false;
        const ImageFrame frame = {texture.m_width, texture.m_height, face * edge};
        UploadLevel(record, texture, pixels, frame, edge, locked);
        target->UnlockRect(cubeFace, 0);
    }
    return true;
}

// Copies level 0 (or each face) of one texture into another through D3DX.
bool LoadLevel(IDirect3DBaseTexture9* destination, IDirect3DBaseTexture9* source, bool cube, DWORD filter) noexcept {
    for (int face = 0; face < (cube ? 6 : 1); ++face) {
        // Both start as null because the results of the surface calls aren't looked at. The null
        // test below is what catches a call that failed.
        IDirect3DSurface9* to = nullptr;
        IDirect3DSurface9* from = nullptr;
        if (cube) {
            static_cast<IDirect3DCubeTexture9*>(destination)
                ->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &to);
            static_cast<IDirect3DCubeTexture9*>(source)->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0,
                                                                          &from);
        } else {
            static_cast<IDirect3DTexture9*>(destination)->GetSurfaceLevel(0, &to);
            static_cast<IDirect3DTexture9*>(source)->GetSurfaceLevel(0, &from);
        }
        // D3DX converts between the two formats here, which is how staging pixels become blocks
        // and how RecolourByAlphaKey gets pixels it can edit.
        const bool ok = to != nullptr && from != nullptr &&
                        D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, filter, 0) >= 0;
        // Each getter added a reference, so both surfaces are released on every pass, whether or
        // not the copy worked.
        SafeRelease(to);
        SafeRelease(from);
        if (!ok) return false;
    }
    return true;
}

// The bytes of level 0 of a block texture (each face's in turn) and the
// rows of blocks a face has.
std::size_t FaceBlockRows(IDirect3DBaseTexture9* texture, bool cube, std::size_t* rowBytes) noexcept {
    D3DSURFACE_DESC desc = {};
    const HRESULT got = cube ? static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc)
                             : static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    // The row size is left unset on failure, so callers start it at 0 and treat zero rows as
    // nothing to copy.
    if (got < 0) return 0;
    *rowBytes = static_cast<std::size_t>((desc.Width + 3) / 4) * (desc.Format == D3DFMT_DXT1 ? 8 : 16);
    // Partial blocks count as whole ones. A 10 x 10 level has (10 + 3) / 4 = 3 rows of 3 blocks,
    // and each row takes 24 bytes in DXT1 or 48 in the other block formats.
    return (desc.Height + 3) / 4;
}

// Locks the whole of level 0. The face matters only for a cube, and the cube flag must match the
// real type of the texture because the casts aren't checked.
HRESULT LockFace(IDirect3DBaseTexture9* texture, bool cube, int face, D3DLOCKED_RECT* locked, DWORD flags) noexcept {
    return cube ? static_cast<IDirect3DCubeTexture9*>(texture)->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0,
                                                                         locked, nullptr, flags)
                : static_cast<IDirect3DTexture9*>(texture)->LockRect(0, locked, nullptr, flags);
}

void UnlockFace(IDirect3DBaseTexture9* texture, bool cube, int face) noexcept {
    if (cube) static_cast<IDirect3DCubeTexture9*>(texture)->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    else static_cast<IDirect3DTexture9*>(texture)->UnlockRect(0);
}

// Keeps the blocks the compression gave the texture under the image's key.
void KeepBlocks(const DriverBlockKey& key, IDirect3DBaseTexture9* texture, bool cube) noexcept {
    std::size_t rowBytes = 0;
    const std::size_t rows = FaceBlockRows(texture, cube, &rowBytes);
    const int faces = cube ? 6 : 1;
    const std::size_t bytes = rows * rowBytes * static_cast<std::size_t>(faces);
    // A failure in this function is not reported. The texture is already complete, and the only
    // loss is that the same image must be encoded again next time.
    if (bytes == 0) return;
    ScratchHolder blocks(static_cast<std::uint8_t*>(DriverMalloc(bytes)));
    if (blocks.get() == nullptr) return;
    for (int face = 0; face < faces; ++face) {
        D3DLOCKED_RECT locked = {};
        if (LockFace(texture, cube, face, &locked, D3DLOCK_READONLY) < 0) return;
        // Rows are packed without the lock's padding, face after face. With 16 block rows of 128
        // bytes, row 3 of face 2 starts at (2 * 16 + 3) * 128 = 4480. WriteBlocks reads the same
        // layout, so the two must change together.
        for (std::size_t row = 0; row < rows; ++row)
            std::memcpy(blocks.get() + (static_cast<std::size_t>(face) * rows + row) * rowBytes,
                        static_cast<const std::uint8_t*>(locked.pBits) + row * static_cast<std::size_t>(locked.Pitch),
                        rowBytes);
        UnlockFace(texture, cube, face);
    }
    // The scratch block is freed when this function returns, so its pointer must not be held
    // beyond this call.
    KeepDriverBlocks(key, blocks.get(), bytes);
}

// Writes kept blocks into level 0 of a block texture; false when they do not
// fit it.
bool WriteBlocks(IDirect3DBaseTexture9* texture, bool cube, const std::uint8_t* blocks, std::size_t bytes) noexcept {
    std::size_t rowBytes = 0;
    const std::size_t rows = FaceBlockRows(texture, cube, &rowBytes);
    const int faces = cube ? 6 : 1;
    // The size must match exactly, as the copy below trusts it. Zero rows are refused separately,
    // since an empty block would otherwise match a level whose description could not be read.
    if (rows == 0 || bytes != rows * rowBytes * static_cast<std::size_t>(faces)) return false;
    for (int face = 0; face < faces; ++face) {
        D3DLOCKED_RECT locked = {};
        // Earlier faces may already be written at this point. MakeImageRecord then goes on to
        // encode the image, which overwrites level 0 of every face.
        if (LockFace(texture, cube, face, &locked, 0) < 0) return false;
        for (std::size_t row = 0; row < rows; ++row)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * static_cast<std::size_t>(locked.Pitch),
                        blocks + (static_cast<std::size_t>(face) * rows + row) * rowBytes, rowBytes);
        UnlockFace(texture, cube, face);
    }
    return true;
}

// A texture (or cube texture) record made from the image. compressed names
// the block format to use when the device takes it (D3DFMT_UNKNOWN: never).
DriverResource* MakeImageRecord(DriverView* view, const CTexture& texture, const std::uint8_t* pixels, int request,
                                bool cube, D3DFORMAT compressed) noexcept {
    // The size and format tests come before any allocation, so a refused image costs nothing and
    // leaves no record to clean up.
    if (texture.m_width == 0 || texture.m_height == 0) return nullptr;
    // The product is taken in 64 bits. In 32 bits, a height of 715827883 times 6 would wrap to 2
    // and let an image two pixels wide pass as a cube.
    if (cube && static_cast<std::uint64_t>(texture.m_width) != 6ull * texture.m_height) return nullptr;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (!ChooseFormat(*view, request, texture.m_bitsPerPixel, &format)) return nullptr;
    PendingRecord record(view);
    if (record.get() == nullptr) return nullptr;
    // The record describes the uncompressed format even if blocks are chosen below. Code that
    // reads or writes the device texture through the masks must first make sure that it isn't a
    // block texture.
    SetRecordFormat(*record.get(), format);
    IDirect3DDevice9* device = view->device;
    const UINT edge = texture.m_height;
    // A device that doesn't take the block format is no failure, as the texture is then made in
    // the uncompressed format. Asking for D3DFMT_UNKNOWN skips the test and has the same result.
    const bool compress = compressed != D3DFMT_UNKNOWN && view->d3d != nullptr &&
                          view->d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, view->backBufferDesc.Format, 0,
                                                       D3DRTYPE_TEXTURE, compressed) >= 0;
    const D3DFORMAT deviceFormat = compress ? compressed : format;
    // One level in the managed pool: such a texture can be locked for the upload, and Direct3D
    // restores it after a device reset from its own system-memory copy.
    HRESULT made = cube ? device->CreateCubeTexture(edge, 1, 0, deviceFormat, D3DPOOL_MANAGED,
                                                    &record->cubeTexture, nullptr)
                        : device->CreateTexture(texture.m_width, texture.m_height, 1, 0, deviceFormat,
                                                D3DPOOL_MANAGED, &record->texture, nullptr);
    // Success with a null object counts as failure too. The pointers are cleared so that the
    // record's destructor has no leftover value to release.
    if (made < 0 || (record->texture == nullptr && record->cubeTexture == nullptr)) {
        record->texture = nullptr;
        record->cubeTexture = nullptr;
        return nullptr;
    }
    // Without compression the texels go straight into the new texture. If the upload fails, the
    // holder frees the record and its texture on return.
    if (!compress) {
        const bool uploaded = cube ? UploadCube(record->cubeTexture, *record.get(), texture, pixels)
                                   : UploadTexture(record->texture, *record.get(), texture, pixels);
        return uploaded ? record.Keep() : nullptr;
    }
    IDirect3DBaseTexture9* target = cube ? static_cast<IDirect3DBaseTexture9*>(record->cubeTexture)
                                         : static_cast<IDirect3DBaseTexture9*>(record->texture);
    // The same image compressed before: its blocks, uploaded as they are.
    const std::int64_t imageBytes = ImageBytes(texture);
    // The key takes in what shapes the blocks: pixels, palette, size, depth, both formats and
    // whether it is a cube. Anything new that changes the encoded result has to be added to it, or
    // an image could be given blocks made under other settings.
    const DriverBlockKey key =
        MakeDriverBlockKey(pixels, imageBytes > 0 ? static_cast<std::size_t>(imageBytes) : 0, texture.m_palette,
                           texture.m_width, texture.m_height, texture.m_bitsPerPixel, format, compressed, cube);
    std::size_t keptBytes = 0;
    if (const std::uint8_t* kept = FindDriverBlocks(key, &keptBytes)) {
        // When the kept blocks can't be written, control falls through to a fresh encode instead
        // of failing.
        if (WriteBlocks(target, cube, kept, keptBytes)) return record.Keep();
    }
    // Through an uncompressed staging copy, encoded level by level.
    PendingRecord staging(view);
    // Block textures can't be filled texel by texel through UploadLevel, so the pixels first go
    // into a texture of the uncompressed format. The holder frees this staging copy on every path
    // out, including success.
    if (staging.get() == nullptr) return nullptr;
    SetRecordFormat(*staging.get(), format);
    made = cube ? device->CreateCubeTexture(edge, 1, 0, format, D3DPOOL_MANAGED, &staging->cubeTexture, nullptr)
                : device->CreateTexture(texture.m_width, texture.m_height, 1, 0, format, D3DPOOL_MANAGED,
                                        &staging->texture, nullptr);
    if (made < 0 || (staging->texture == nullptr && staging->cubeTexture == nullptr)) {
        staging->texture = nullptr;
        staging->cubeTexture = nullptr;
        return nullptr;
    }
    const bool uploaded = cube ? UploadCube(staging->cubeTexture, *staging.get(), texture, pixels)
                               : UploadTexture(staging->texture, *staging.get(), texture, pixels);
    IDirect3DBaseTexture9* source = cube ? static_cast<IDirect3DBaseTexture9*>(staging->cubeTexture)
                                         : static_cast<IDirect3DBaseTexture9*>(staging->texture);
    // This is where the blocks are encoded. The upload result is tested first, so a staging copy
    // that was never filled is not encoded.
    if (!uploaded || !LoadLevel(target, source, cube, D3DX_FILTER_TRIANGLE)) return nullptr;
    // One level: nothing below it to filter.
    if (target->GetLevelCount() > 1) D3DXFilterTexture(target, nullptr, 0, D3DX_FILTER_TRIANGLE);
    // Reached only after a successful encode, so blocks from a failed one are never stored under
    // the key.
    KeepBlocks(key, target, cube);
    return record.Keep();
}

}  // namespace

namespace {

// DXT5 stores alpha for images that have an alpha byte, at 16 bytes per 4 x 4 block. Other depths
// use DXT1 at 8 bytes, so a 64 x 64 image takes 4096 or 2048 bytes.
D3DFORMAT BlockFormatFor(const CTexture& texture) noexcept {
    return texture.m_bitsPerPixel == 32 ? D3DFMT_DXT5 : D3DFMT_DXT1;
}

// A one-level A8R8G8B8 texture record in the pool with the usage.
DriverResource* MakePlainRecord(DriverView* view, UINT width, UINT height, DWORD usage, D3DPOOL pool) noexcept {
    // Serves the render targets and the system-memory copies. Both get the same A8R8G8B8 format,
    // which the surface copies between them depend on. The contents are not set here, so the
    // caller has to fill or clear the texture.
    if (width == 0 || height == 0) return nullptr;
    PendingRecord record(view);
    if (record.get() == nullptr) return nullptr;
    SetRecordFormat(*record.get(), D3DFMT_A8R8G8B8);
    if (view->device->CreateTexture(width, height, 1, usage, D3DFMT_A8R8G8B8, pool, &record->texture, nullptr) < 0 ||
        record->texture == nullptr) {
        record->texture = nullptr;
        return nullptr;
    }
    return record.Keep();
}

// Level 0 (face 0 for cubes is not used here) as a new surface reference.
IDirect3DSurface9* LevelSurface(IDirect3DTexture9* texture) noexcept {
    // The caller owns the returned reference and must release it. A null texture gives a null
    // surface, so one null test by the caller covers both cases.
    IDirect3DSurface9* surface = nullptr;
    if (texture == nullptr || texture->GetSurfaceLevel(0, &surface) < 0) return nullptr;
    return surface;
}

// Copies a render target's level 0 into a system-memory texture's level 0.
bool CopyRenderTarget(IDirect3DDevice9* device, IDirect3DTexture9* from, IDirect3DTexture9* to) noexcept {
    IDirect3DSurface9* source = LevelSurface(from);
    IDirect3DSurface9* destination = LevelSurface(to);
    // GetRenderTargetData needs a system-memory destination with the same size and format as the
    // render target. A target that isn't A8R8G8B8 therefore fails against a record from
    // MakePlainRecord.
    const bool ok =
        source != nullptr && destination != nullptr && device->GetRenderTargetData(source, destination) >= 0;
    SafeRelease(source);
    SafeRelease(destination);
    return ok;
}

// Converts level 0 of a lockable texture into the image; false when it
// cannot be locked.
bool ReadTexture(IDirect3DTexture9* from, const DriverResource& record, const CTexture& texture,
                 std::uint8_t* pixels, bool* nonWhite) noexcept {
    D3DLOCKED_RECT locked = {};
    // A plain render target in the default pool can't be locked, so it ends here and has to be
    // copied to system memory first, as ReadBackRenderTarget does.
    if (from->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) < 0) return false;
    const ImageFrame frame = {texture.m_width, texture.m_height, 0};
    const bool any = ReadLevel(record, texture, pixels, frame, texture.m_width, locked);
    from->UnlockRect(0);
    if (nonWhite != nullptr) *nonWhite = any;
    return true;
}

// The texture's pixels replaced by the image when it has a buffer.
void StorePixels(CTexture& texture, const std::uint8_t* image) noexcept {
    // The image must be as long as ImageBytes says, which holds for one from ScratchImage. A
    // texture without a buffer is skipped silently, and the callers still report success.
    const std::int64_t bytes = ImageBytes(texture);
    if (texture.m_pixels != nullptr && image != nullptr && bytes > 0)
        std::memcpy(texture.m_pixels, image, static_cast<std::size_t>(bytes));
}

// Writes the texture in the format it has on the device, so a block texture is stored as blocks.
// Cube textures go through the same call.
bool SaveDDS(const char* path, IDirect3DBaseTexture9* texture) noexcept {
    return D3DXSaveTextureToFileA(path, D3DXIFF_DDS, texture, nullptr) >= 0;
}

}  // namespace

// Builds the device copy from the texture's own pixel buffer. The request picks the list of
// formats in ChooseFormat, and the block format follows from the image depth.
int CreateTexture(CTexture* texture, int request) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    DriverResource* record =
        MakeImageRecord(view, *texture, texture->m_pixels, request, false, BlockFormatFor(*texture));
    FreeResource(texture);
    // A failed build arrives here as null, so the texture then has no record and the result is 0.
    texture->m_driverResource = record;
    return record != nullptr ? 1 : 0;
}

// Like CreateTexture but with request 1 fixed. The image must be exactly six times as wide as it
// is high, which MakeImageRecord checks before it makes anything.
int CreateCubeTexture(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    DriverResource* record = MakeImageRecord(view, *texture, texture->m_pixels, 1, true, BlockFormatFor(*texture));
    FreeResource(texture);
    texture->m_driverResource = record;
    return record != nullptr ? 1 : 0;
}

// Makes an A8R8G8B8 target in the default pool, whatever the image depth, and clears it through
// the device. The device's own target and viewport are saved before and put back after.
int CreateRenderTargetTexture(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    FreeResource(texture);
    DriverResource* record =
        MakePlainRecord(view, texture->m_width, texture->m_height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    if (record == nullptr) return 0;
    texture->m_driverResource = record;
    // Rendered into once: cleared to opaque white.
    IDirect3DDevice9* device = view->device;
    // GetRenderTarget adds a reference to the surface in use, which is released once it has been
    // set again.
    IDirect3DSurface9* saved = nullptr;
    D3DVIEWPORT9 savedViewport = {};
    device->GetRenderTarget(0, &saved);
    device->GetViewport(&savedViewport);
    // Without a surface the clear is skipped, but the saved target and viewport are still put back
    // and the new record stays in place.
    if (IDirect3DSurface9* surface = LevelSurface(record->texture); surface != nullptr) {
        device->SetRenderTarget(0, surface);
        // Clear is limited to the viewport, so it is made to cover the whole texture.
        const D3DVIEWPORT9 viewport = {0, 0, texture->m_width, texture->m_height, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        surface->Release();
    }
    device->SetRenderTarget(0, saved);
    SafeRelease(saved);
    // Has to come after the target is restored, because SetRenderTarget resets the viewport to the
    // full size of the new target.
    device->SetViewport(&savedViewport);
    return 1;
}

// The edge is the image's height, and the width isn't looked at here, although
// ReadBackCubeRenderTarget later requires six times the height. Unlike the plain render target,
// the faces are not cleared.
int CreateRenderTargetCubeTexture(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr) return 0;
    FreeResource(texture);
    if (texture->m_height == 0) return 0;
    PendingRecord record(view);
    if (record.get() == nullptr) return 0;
    SetRecordFormat(*record.get(), D3DFMT_A8R8G8B8);
    if (view->device->CreateCubeTexture(texture->m_height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &record->cubeTexture, nullptr) < 0 ||
        record->cubeTexture == nullptr) {
        record->cubeTexture = nullptr;
        return 0;
    }
    texture->m_driverResource = record.Keep();
    return 1;
}

int ReleaseTexture(CTexture* texture) noexcept {
    // The record's objects keep their own device alive, so releasing them
    // needs no device: a texture released after its views closed is freed.
    SelectResourceView();
    // Nothing to release gives 0, so calling this again for a texture without a record does no
    // harm.
    if (texture == nullptr || texture->m_driverResource == nullptr) return 0;
    DriverView* owner = texture->m_driverResource->owner;
    // The owner becomes the current view before its objects are freed, but only while it still has
    // a device. Otherwise the current view stays as SelectResourceView left it.
    if (owner != nullptr && owner->device != nullptr) Driver().current = owner;
    FreeResource(texture);
    return 1;
}

// Saves the existing device copy as it stands. The uncompressed and dxt1 flags count only when the
// texture has no record and a temporary one must be built.
int SaveTextureDDS(CTexture* texture, const char* path, std::uint8_t reload, std::uint8_t uncompressed,
                   std::uint8_t dxt1) noexcept {
    if (texture == nullptr || path == nullptr) return 0;
    DriverView* view = SelectResourceView();
    if (view == nullptr) return 0;
    DriverResource* record = texture->m_driverResource;
    // Without a device copy a temporary one is saved and released again.
    if (record == nullptr) {
        D3DFORMAT blocks = D3DFMT_UNKNOWN;
        // The uncompressed flag wins over dxt1. With neither set, the depth decides, so a 32-bit
        // image is saved as DXT5.
        if (uncompressed == 0) blocks = dxt1 != 0 ? D3DFMT_DXT1 : BlockFormatFor(*texture);
        DriverResource* made = MakeImageRecord(view, *texture, texture->m_pixels, 1, false, blocks);
        if (made == nullptr) return 0;
        record = made;
    }
    int saved = 0;
    if (record->texture != nullptr) {
        saved = SaveDDS(path, record->texture) ? 1 : 0;
        // Loading the file with default levels asks D3DX for a full mip chain, and the second save
        // writes that chain over the one-level file. A 256 x 256 texture goes from 1 level to 9.
        if (saved == 1 && reload != 0) {
            IDirect3DTexture9* loaded = nullptr;
            if (D3DXCreateTextureFromFileExA(view->device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                             D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0, nullptr, nullptr,
                                             &loaded) >= 0 &&
                loaded != nullptr) {
                // A failed second save leaves the first file in place.
                SaveDDS(path, loaded);
            }
            SafeRelease(loaded);
        }
    } else if (record->cubeTexture != nullptr) {
        saved = SaveDDS(path, record->cubeTexture) ? 1 : 0;
    }
    // The pointers differ only when the record was built here, since the texture itself never
    // received it. A record that belongs to the texture is left alone.
    if (record != texture->m_driverResource) FreeResourceRecord(record);
    return saved;
}

int MakeNormalMap(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
                  float amplitude) noexcept {
    // Also covers a null texture and a missing view, which give 0 here, so the texture can be used
    // below without another test.
    if (CreateTexture(texture, 1) == 0) return 0;
    DriverView* view = SelectResourceView();
    DriverResource* record = texture->m_driverResource;
    IDirect3DTexture9* normals = nullptr;
    if (view == nullptr ||
        D3DXCreateTexture(view->device, texture->m_width, texture->m_height, 1, 0, D3DFMT_A8R8G8B8,
                          D3DPOOL_MANAGED, &normals) < 0 ||
        normals == nullptr) {
        // The record made above still holds the height image, not normals, so it is taken away
        // rather than left looking like a finished result.
        FreeResource(texture);
        return 0;
    }
    // Each non-zero argument adds its channel flag. The flags tell D3DX where to read the height
    // from, and the amplitude scales the slopes.
    DWORD channel = 0;
    if (red != 0) channel |= D3DX_CHANNEL_RED;
    if (green != 0) channel |= D3DX_CHANNEL_GREEN;
    if (blue != 0) channel |= D3DX_CHANNEL_BLUE;
    if (alpha != 0) channel |= D3DX_CHANNEL_ALPHA;
    D3DXComputeNormalMap(normals, record->texture, nullptr, 0, channel, amplitude);
    // The record now holds another texture: no stage may read it as bound.
    ForgetBoundRecord(record);
    SafeRelease(record->texture);
    // The record takes over the reference from D3DXCreateTexture, so normals must not be released
    // here.
    record->texture = normals;
    // The record describes what it holds, so a read-back decodes 32-bit values.
    SetRecordFormat(*record, D3DFMT_A8R8G8B8);
    return 1;
}

// Gives a new colour to the texels whose alpha lies within the tolerance of the key and leaves
// their alpha as it is. It works on the device texture alone, so the pixel buffer doesn't change.
int RecolourByAlphaKey(CTexture* texture, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       std::uint8_t alphaKey, std::uint8_t tolerance) noexcept {
    DriverView* view = CurrentDevice();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    DriverResource* record = texture->m_driverResource;
    // The record's format may be A8R8G8B8 while its texture holds DXT5 blocks. That case passes as
    // well, because both copies go through D3DX, which decodes and encodes as needed.
    if (record->texture == nullptr || record->format != D3DFMT_A8R8G8B8) return 0;
    IDirect3DTexture9* work = nullptr;
    if (view->device->CreateTexture(texture->m_width, texture->m_height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &work, nullptr) < 0 ||
        work == nullptr)
        return 0;
    int result = 0;
    D3DLOCKED_RECT locked = {};
    if (LoadLevel(work, record->texture, false, D3DX_DEFAULT) && work->LockRect(0, &locked, nullptr, 0) >= 0) {
        // Held as int so the range can't wrap: key 10 with tolerance 20 gives -10 to 30, and alpha
        // values 0 to 30 match. In 8 bits the lower end would become 246.
        const int low = alphaKey - tolerance;
        const int high = alphaKey + tolerance;
        auto* bits = static_cast<std::uint8_t*>(locked.pBits);
        for (std::uint32_t y = 0; y < texture->m_height; ++y) {
            std::uint8_t* row = bits + static_cast<std::int64_t>(y) * locked.Pitch;
            for (std::uint32_t x = 0; x < texture->m_width; ++x) {
                std::uint8_t* pixel = row + 4 * static_cast<std::int64_t>(x);
                const int a = pixel[3];
                // Both ends are included, so tolerance 0 matches the key value alone.
                if (a < low || a > high) continue;
                // A8R8G8B8 lies in memory as blue, green, red, alpha, so alpha is byte 3 and stays
                // untouched.
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
            }
        }
        // The level must be unlocked before D3DX can read it for the copy back.
        work->UnlockRect(0);
        // The first write to the texture's own level. A failure before this point leaves it
        // unchanged.
        result = LoadLevel(record->texture, work, false, D3DX_DEFAULT) ? 1 : 0;
    }
    work->Release();
    return result;
}

// Copies the render target through system memory into the image, then builds an ordinary texture
// from that image to replace the target. The texture can't be rendered into afterwards unless it
// is turned into a render target again.
int ReadBackRenderTarget(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // The chosen format isn't used here. The call only makes sure that MakeImageRecord will find
    // one, before the costly copy from the device is started.
    if (texture->m_driverResource->texture == nullptr || !ChooseFormat(*view, 1, texture->m_bitsPerPixel, &format))
        return 0;
    ScratchHolder image(ScratchImage(*texture));
    if (image.get() == nullptr) return 0;
    DriverResource* memory = MakePlainRecord(view, texture->m_width, texture->m_height, 0, D3DPOOL_SYSTEMMEM);
    if (memory == nullptr) return 0;
    // The conversion goes by the memory record, whose masks are those of A8R8G8B8, and it writes
    // to the scratch image and not to the texture's buffer.
    const bool read = CopyRenderTarget(view->device, texture->m_driverResource->texture, memory->texture) &&
                      ReadTexture(memory->texture, *memory, *texture, image.get(), nullptr);
    FreeResourceRecord(memory);
    if (!read) return 0;
    DriverResource* record =
        MakeImageRecord(view, *texture, image.get(), 1, false, BlockFormatFor(*texture));
    if (record == nullptr) return 0;
    // The pixels are stored only once the new record exists, so a failure up to here leaves both
    // the buffer and the old record in place.
    StorePixels(*texture, image.get());
    FreeResource(texture);
    texture->m_driverResource = record;
    return 1;
}

int ReadBackCubeRenderTarget(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DCubeTexture9* target = texture->m_driverResource->cubeTexture;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // The same 64-bit width test as in MakeImageRecord, made early because the face offsets below
    // would otherwise run outside the image's rows.
    if (target == nullptr || texture->m_height == 0 ||
        static_cast<std::uint64_t>(texture->m_width) != 6ull * texture->m_height ||
        !ChooseFormat(*view, 1, texture->m_bitsPerPixel, &format))
        return 0;
    ScratchHolder image(ScratchImage(*texture));
    if (image.get() == nullptr) return 0;
    const UINT edge = texture->m_height;
    // A holder rather than a bare pointer, since the face loop can return from the middle and the
    // system-memory cube must still be freed.
    PendingRecord memory(view);
    if (memory.get() == nullptr) return 0;
    SetRecordFormat(*memory.get(), D3DFMT_A8R8G8B8);
    if (view->device->CreateCubeTexture(edge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory->cubeTexture,
                                        nullptr) < 0 ||
        memory->cubeTexture == nullptr) {
        memory->cubeTexture = nullptr;
        return 0;
    }
    for (int face = 0; face < 6; ++face) {
        const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
        IDirect3DSurface9* source = nullptr;
        IDirect3DSurface9* destination = nullptr;
        target->GetCubeMapSurface(cubeFace, 0, &source);
        memory->cubeTexture->GetCubeMapSurface(cubeFace, 0, &destination);
        // GetRenderTargetData works on single surfaces, so each face is copied and read in turn.
        const bool copied =
            source != nullptr && destination != nullptr && view->device->GetRenderTargetData(source, destination) >= 0;
        SafeRelease(source);
        SafeRelease(destination);
        D3DLOCKED_RECT locked = {};
        // Giving up on any face drops the whole read-back. Faces already converted are only in the
        // scratch image, so the texture keeps its pixels and record.
        if (!copied || memory->cubeTexture->LockRect(cubeFace, 0, &locked, nullptr, D3DLOCK_READONLY) < 0) return 0;
        // Places the face in its square of the image: with an edge of 64, face 5 starts at column
        // 320.
        const ImageFrame frame = {texture->m_width, texture->m_height, face * static_cast<std::int64_t>(edge)};
        ReadLevel(*memory.get(), *texture, image.get(), frame, edge, locked);
        memory->cubeTexture->UnlockRect(cubeFace, 0);
    }
    DriverResource* record = MakeImageRecord(view, *texture, image.get(), 1, true, BlockFormatFor(*texture));
    if (record == nullptr) return 0;
    StorePixels(*texture, image.get());
    FreeResource(texture);
    texture->m_driverResource = record;
    return 1;
}

// Reads a lockable, uncompressed texture into the pixel buffer and keeps the record as it is,
// unlike the render-target read-backs, which replace it.
int ReadBackTexture(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    const DriverResource& record = *texture->m_driverResource;
    // ReadLevel treats anything that isn't 16 bits as four bytes per texel, so other depths have
    // to be kept out here.
    if (record.texture == nullptr || (record.bitsPerPixel != 16 && record.bitsPerPixel != 32)) return 0;
    // A compressed level holds blocks, not pixels.
    D3DSURFACE_DESC desc = {};
    if (record.texture->GetLevelDesc(0, &desc) < 0 || IsCompressed(desc.Format)) return 0;
    ScratchHolder image(ScratchImage(*texture));
    if (image.get() == nullptr) return 0;
    bool nonWhite = false;
    if (!ReadTexture(record.texture, record, *texture, image.get(), &nonWhite)) return 0;
    StorePixels(*texture, image.get());
    // Set only after a complete read, so a failure leaves the old flag along with the old pixels.
    texture->m_nonWhite = nonWhite ? 1 : 0;
    return 1;
}

// UpdateSurface copies from system memory into the default pool and needs equal formats. It
// therefore suits an A8R8G8B8 texture left by MoveToSystemMemory, and a source in another pool or
// format makes it fail.
int MoveToRenderTarget(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DTexture9* old = texture->m_driverResource->texture;
    if (old == nullptr) return 0;
    PendingRecord record(
        MakePlainRecord(view, texture->m_width, texture->m_height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    if (record.get() == nullptr) return 0;
    IDirect3DSurface9* source = LevelSurface(old);
    IDirect3DSurface9* destination = LevelSurface(record->texture);
    const bool copied = source != nullptr && destination != nullptr &&
                        view->device->UpdateSurface(source, nullptr, destination, nullptr) >= 0;
    SafeRelease(source);
    SafeRelease(destination);
    if (!copied) return 0;
    // Both surfaces are released by now, so freeing the old record can really let its texture go.
    record.InstallIn(*texture);
    return 1;
}

// The counterpart of MoveToRenderTarget: it takes the contents of a render target into a
// system-memory texture that becomes the record. The pixel buffer isn't touched.
int MoveToSystemMemory(CTexture* texture) noexcept {
    DriverView* view = SelectResourceView();
    if (view == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    IDirect3DTexture9* old = texture->m_driverResource->texture;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (old == nullptr || !ChooseFormat(*view, 1, texture->m_bitsPerPixel, &format)) return 0;
    PendingRecord record(MakePlainRecord(view, texture->m_width, texture->m_height, 0, D3DPOOL_SYSTEMMEM));
    // The null test must stay first, as the copy reads the new record's texture. If the copy
    // fails, the holder frees the record and the texture keeps its render target.
    if (record.get() == nullptr || !CopyRenderTarget(view->device, old, record->texture)) return 0;
    record.InstallIn(*texture);
    return 1;
}

// Returns 1 once there is a device and a record to pass on, so the result says nothing about
// whether the stage ended up with a texture.
int SetTexture(int stage, CTexture* texture) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || texture == nullptr || texture->m_driverResource == nullptr) return 0;
    // A record holding only a cube texture binds nothing.
    BindStageTexture(device, stage, texture->m_driverResource);
    return 1;
}
