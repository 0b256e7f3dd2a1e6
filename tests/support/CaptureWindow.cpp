/*
 * Copies each presented picture into tightly packed rows of 32-bit pixels, which tests then read
 * back by coordinate.
 */
#include "tests/support/CaptureWindow.h"

#include <cstring>

namespace wjtest {

void CaptureWindow::TakeFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes) {
    frame.assign(static_cast<size_t>(width) * height, 0);
    // Copied row by row, because the source pitch may exceed width * 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * pitchBytes,
                    static_cast<size_t>(width) * 4);
    frameWidth = width;
    frameHeight = height;
    ++frames;
}

std::uint32_t CaptureWindow::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight) return 0;
    return frame[static_cast<size_t>(y) * frameWidth + x];
}

}  // namespace wjtest
