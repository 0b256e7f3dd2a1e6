// The TGA files the engine reads and writes: uncompressed colour-mapped
// images (image type 1, colour-map type 1) with one index byte per pixel, and
// uncompressed true-colour images (image type 2, colour-map type 0) of 16, 24
// or 32 bits per pixel, without an identification field. Run-length encoded
// and black-and-white files are refused. CWJImage and the texture packs read
// through these functions, so both accept exactly the same files.
#pragma once

#include <cstdint>

class CBinaryReader;
class CBinaryWriter;

// The 18-byte header, little-endian.
struct STGAHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colourMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t firstColourMapIndex = 0;
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    std::uint16_t xOrigin = 0;
    std::uint16_t yOrigin = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t descriptor = 0;  // bit 5 (0x20): rows stored top row first
};

constexpr std::uint8_t kTGATopLeft = 0x20;

// False when the header cannot be read whole.
bool ReadTGAHeader(CBinaryReader& in, STGAHeader& header);
void WriteTGAHeader(CBinaryWriter& out, const STGAHeader& header);

// No identification field, and either colour-map type 0 with image type 2 or
// colour-map type 1 with image type 1.
bool IsAcceptedTGAHeader(const STGAHeader& header);

enum class ETGAImageResult {
    kOk,
    kUnsupported,  // a depth or colour map this reader does not take
    kNoMemory,     // a buffer could not be allocated
    kTruncated,    // the file ends before the image does
};

// Reads the colour map and the pixels that follow an accepted header. An
// 8-bit image needs image type 1 and a colour map of 24- or 32-bit entries
// that fits the 256 palette entries; its colour map is read at the size the
// header gives, each entry into palette bytes p0 p1 p2 with p3 = 0 (entries
// the map does not cover are 0). 16, 24 and 32 bits need image type 2. On
// success *palette (1024 bytes, only for 8 bits, else null) and *pixels
// (width x height x bits / 8 bytes, bottom row first) are new blocks on the
// engine heap that the caller owns; on failure both are null.
ETGAImageResult ReadTGAImage(CBinaryReader& in, const STGAHeader& header, std::uint8_t** palette,
                             std::uint8_t** pixels);

// Why the readers refuse a file, in words for the user who chose it: what
// the file is and, where another save of the picture would do, how to save
// it ("an 8-bit grey image: save it as 24- or 32-bit", "not a TGA image").
// `headerRead` false: the file is shorter than a header; otherwise the
// header read and what ReadTGAImage gave (kUnsupported also for a header
// IsAcceptedTGAHeader refuses). Null for a file the readers take.
const char* DescribeTGARefusal(bool headerRead, const STGAHeader& header, ETGAImageResult result);

// Exchanges row i and row rows - 1 - i of an image of `rows` rows of
// `rowBytes` bytes.
void ReverseRows(std::uint8_t* pixels, std::uint32_t rowBytes, std::uint32_t rows);
