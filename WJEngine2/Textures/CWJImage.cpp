/*
 * Holds one picture in two engine-heap buffers, palette and pixels, and moves it between memory
 * and TGA files. Allocate and LoadTGA fill it and release what it held before; GetPixel, SetPixel
 * and SaveTGA take a null m_pixels as no image. The parsing is left to the functions of TGAFile.h,
 * while the file is opened and closed here. Open passes over the header twice, once to check it
 * and once to load.
 */
#include "WJEngine2/Textures/CWJImage.h"

#include <cstdio>

#include "WJEngine2/Foundation/BinaryStream.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/CReplacingFile.h"
#include "WJEngine2/Textures/TGAFile.h"

void CWJImage::Free() {
    FreeBuffers();
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
}

// Nulling both pointers keeps a second call from freeing the same blocks again. The sizes and
// depth stay, so a caller has to test m_pixels, not m_width, to learn whether there is an image.
void CWJImage::FreeBuffers() {
    EngineFree(m_palette);
    EngineFree(m_pixels);
    m_palette = nullptr;
    m_pixels = nullptr;
}

bool CWJImage::Allocate(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel) {
    FreeBuffers();
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    // Widened before the multiplication, because 65535 x 65535 does not fit the int that two
    // 16-bit values are promoted to. A 640 x 480 image of 24 bits takes 640 x 480 x 3 = 921600
    // bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * (bitsPerPixel / 8u);
    if (bitsPerPixel == 8) {
        m_palette = static_cast<std::uint8_t*>(EngineAlloc(1024));
        if (m_palette == nullptr) return false;
    }
    m_pixels = static_cast<std::uint8_t*>(EngineAlloc(bytes));
    if (m_pixels == nullptr) {
        FreeBuffers();
        return false;
    }
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    return true;
}

int CWJImage::CheckTGA(const char* path) {
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    CBinaryReader in(file);
    STGAHeader header;
    // Only the header is judged, and its depth is not part of that test, so a file that gives 1
    // here can still be refused by LoadTGA.
    const bool accepted = ReadTGAHeader(in, header) && IsAcceptedTGAHeader(header);
    std::fclose(file);
    return accepted ? 1 : 0;
}

bool CWJImage::Open(const char* path) { return CheckTGA(path) == 1 && LoadTGA(path); }

bool CWJImage::LoadTGA(const char* path) {
    if (path == nullptr) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    CBinaryReader in(file);
    STGAHeader header;
    std::uint8_t* palette = nullptr;
    std::uint8_t* pixels = nullptr;
    // Stands for a header that could not be read, in which case ReadTGAImage is not called.
    ETGAImageResult result = ETGAImageResult::kTruncated;
    if (ReadTGAHeader(in, header)) result = ReadTGAImage(in, header, &palette, &pixels);
    std::fclose(file);
    if (result == ETGAImageResult::kNoMemory) {
        LogLine("Error: CWJImage :: LoadTGA");
        LogPlace(__FILE__, __LINE__);
    }
    if (result != ETGAImageResult::kOk) return false;
    // The old buffers go only once the new ones are complete, which is what leaves the image
    // intact on the failures above.
    FreeBuffers();
    m_palette = palette;
    m_pixels = pixels;
    m_width = header.width;
    m_height = header.height;
    m_bitsPerPixel = header.bitsPerPixel;
    return true;
}

