/*
 * Holds a 32-bit pixel buffer with its bitmap header, stored bottom row first in blue, green, red
 * order. Create must succeed before SetPixel or Draw does anything, since both test the buffer
 * pointer. Draw scales the pixels to the target rectangle by picking one source pixel for each
 * screen pixel.
 */
#include "WJEdit2/Shell/CDibImage.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstddef>
#include <limits>
#include <new>

std::uint8_t* CDibImage::Create(int width, int height) {
    // The old image is dropped before any check, so a refused size or failed allocation leaves an
    // empty image, and pointers from an earlier Create are no longer valid.
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_pBits = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_header = BitmapInfoHeader();
    if (width <= 0 || height <= 0) return nullptr;
    // The pixel count must fit the unsigned test of SetPixel and the bytes memory.
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    // 65536 x 65536 is 2^32 pixels, one more than 32 bits hold, and is refused.
    if (pixels > std::numeric_limits<std::uint32_t>::max() || pixels > std::numeric_limits<std::size_t>::max() / 4)
        return nullptr;
    try {
        m_memory.assign(static_cast<std::size_t>(pixels) * 4, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_header.biSize = 40;
    m_header.biWidth = width;
    // A positive height marks the rows as running from the bottom up, which Draw relies on when it
    // flips them.
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = 32;
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = 0;
    m_nWidth = width;
    m_nHeight = height;
    m_pBits = m_memory.data();
    return m_pBits;
}

bool CDibImage::SetPixel(int x, int y, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    if (m_pBits == nullptr) return false;
    const std::uint32_t index = static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * std::uint32_t(m_nWidth);
    if (index >= std::uint32_t(m_nWidth) * std::uint32_t(m_nHeight)) return false;
    std::uint8_t* pixel = m_pBits + std::size_t(index) * 4;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    return true;
}

void CDibImage::Draw(wxDC& dc, const wxRect& rect) const {
    if (m_pBits == nullptr || rect.width <= 0 || rect.height <= 0) return;
    // The false skips zeroing the new image, as the loops write every pixel.
    wxImage image(rect.width, rect.height, false);
    unsigned char* out = image.GetData();
    for (int row = 0; row < rect.height; ++row) {
        // Screen row 0 is the top: the last memory row.
        const int sourceY = m_nHeight - 1 - static_cast<int>(std::int64_t(row) * m_nHeight / rect.height);
        for (int column = 0; column < rect.width; ++column) {
            const int sourceX = static_cast<int>(std::int64_t(column) * m_nWidth / rect.width);
            const std::uint8_t* pixel = m_pBits + (std::size_t(sourceY) * m_nWidth + sourceX) * 4;
            *out++ = pixel[2];
            *out++ = pixel[1];
            *out++ = pixel[0];
        }
    }
    dc.DrawBitmap(wxBitmap(image), rect.x, rect.y);
}
