// DDS files, written and read by us: 2D textures and cube maps, with or
// without mip levels, DXT1/DXT3/DXT5 and the uncompressed formats of
// texfmt (D3DXTextureMath.h).
//
// Written layout (little-endian): "DDS ", then the 124-byte header
//   size 124; flags CAPS|HEIGHT|WIDTH|PIXELFORMAT, + PITCH (uncompressed) or
//   LINEARSIZE (DXT), + MIPMAPCOUNT when there is more than one level;
//   height; width; pitch of a row (uncompressed) or bytes of the top level
//   (DXT); depth 0; mip count (0 for a single level); 11 reserved zeros;
//   the 32-byte pixel format (size 32; FOURCC with the code for DXT and for
//   the float formats, whose code is their D3DFORMAT number; otherwise RGB,
//   LUMINANCE or ALPHA, + ALPHAPIXELS when there is alpha, with the bit
//   count and the four masks); caps TEXTURE, + COMPLEX|MIPMAP with levels, +
//   COMPLEX for a cube; caps2 CUBEMAP and the six face bits for a cube; three
//   reserved zeros.
// Then the surfaces: for each face (+X, -X, +Y, -Y, +Z, -Z; one face for a
// 2D texture) every level from the largest down, rows top first, tightly
// packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dds {

// Header flags and caps.
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                        DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                        DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

constexpr std::size_t kHeaderBytes = 128;  // magic and header

struct Image {
    std::uint32_t format = 0;  // texfmt code
    std::uint32_t width = 0, height = 0;
    std::uint32_t levels = 1;
    bool cube = false;
    // faces x levels surfaces, face-major: surfaces[face * levels + level];
    // each holds SurfaceBytes(format, level width, level height) bytes.
    std::vector<std::vector<std::uint8_t>> surfaces;

    std::uint32_t LevelWidth(std::uint32_t level) const { return (width >> level) ? (width >> level) : 1; }
    std::uint32_t LevelHeight(std::uint32_t level) const { return (height >> level) ? (height >> level) : 1; }
    std::uint32_t Faces() const { return cube ? 6 : 1; }
};

// The whole file in memory; false (with a reason) for an image whose format
// cannot be written or whose surfaces do not have their sizes.
bool Encode(const Image& image, std::vector<std::uint8_t>& bytes, std::string& error);
// Writes the file through a temporary file in the same folder renamed over
// the path, so a failed write leaves no half-written file in its place.
bool WriteFile(const char* path, const Image& image, std::string& error);

// Reads a file made by any writer, as far as the layout and format are ones
// we know; every size is checked against the bytes there are.
bool Decode(const std::uint8_t* data, std::size_t size, Image& image, std::string& error);
bool ReadFile(const char* path, Image& image, std::string& error);

}  // namespace dds