bool CWJImage::SaveTGA(const char* path) const {
    if (m_pixels == nullptr || (m_bitsPerPixel == 8 && m_palette == nullptr)) return false;
    if (m_bitsPerPixel != 8 && m_bitsPerPixel != 16 && m_bitsPerPixel != 24 && m_bitsPerPixel != 32) return false;
    CReplacingFile file(path);
    if (file.File() == nullptr) return false;
    CBinaryWriter out(file.File());
    STGAHeader header;
    // The fields not set here keep their zero defaults: no identification field, colour map
    // starting at entry 0, and a descriptor that marks the rows as bottom first, the order
    // m_pixels already has.
    header.imageType = 2;
    header.width = m_width;
    header.height = m_height;
    header.bitsPerPixel = m_bitsPerPixel;
    if (m_bitsPerPixel == 8) {
        header.colourMapType = 1;
        header.imageType = 1;
        header.colourMapLength = 256;
        header.colourMapEntryBits = 24;
    }
    WriteTGAHeader(out, header);
    if (m_bitsPerPixel == 8) {
        // Three of an entry's four bytes are written, matching the 24-bit entry size in the
        // header, so p3 is lost. The map takes 256 x 3 = 768 bytes.
        for (int i = 0; i < 256; ++i) out.WriteBytes(m_palette + 4 * i, 3);
    }
    out.WriteBytes(m_pixels, static_cast<std::size_t>(m_width) * m_height * (m_bitsPerPixel / 8u));
    // Commit runs only if no write failed.
    return !out.Failed() && file.Commit();
}

bool CWJImage::GetPixel(std::uint16_t x, std::uint16_t y, std::uint8_t* c0, std::uint8_t* c1, std::uint8_t* c2,
                        std::uint8_t* c3) const {
    // The test below is on the index alone, so x has to be below the width to mean its own row: in
    // a 4 x 2 image (1, 1) and (5, 0) are both index 5.
    const std::size_t index = x + static_cast<std::size_t>(y) * m_width;
    if (m_pixels == nullptr || index >= static_cast<std::size_t>(m_width) * m_height) return false;
    const std::uint8_t* p = nullptr;
    switch (m_bitsPerPixel) {
        case 8:
            if (m_palette == nullptr) return false;
            p = m_palette + 4 * m_pixels[index];
            *c0 = p[0];
            *c1 = p[1];
            *c2 = p[2];
            *c3 = p[3];
            return true;
        case 16: {
            p = m_pixels + 2 * index;
            // Each 5-bit channel is moved to the top of its byte with the low three bits 0, so a
            // full channel of 31 reads as 248, not 255. Bit 15 is masked away.
            const unsigned v = p[0] | (p[1] << 8);
            *c0 = static_cast<std::uint8_t>((v << 3) & 0xFF);
            *c1 = static_cast<std::uint8_t>((v >> 2) & 0xF8);
            *c2 = static_cast<std::uint8_t>((v >> 7) & 0xF8);
            *c3 = 0;
            return true;
        }
        case 24:
            p = m_pixels + 3 * index;
            *c0 = p[0];
            *c1 = p[1];
            *c2 = p[2];
            *c3 = 0;
            return true;
        case 32:
            p = m_pixels + 4 * index;
            *c0 = p[0];
            *c1 = p[1];
            *c2 = p[2];
            *c3 = p[3];
            return true;
        default:
            return false;
    }
}

bool CWJImage::SetPixel(std::uint16_t x, std::uint16_t y, const std::uint8_t* c0, const std::uint8_t* c1,
                        const std::uint8_t* c2, const std::uint8_t* c3) {
    const std::size_t index = x + static_cast<std::size_t>(y) * m_width;
    if (m_pixels == nullptr || index >= static_cast<std::size_t>(m_width) * m_height) return false;
    std::uint8_t* p = nullptr;
    switch (m_bitsPerPixel) {
        case 16: {
            // The low three bits of each channel are dropped and bit 15 is written as 0. Channels
            // 200, 100, 50 become 25, 12, 6, so v is 6144 + 384 + 25 = 6553 (0x1999), and GetPixel
            // then gives 200, 96, 48.
            const unsigned v = ((*c2 >> 3) << 10) | ((*c1 >> 3) << 5) | (*c0 >> 3);
            p = m_pixels + 2 * index;
            p[0] = static_cast<std::uint8_t>(v & 0xFF);
            p[1] = static_cast<std::uint8_t>(v >> 8);
            return true;
        }
        case 24:
            p = m_pixels + 3 * index;
            p[0] = *c0;
            p[1] = *c1;
            p[2] = *c2;
            return true;
        // Only this depth reads c3; the others do not touch the pointer.
        case 32:
            p = m_pixels + 4 * index;
            p[0] = *c0;
            p[1] = *c1;
            p[2] = *c2;
            p[3] = *c3;
            return true;
        default:
            return false;
    }
}
