// The window a render device presents into. The editor's views implement it
// over their toolkit windows; tests implement it to capture the frames.
#pragma once

#include <cstdint>

namespace win32 {

struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

class IWindowHandle {
public:
    virtual ~IWindowHandle() = default;
    // The window's outer rectangle in screen pixels; its size is the size of
    // the back buffer a device made for the window gets.
    virtual RECT GetWindowRect() const = 0;
    // A finished frame: rows top first, each pixel 4 bytes in memory order
    // blue, green, red, alpha; pitchBytes between the starts of two rows.
    virtual void TakeFrame(const std::uint8_t* pixels, int width, int height, int pitchBytes) = 0;
};

using HWND = IWindowHandle*;

}  // namespace win32
