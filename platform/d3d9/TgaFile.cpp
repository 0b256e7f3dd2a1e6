/*
 * Decodes a TGA image held in memory into rows of blue, green, red, alpha bytes, top row first.
 * Decode checks the header, reads a colour map if there is one, unpacks plain or run-length pixels
 * in file order into a scratch buffer, then copies them into the caller's image in the wanted
 * orientation. Convert turns both map entries and direct pixels into four bytes, so the two share
 * one set of depth rules. A failed check goes through Fail, which sets the reason; width, height
 * and pixels are filled in only after the last check has passed.
 */
#include "platform/d3d9/TgaFile.h"

namespace tga {
namespace {

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

// One pixel of the given depth into blue, green, red, alpha.
void Convert(const std::uint8_t* p, unsigned depth, bool grey, bool attribute, std::uint8_t* out) {
    switch (depth) {
        case 8:
            out[0] = out[1] = out[2] = p[0];
            out[3] = 255;
            break;
        case 15:
        case 16: {
            // Little-endian word with five bits each of blue, green and red from the lowest bit
            // up, and the attribute in bit 15.
            unsigned w = p[0] | p[1] << 8;
            // Repeats the top bits in the low ones so that the full range is reached: 31 gives 248
            // | 7 = 255, 16 gives 128 | 4 = 132, 0 stays 0.
            auto expand = [](unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
            out[0] = expand(w & 31);
            out[1] = expand((w >> 5) & 31);
            out[2] = expand((w >> 10) & 31);
            out[3] = (attribute && depth == 16) ? ((w & 0x8000) ? 255 : 0) : 255;
            break;
        }
        case 24:
            out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255;
            break;
        case 32:
            out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = p[3];
            break;
        default:
            out[0] = out[1] = out[2] = out[3] = 0;
    }
    (void)grey;
}

}  // namespace

bool Decode(const std::uint8_t* data, std::size_t size, Image& image, std::string& error) {
    image = Image();
    if (data == nullptr || size < 18) return Fail(error, "the file is too short for a TGA header");
    unsigned idLength = data[0], mapType = data[1], type = data[2];
    unsigned mapFirst = data[3] | data[4] << 8, mapLength = data[5] | data[6] << 8, mapDepth = data[7];
    unsigned width = data[12] | data[13] << 8, height = data[14] | data[15] << 8;
    unsigned depth = data[16], descriptor = data[17];
    bool rle = type >= 9;
    // Run-length types are the plain ones plus 8, so 10 becomes 2; a type such as 8 or 17 ends up
    // outside 1 to 3 and is refused.
    unsigned base = rle ? type - 8 : type;
    if (base != 1 && base != 2 && base != 3) return Fail(error, "unsupported TGA image type");
    if (width == 0 || height == 0) return Fail(error, "empty TGA image");
    bool mapped = base == 1, grey = base == 3;
    if (mapped && (mapType != 1 || depth != 8)) return Fail(error, "unsupported TGA colour map");
    if (grey && depth != 8) return Fail(error, "unsupported TGA grey depth");
    if (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return Fail(error, "unsupported TGA depth");
    if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
        return Fail(error, "unsupported TGA colour map depth");
    // Non-zero when the header declares attribute bits. It decides alpha for 16-bit data only;
    // 32-bit data takes its fourth byte regardless.
    bool attribute = (descriptor & 0x0F) != 0;

    std::size_t pos = 18 + idLength;
    std::vector<std::uint8_t> palette;
    // A map is read even for images that do not use it, because pos must move past it to reach the
    // pixels.
    if (mapType == 1) {
        std::size_t entryBytes = (mapDepth + 7) / 8;
        std::size_t mapBytes = entryBytes * mapLength;
        // pos is compared first, since size - pos would wrap round if the id field ran past the
        // end.
        if (pos > size || mapBytes > size - pos) return Fail(error, "the TGA file is cut short");
        // Indexed by the pixel value itself, so entries below mapFirst exist and stay all zero,
        // alpha included.
        palette.assign(static_cast<std::size_t>(mapFirst + mapLength) * 4, 0);
        for (unsigned i = 0; i < mapLength; ++i) Convert(data + pos + i * entryBytes, mapDepth, false, attribute, &palette[(mapFirst + i) * 4]);
        pos += mapBytes;
        if (mapped) image.hasAlpha = mapDepth == 32 || (mapDepth == 16 && attribute);
    }
    if (pos > size) return Fail(error, "the TGA file is cut short");
    if (!mapped) image.hasAlpha = depth == 32 || (depth == 16 && attribute);

    std::size_t count = static_cast<std::size_t>(width) * height;
    std::size_t pixelBytes = (depth + 7) / 8;
    // The size the header declares is held against the bytes that follow it
    // before anything is allocated: plain data needs every pixel's bytes, and
    // run-length data gives at most 128 pixels for each packet of a header
    // byte and one pixel.
    std::size_t remaining = size - pos;
    // For 400 bytes of 24-bit data: plain 400 / 3 = 133 pixels, run-length 400 / 4 * 128 = 12800.
    // This is only an upper limit for run-length data, so the packet loop still checks each read.
    std::size_t mostPixels = rle ? remaining / (1 + pixelBytes) * 128 : remaining / pixelBytes;
    if (count > mostPixels) return Fail(error, "the TGA file is cut short");
    std::vector<std::uint8_t> pixels(count * 4);
    auto emit = [&](const std::uint8_t* p, std::size_t index) {
        std::uint8_t* out = &pixels[index * 4];
        if (mapped) {
            std::size_t entry = p[0];
            // An index past the end of the map gives opaque black rather than failing the file.
            if (entry * 4 + 4 > palette.size()) {
                out[0] = out[1] = out[2] = 0;
                out[3] = 255;
            } else {
                for (int c = 0; c < 4; ++c) out[c] = palette[entry * 4 + c];
            }
        } else {
            Convert(p, depth, grey, attribute, out);
        }
    };
    std::size_t index = 0;
    if (!rle) {
        for (; index < count; ++index) emit(data + pos + index * pixelBytes, index);
    } else {
        while (index < count) {
            if (pos >= size) return Fail(error, "the TGA file is cut short");
            unsigned header = data[pos++];
            // The low seven bits hold the length less one: 0x83 is one pixel repeated 4 times,
            // 0x03 is 4 separate pixels.
            std::size_t run = (header & 0x7F) + 1;
            // Keeps emit inside the pixel buffer. A run may cross from one row to the next, but
            // not the end of the image.
            if (run > count - index) return Fail(error, "a TGA run goes past the image");
            if (header & 0x80) {
                if (pixelBytes > size - pos) return Fail(error, "the TGA file is cut short");
                for (std::size_t i = 0; i < run; ++i) emit(data + pos, index++);
                pos += pixelBytes;
            } else {
                if (run * pixelBytes > size - pos) return Fail(error, "the TGA file is cut short");
                for (std::size_t i = 0; i < run; ++i) emit(data + pos + i * pixelBytes, index++);
                pos += run * pixelBytes;
            }
        }
    }

    // Put the top row first and the leftmost pixel first.
    bool topFirst = (descriptor & 0x20) != 0, rightFirst = (descriptor & 0x10) != 0;
    image.pixels.assign(count * 4, 0);
    for (unsigned y = 0; y < height; ++y) {
        // With the bottom row stored first and height 4, output row 0 comes from stored row 3.
        unsigned srcRow = topFirst ? y : height - 1 - y;
        for (unsigned x = 0; x < width; ++x) {
            unsigned srcCol = rightFirst ? width - 1 - x : x;
            const std::uint8_t* s = &pixels[(static_cast<std::size_t>(srcRow) * width + srcCol) * 4];
            std::uint8_t* d = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    }
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace tga
