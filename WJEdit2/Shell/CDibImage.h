// A 32-bit image kept as a bottom-up device-independent bitmap: row 0 of the
// pixel memory is the bottom row of the picture, each pixel four bytes blue,
// green, red and one unused byte. Panels and dialogs fill it pixel by pixel
// and draw it stretched into a rectangle.
#pragma once

#include <cstdint>
#include <vector>

class wxDC;
class wxRect;

class CDibImage {
public:
    // The header of the bitmap: the 40-byte form with 32 bits per pixel.
    struct BitmapInfoHeader {
        std::uint32_t biSize = 0;
        std::int32_t biWidth = 0;
        std::int32_t biHeight = 0;
        std::uint16_t biPlanes = 0;
        std::uint16_t biBitCount = 0;
        std::uint32_t biCompression = 0;
        std::uint32_t biSizeImage = 0;
        std::int32_t biXPelsPerMeter = 0;
        std::int32_t biYPelsPerMeter = 0;
        std::uint32_t biClrUsed = 0;
        std::uint32_t biClrImportant = 0;
    };
    enum { BI_RGB = 0 };

    CDibImage() = default;
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Makes a zeroed image of the size and returns its pixels; null (and no
    // image) for a width or height of 0 or below or a size whose bytes do not fit.
    std::uint8_t* Create(int width, int height);
    // false when x + y x width is not below width x height (unsigned), else
    // writes the pixel's blue, green and red; the fourth byte stays as it is.
    // An x beyond the width so lands in a following row, never outside.
    bool SetPixel(int x, int y, std::uint8_t blue, std::uint8_t green, std::uint8_t red);
    // Stretches the whole image into the rectangle (nearest pixel).
    void Draw(wxDC& dc, const class wxRect& rect) const;

    const BitmapInfoHeader& GetHeader() const { return m_header; }
    std::uint8_t* GetBits() { return m_pBits; }
    const std::uint8_t* GetBits() const { return m_pBits; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

private:
    BitmapInfoHeader m_header;
    std::vector<std::uint8_t> m_memory;
    std::uint8_t* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
