// Text in a view: DrawText with one of the current view's seven fonts, in the
// draw colour with alpha 255.
#include <cstdint>

#include "render-driver/DriverFont.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// A channel of the draw colour as its integer's low 8 bits; the floats hold
// whatever unsigned value was set, so the conversion goes through 64 bits.
DWORD ChannelByte(float value) noexcept {
    if (!(value > -9.0e18f && value < 9.0e18f)) return 0;
    return static_cast<DWORD>(static_cast<std::int64_t>(value)) & 0xFF;
}

}  // namespace

int DrawText(int x, int y, const char* text, int font) noexcept {
    int index = font & 0xFF;
    DriverView* view = CurrentDevice();
    if (text == nullptr || view == nullptr || index >= kDriverFontCount || view->fonts[index] == nullptr) return 0;
    const float* colour = Driver().drawColour;
    D3DCOLOR argb = D3DCOLOR_ARGB(0xFF, ChannelByte(colour[0]), ChannelByte(colour[1]), ChannelByte(colour[2]));
    view->fonts[index]->DrawText(static_cast<float>(x), static_cast<float>(y), argb, text);
    return 0;
}
