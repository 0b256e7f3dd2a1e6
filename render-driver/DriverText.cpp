// Text in a view: DrawText with one of the current view's seven fonts, in the
// draw colour with alpha 255.
#include <cstdint>

#include "render-driver/DrawColourChannel.h"
#include "render-driver/DriverFont.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

int DrawText(int x, int y, const char* text, int font) noexcept {
    int index = font & 0xFF;
    DriverView* view = CurrentDevice();
    if (text == nullptr || view == nullptr || index >= kDriverFontCount || view->fonts[index] == nullptr) return 0;
    const float* colour = Driver().drawColour;
    D3DCOLOR argb = D3DCOLOR_ARGB(0xFF, ChannelByte(colour[0]), ChannelByte(colour[1]), ChannelByte(colour[2]));
    view->fonts[index]->DrawText(static_cast<float>(x), static_cast<float>(y), argb, text);
    return 0;
}
