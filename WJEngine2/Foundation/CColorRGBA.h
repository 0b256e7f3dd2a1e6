// A drawing colour: red, green, blue and alpha bytes, in this order. The
// render driver reads the first three bytes through a pointer, so the layout
// is exactly four bytes.
#pragma once

#include <cstdint>

class CColorRGBA {
public:
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

static_assert(sizeof(CColorRGBA) == 4, "CColorRGBA is four packed bytes");
