// Fixture builders for the texture tests: TGA files, pixels and colour maps
// as byte strings.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/support/ByteFields.h"


// A TGA file: the 18-byte header, then the colour map and pixel bytes given.
struct STgaFixture {
    std::uint8_t idLength = 0;
    std::uint8_t colourMapType = 0;
    std::uint8_t imageType = 2;
    std::uint16_t firstColourMapIndex = 0;
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bitsPerPixel = 24;
    std::uint8_t descriptor = 0;
    std::string colourMap;
    std::string pixels;

    std::string Bytes() const {
        std::string out;
        PutU8(out, idLength);
        PutU8(out, colourMapType);
        PutU8(out, imageType);
        PutU16(out, firstColourMapIndex);
        PutU16(out, colourMapLength);
        PutU8(out, colourMapEntryBits);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, width);
        PutU16(out, height);
        PutU8(out, bitsPerPixel);
        PutU8(out, descriptor);
        return out + std::string(idLength, 'i') + colourMap + pixels;
    }
};

// A w x h image of `bytesPerPixel`-byte pixels whose byte k of pixel p is
// (p * 7 + k * 3 + seed) mod 256: every byte differs from its neighbours.
inline std::string PatternPixels(int width, int height, int bytesPerPixel, int seed = 1) {
    std::string out;
    for (int p = 0; p < width * height; ++p) {
        for (int k = 0; k < bytesPerPixel; ++k) out.push_back(static_cast<char>((p * 7 + k * 3 + seed) & 0xFF));
    }
    return out;
}

// A 256-entry colour map of 24-bit entries (i, 255 - i, i * 3).
inline std::string PatternColourMap() {
    std::string out;
    for (int i = 0; i < 256; ++i) {
        PutU8(out, i);
        PutU8(out, 255 - i);
        PutU8(out, i * 3);
    }
    return out;
}

// A w x h image of 8-bit indices into PatternColourMap (type 1, 256 entries
// of 24 bits).
inline STgaFixture ColourMappedTga(std::uint16_t width, std::uint16_t height, const std::string& pixels) {
    STgaFixture tga;
    tga.colourMapType = 1;
    tga.imageType = 1;
    tga.colourMapLength = 256;
    tga.colourMapEntryBits = 24;
    tga.bitsPerPixel = 8;
    tga.width = width;
    tga.height = height;
    tga.colourMap = PatternColourMap();
    tga.pixels = pixels;
    return tga;
}

// A file the TGA readers refuse and the words the user is told why.
struct SRefusedImage {
    const char* name;
    std::string bytes;
    const char* reason;
};
// One of each kind: an 8-bit grey image as ImageMagick's
// "convert -size 4x4 gradient: grey.tga" writes it, a text file, a
// run-length compressed image, one cut short and one shorter than a header.
inline std::vector<SRefusedImage> RefusedImages() {
    STgaFixture grey;
    grey.imageType = 3;
    grey.bitsPerPixel = 8;
    grey.width = 4;
    grey.height = 4;
    grey.pixels = PatternPixels(4, 4, 1);
    STgaFixture packed;
    packed.imageType = 10;
    packed.width = 1;
    packed.height = 1;
    packed.pixels = std::string("\x80\x01\x02\x03", 4);
    STgaFixture cut;
    cut.width = 4;
    cut.height = 4;
    cut.pixels = PatternPixels(4, 4, 3).substr(0, 10);
    return {
        {"grey.tga", grey.Bytes(), "an 8-bit grey image: save it as 24- or 32-bit"},
        {"notes.tga", "This is a text file, not a picture.\n", "not a TGA image"},
        {"packed.tga", packed.Bytes(), "a run-length compressed image: save it uncompressed, as 24- or 32-bit"},
        {"cut.tga", cut.Bytes(), "the file ends before its picture does"},
        {"stub.tga", std::string(10, '\0'), "not a TGA image: the file is shorter than a TGA header"},
    };
}

// Appends a raw texture whose pixels follow PatternPixels(seed).
inline CTexture* AddRaw(CTexturePack& pack, const char* name, std::uint32_t width, std::uint32_t height,
                        std::uint8_t bits, int seed = 1) {
    CTexture* texture = pack.AddNewTexture();
    EXPECT_NE(texture, nullptr);
    texture->SetName(name);
    texture->m_width = width;
    texture->m_height = height;
    texture->m_bitsPerPixel = bits;
    texture->m_format = CTexture::kRaw;
    const std::string pixels = PatternPixels(static_cast<int>(width), static_cast<int>(height), bits / 8, seed);
    texture->AllocatePixels(pixels.size());
    std::memcpy(texture->m_pixels, pixels.data(), pixels.size());
    return texture;
}
