/*
 * Reads and writes the TGA header, decides which files are taken and turns their colour map and
 * pixels into the engine's buffers. A caller reads the header first and passes the same reader on
 * to ReadTGAImage, which continues at the byte after it. DescribeTGARefusal afterwards turns the
 * header and the result of those two calls into words for the user.
 */
#include "WJEngine2/Textures/TGAFile.h"

#include <cstring>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"

// Read field by field in file order, because the struct has padding and the 18 bytes in the file
// have none. The reader is asked about failure once, after the last field, so the fields mean
// something only when this gives true.
bool ReadTGAHeader(CBinaryReader& in, STGAHeader& header) {
    header.idLength = in.ReadU8();
    header.colourMapType = in.ReadU8();
    header.imageType = in.ReadU8();
    header.firstColourMapIndex = in.ReadU16();
    header.colourMapLength = in.ReadU16();
    header.colourMapEntryBits = in.ReadU8();
    header.xOrigin = in.ReadU16();
    header.yOrigin = in.ReadU16();
    header.width = in.ReadU16();
    header.height = in.ReadU16();
    header.bitsPerPixel = in.ReadU8();
    header.descriptor = in.ReadU8();
    return !in.Failed();
}

void WriteTGAHeader(CBinaryWriter& out, const STGAHeader& header) {
    out.WriteU8(header.idLength);
    out.WriteU8(header.colourMapType);
    out.WriteU8(header.imageType);
    out.WriteU16(header.firstColourMapIndex);
    out.WriteU16(header.colourMapLength);
    out.WriteU8(header.colourMapEntryBits);
    out.WriteU16(header.xOrigin);
    out.WriteU16(header.yOrigin);
    out.WriteU16(header.width);
    out.WriteU16(header.height);
    out.WriteU8(header.bitsPerPixel);
    out.WriteU8(header.descriptor);
}

bool IsAcceptedTGAHeader(const STGAHeader& header) {
    // ReadTGAImage does not skip an identification field; with one present its bytes would be
    // taken for colour map or pixels.
    if (header.idLength != 0) return false;
    return (header.colourMapType == 0 && header.imageType == 2) ||
           (header.colourMapType == 1 && header.imageType == 1);
}

// The order of the tests picks the message when several would fit: a compressed image that also
// has an identification field is reported as compressed.
const char* DescribeTGARefusal(bool headerRead, const STGAHeader& header, ETGAImageResult result) {
    if (!headerRead) return "not a TGA image: the file is shorter than a TGA header";
    switch (result) {
        case ETGAImageResult::kOk: return nullptr;
        case ETGAImageResult::kNoMemory: return "there is not enough memory for its picture";
        case ETGAImageResult::kTruncated: return "the file ends before its picture does";
        case ETGAImageResult::kUnsupported: break;
    }
    // A TGA file has no signature: a header whose map type or image type no
    // TGA writer uses is taken for another kind of file.
    const std::uint8_t type = header.imageType;
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    if (header.colourMapType > 1 || !knownType) return "not a TGA image";
    if (type == 3 || type == 11)
        return header.bitsPerPixel == 8 ? "an 8-bit grey image: save it as 24- or 32-bit"
                                        : "a grey image: save it as 24- or 32-bit";
    // Type 11 has been answered above, so 9 and 10 are left here.
    if (type >= 9) return "a run-length compressed image: save it uncompressed, as 24- or 32-bit";
    if (header.idLength != 0) return "an image with an identification field: save it without one, as 24- or 32-bit";
    if (type == 1)
        return "a colour-mapped image of a kind this editor does not read: save it as 24- or 32-bit";
    return "an image of a depth this editor does not read: save it as 24- or 32-bit";
}

void ReverseRows(std::uint8_t* pixels, std::uint32_t rowBytes, std::uint32_t rows) {
    if (pixels == nullptr) return;
    // Stops at the middle: with 5 rows, 0 and 4 then 1 and 3 are exchanged and row 2 stays. With
    // no rows the loop does not run, so rows - 1 is not computed from 0.
    for (std::uint32_t i = 0; i < rows / 2; ++i) {
        std::uint8_t* a = pixels + static_cast<std::size_t>(i) * rowBytes;
        std::uint8_t* b = pixels + static_cast<std::size_t>(rows - 1 - i) * rowBytes;
        for (std::uint32_t k = 0; k < rowBytes; ++k) {
            const std::uint8_t t = a[k];
            a[k] = b[k];
            b[k] = t;
        }
    }
}

