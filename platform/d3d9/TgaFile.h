// TGA files as the D3DX loader reads them: colour-mapped, true-colour and
// grey images, plain or run-length encoded, 8 to 32 bits, either origin.
// Every count is checked against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tga {

struct Image {
    std::uint32_t width = 0, height = 0;
    bool hasAlpha = false;  // 32-bit pixels, 16-bit ones with an attribute bit, maps with alpha
    // width x height pixels, top row first, 4 bytes each: blue, green, red,
    // alpha (A8R8G8B8 in memory; alpha 255 where the file has none).
    std::vector<std::uint8_t> pixels;
};

bool Decode(const std::uint8_t* data, std::size_t size, Image& image, std::string& error);

}  // namespace tga
