// The engine's plain image: width, height, bits per pixel, an optional
// palette and the pixels, with a reader and a writer of uncompressed TGA
// files (TGAFile.h) and per-pixel access. The file dialogs' previews open TGA
// files with it; the texture manager fills one from a texture and saves it.
//
// Rows are held bottom row first (a file stored top row first is reversed on
// reading). Pixel (x, y) is the byte group at x + y x width, y counting rows
// in buffer order. 24- and 32-bit pixels are the file's bytes b0 b1 b2 (b3);
// a 16-bit pixel is a little-endian value with 5-bit channels in bits 0-4,
// 5-9 and 10-14; a palette entry is four bytes p0 p1 p2 p3. Buffers live on
// the engine heap; the owners call Free before deleting the image.
#pragma once

#include <cstdint>

class CWJImage {
public:
    CWJImage() = default;
    CWJImage(const CWJImage&) = delete;
    CWJImage& operator=(const CWJImage&) = delete;

    // Frees palette and pixels and sets width, height and depth to 0.
    void Free();
    // Frees palette and pixels only.
    void FreeBuffers();
    // Frees the buffers, then allocates them for the size and depth (8 bits:
    // a 1024-byte palette and width x height index bytes; 16, 24, 32 bits:
    // width x height x bits / 8 bytes; contents not initialised). False for
    // another depth or a failed allocation (sizes unchanged).
    bool Allocate(std::uint16_t width, std::uint16_t height, std::uint8_t bitsPerPixel);

    // 1 when the file opens and its header is one the reader accepts, else 0.
    static int CheckTGA(const char* path);
    // CheckTGA, then LoadTGA.
    bool Open(const char* path);
    // Reads a TGA file. A file that cannot be opened, of another depth, or cut
    // short gives false and leaves the image as it was; a failed allocation
    // is logged.
    bool LoadTGA(const char* path);
    // Writes the image as a TGA file (rows bottom first, descriptor 0); false
    // without pixels, for 8 bits without a palette, or when the file cannot
    // be written (an existing file is then left as it was).
    bool SaveTGA(const char* path) const;

    // Refused (false) without pixels or for an index not below width x height.
    bool GetPixel(std::uint16_t x, std::uint16_t y, std::uint8_t* c0, std::uint8_t* c1, std::uint8_t* c2,
                  std::uint8_t* c3) const;
    // 8-bit pixels are not written (false).
    bool SetPixel(std::uint16_t x, std::uint16_t y, const std::uint8_t* c0, const std::uint8_t* c1,
                  const std::uint8_t* c2, const std::uint8_t* c3);

    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
    std::uint8_t m_bitsPerPixel = 0;
    std::uint8_t* m_palette = nullptr;
    std::uint8_t* m_pixels = nullptr;
};