ETGAImageResult ReadTGAImage(CBinaryReader& in, const STGAHeader& header, std::uint8_t** palette,
                             std::uint8_t** pixels) {
    *palette = nullptr;
    *pixels = nullptr;
    if (!IsAcceptedTGAHeader(header)) return ETGAImageResult::kUnsupported;
    const std::uint32_t bits = header.bitsPerPixel;
    // Only a colour-mapped image has a colour map: a true-colour header's
    // colour-map fields describe nothing in the file.
    std::size_t entryBytes = 0;
    // Stays 0 for the other depths, which keeps the map loop below from running with a null
    // palette.
    std::uint32_t mapEntries = 0;
    if (bits == 8) {
        if (header.imageType != 1) return ETGAImageResult::kUnsupported;
        if (header.colourMapEntryBits != 24 && header.colourMapEntryBits != 32) return ETGAImageResult::kUnsupported;
        // Keeps the palette writes inside 1024 bytes: first index 16 with 240 entries is taken and
        // ends at entry 255, while 17 with 240 is refused.
        if (header.firstColourMapIndex + header.colourMapLength > 256) return ETGAImageResult::kUnsupported;
        entryBytes = header.colourMapEntryBits / 8u;
        mapEntries = header.colourMapLength;
    } else if (bits == 16 || bits == 24 || bits == 32) {
        if (header.imageType != 2) return ETGAImageResult::kUnsupported;
    } else {
        return ETGAImageResult::kUnsupported;
    }

    // 64-bit sizes, since 65535 x 65535 pixels of 4 bytes come to about 17 thousand million bytes
    // and would wrap in 32 bits.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(header.width) * (bits / 8u);
    const std::uint64_t pixelBytes = rowBytes * header.height;
    const std::uint64_t mapBytes = static_cast<std::uint64_t>(mapEntries) * entryBytes;
    // Asked before anything is allocated, so a short file whose header claims a huge picture costs
    // no memory. A 64 x 64 image with 256 map entries of 3 bytes needs 768 + 4096 = 4864 bytes.
    if (!in.CheckCount(mapBytes + pixelBytes, 1)) return ETGAImageResult::kTruncated;

    std::uint8_t* newPalette = nullptr;
    if (bits == 8) {
        newPalette = static_cast<std::uint8_t*>(EngineAlloc(1024));
        if (newPalette == nullptr) return ETGAImageResult::kNoMemory;
        // A pixel may hold an index the map does not cover, and has to find a defined entry there.
        std::memset(newPalette, 0, 1024);
    }
    auto* newPixels = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(pixelBytes)));
    if (newPixels == nullptr) {
        EngineFree(newPalette);
        return ETGAImageResult::kNoMemory;
    }

    for (std::uint32_t i = 0; i < mapEntries; ++i) {
        std::uint8_t entry[4] = {0, 0, 0, 0};
        in.ReadBytes(entry, entryBytes);
        std::uint8_t* p = newPalette + 4u * (header.firstColourMapIndex + i);
        p[0] = entry[0];
        p[1] = entry[1];
        p[2] = entry[2];
        // The fourth byte of a 32-bit entry is read, to keep the position in the file right, but
        // not kept.
        p[3] = 0;
    }
    in.ReadBytes(newPixels, static_cast<std::size_t>(pixelBytes));
    // Checked once for the map and the pixels together. The outputs are still null here, so both
    // blocks have to be freed on this path.
    if (in.Failed()) {
        EngineFree(newPalette);
        EngineFree(newPixels);
        return ETGAImageResult::kTruncated;
    }
    // The buffers are bottom row first, so an image stored from the top is turned over. A row is
    // at most 65535 x 4 = 262140 bytes, which fits the narrower type.
    if (header.descriptor & kTGATopLeft) ReverseRows(newPixels, static_cast<std::uint32_t>(rowBytes), header.height);
    *palette = newPalette;
    *pixels = newPixels;
    return ETGAImageResult::kOk;
}
