// A window for render devices in tests: a rectangle that can be resized, and
// the last frame presented into it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/WindowHandle.h"

namespace wjtest {

class CaptureWindow : public win32::IWindowHandle {
public:
    CaptureWindow(int width, int height) : m_rect{100, 50, 100 + width, 50 + height} {}
    win32::RECT GetWindowRect() const override { return m_rect; }
    void TakeFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes) override;
    void Resize(int width, int height) {
        m_rect.right = m_rect.left + width;
        m_rect.bottom = m_rect.top + height;
    }
    // The last frame's pixel as 0xAARRGGBB (0 outside the frame).
    std::uint32_t Pixel(int x, int y) const;

    // Last frame as 0xAARRGGBB values, row 0 first.
    std::vector<std::uint32_t> frame;
    int frameWidth = 0;
    int frameHeight = 0;
    int frames = 0;

private:
    win32::RECT m_rect;
};

}  // namespace wjtest
