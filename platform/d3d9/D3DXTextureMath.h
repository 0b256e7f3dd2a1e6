// Pixel arithmetic behind the D3DX texture functions, on plain buffers:
// format decoding and encoding (DXT through libsquish), mip filters, and
// normal maps from height maps. No device is involved.
//
// Formats are Direct3D's D3DFORMAT codes (the values of texfmt below). A
// surface's bytes run from the top row down, rows tightly packed (RowPitch);
// DXT surfaces are rows of 4x4 blocks. The working form is 4 floats per pixel
// in the order red, green, blue, alpha, 0..1 for the normalised formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace texfmt {

constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

constexpr std::uint32_t UNKNOWN = 0;
constexpr std::uint32_t R8G8B8 = 20;
constexpr std::uint32_t A8R8G8B8 = 21;
constexpr std::uint32_t X8R8G8B8 = 22;
constexpr std::uint32_t R5G6B5 = 23;
constexpr std::uint32_t X1R5G5B5 = 24;
constexpr std::uint32_t A1R5G5B5 = 25;
constexpr std::uint32_t A4R4G4B4 = 26;
constexpr std::uint32_t A8 = 28;
constexpr std::uint32_t X4R4G4B4 = 30;
constexpr std::uint32_t A8B8G8R8 = 32;
constexpr std::uint32_t X8B8G8R8 = 33;
constexpr std::uint32_t L8 = 50;
constexpr std::uint32_t A8L8 = 51;
constexpr std::uint32_t R16F = 111;
constexpr std::uint32_t G16R16F = 112;
constexpr std::uint32_t A16B16G16R16F = 113;
constexpr std::uint32_t R32F = 114;
constexpr std::uint32_t G32R32F = 115;
constexpr std::uint32_t A32B32G32R32F = 116;
constexpr std::uint32_t DXT1 = FourCC('D', 'X', 'T', '1');
constexpr std::uint32_t DXT3 = FourCC('D', 'X', 'T', '3');
constexpr std::uint32_t DXT5 = FourCC('D', 'X', 'T', '5');

// True for the formats this code can decode and encode.
bool IsSupported(std::uint32_t format);
bool IsCompressed(std::uint32_t format);
// Bits per pixel of an uncompressed format, 0 for compressed or unknown ones.
unsigned BitsPerPixel(std::uint32_t format);
bool HasAlpha(std::uint32_t format);
// Bytes of one row of pixels (of blocks for DXT), 0 for an unsupported format.
std::size_t RowPitch(std::uint32_t format, std::uint32_t width);
// Rows of the surface (block rows for DXT).
std::uint32_t RowCount(std::uint32_t format, std::uint32_t height);
// Bytes of a whole surface; 0 for an unsupported format or a size over 2^31.
std::size_t SurfaceBytes(std::uint32_t format, std::uint32_t width, std::uint32_t height);

}  // namespace texfmt

namespace texmath {

// D3DX filter codes and flags.
constexpr std::uint32_t FILTER_NONE = 1;
constexpr std::uint32_t FILTER_POINT = 2;
constexpr std::uint32_t FILTER_LINEAR = 3;
constexpr std::uint32_t FILTER_TRIANGLE = 4;
constexpr std::uint32_t FILTER_BOX = 5;
constexpr std::uint32_t FILTER_MIRROR_U = 0x00010000;
constexpr std::uint32_t FILTER_MIRROR_V = 0x00020000;
constexpr std::uint32_t FILTER_DITHER = 0x00080000;
constexpr std::uint32_t FILTER_DEFAULT = 0xFFFFFFFF;

// Channel bits of ComputeNormalMap and its flags.
constexpr std::uint32_t CHANNEL_RED = 1;
constexpr std::uint32_t CHANNEL_BLUE = 2;
constexpr std::uint32_t CHANNEL_GREEN = 4;
constexpr std::uint32_t CHANNEL_ALPHA = 8;
constexpr std::uint32_t CHANNEL_LUMINANCE = 16;
constexpr std::uint32_t NORMALMAP_MIRROR_U = 0x00010000;
constexpr std::uint32_t NORMALMAP_MIRROR_V = 0x00020000;
constexpr std::uint32_t NORMALMAP_INVERTSIGN = 0x00080000;

using Pixels = std::vector<float>;  // 4 floats a pixel

// Decodes a surface into the working form; false for an unsupported format
// or a buffer shorter than SurfaceBytes. Channels a format lacks read as 1
// (alpha, and green/blue of the one-channel float formats) or 0 (colour of A8).
bool Decode(std::uint32_t format, std::uint32_t width, std::uint32_t height, const std::uint8_t* data, std::size_t size,
            Pixels& rgba);
// Encodes the working form (values clamped to the format's range, rounded to
// the nearest step; with dither, an ordered 4x4 dither for formats with fewer
// than 8 bits a channel). DXT goes through libsquish (DXT1 keeps 1-bit
// alpha: alpha below 0.5 gives a transparent black texel).
bool Encode(std::uint32_t format, std::uint32_t width, std::uint32_t height, const Pixels& rgba,
            std::vector<std::uint8_t>& data, bool dither = false);

// One mip step: each dimension halves (a dimension of 1 stays 1).
// FILTER_BOX averages the 2x2 block under each target pixel; FILTER_TRIANGLE
// weights source rows and columns 1/8, 3/8, 3/8, 1/8 around it, wrapping at the
// edges (mirroring with the MIRROR flags); FILTER_POINT takes the top-left
// pixel; FILTER_LINEAR is the box. The low byte of the filter picks the kind.
void Downsample(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t filter, Pixels& dst);
// Scales to any size: box (area average) for TRIANGLE/BOX/LINEAR, nearest for POINT/NONE.
void Resample(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t filter, Pixels& dst,
              std::uint32_t newWidth, std::uint32_t newHeight);
// Number of levels of a full mip chain down to 1 x 1.
std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height);

// Normal map from a height field. The height of a pixel is the average of the
// selected channels (CHANNEL_LUMINANCE: 0.2125 red + 0.7154 green + 0.0721
// blue) times amplitude; with texel spacing 1 and central differences,
//   dx = (h(x+1, y) - h(x-1, y)) / 2,  dy = (h(x, y+1) - h(x, y-1)) / 2
// (y grows downwards, as rows do), the normal is normalize(-dx, -dy, 1)
// (INVERTSIGN negates dx and dy). Neighbours wrap around the edges, or are
// mirrored (index -1 reads 0) with the MIRROR flags. The result stores the
// normal as colour (n + 1) / 2 with alpha 1.
void ComputeNormalMap(const Pixels& src, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                      std::uint32_t flags, float amplitude, Pixels& dst);

}  // namespace texmath
