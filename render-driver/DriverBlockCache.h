// The block-compressed levels the driver made, kept by the image they were
// made from. Compressing an image into DXT blocks costs many times what
// uploading the blocks does, and the same images are made into textures again
// and again: on every new or reset device (each layout switch, each resize of
// the perspective view) every texture of the world, and the sea's cube map
// drawn again from an unchanged world. A texture made from an image whose
// blocks are kept takes them instead of compressing again; the blocks are the
// same bytes the compression gives, so nothing drawn or exported changes.
//
// The key is the image's content (its pixels, its palette, its size and the
// formats on both sides), never a texture's identity: a texture whose pixels
// changed (a paint, a read-back, a new world) has another key and is
// compressed anew, whatever path changed them. Kept blocks are bounded in
// bytes; the ones used least recently go first. Single-threaded, as the
// driver is.
//
// The fonts' atlases are kept here too, under a key of the font's
// description and a source format no image has: a new device takes the
// atlas painted for the one before.
#pragma once

#include <cstddef>
#include <cstdint>

struct DriverBlockKey {
    std::uint64_t hash[2];
    std::uint64_t imageBytes;
    std::uint32_t width, height;
    std::int32_t bitsPerPixel;
    std::int32_t sourceFormat, blockFormat;
    std::uint32_t cube;
};

// The key of an image of width x height (6 x height wide for a cube) of
// bitsPerPixel with its palette (8-bit images; may be null) read into
// sourceFormat and compressed into blockFormat. Null pixels are an image of
// zeros, as the upload reads them.
DriverBlockKey MakeDriverBlockKey(const std::uint8_t* pixels, std::size_t imageBytes, const std::uint8_t* palette,
                                  std::uint32_t width, std::uint32_t height, std::int32_t bitsPerPixel,
                                  std::int32_t sourceFormat, std::int32_t blockFormat, bool cube) noexcept;

// The kept blocks of the key (level 0, the faces one after another, each
// face's rows of blocks packed) and their byte count, or null.
const std::uint8_t* FindDriverBlocks(const DriverBlockKey& key, std::size_t* bytes) noexcept;

// Keeps a copy of the blocks under the key (replacing what it held), making
// room by letting the least recently used go; a copy larger than the bound
// is not kept.
void KeepDriverBlocks(const DriverBlockKey& key, const std::uint8_t* blocks, std::size_t bytes) noexcept;

// Lets every kept block go (the driver's shutdown).
void ForgetDriverBlocks() noexcept;

// Bytes and entries kept now; the bound in bytes, which tests may lower
// (0 restores the default).
std::size_t DriverBlockCacheBytes() noexcept;
int DriverBlockCacheEntries() noexcept;
void SetDriverBlockCacheBound(std::size_t bytes) noexcept;
