// One named image of the engine: a paletted 8-bit image (format 1) or a raw
// 16-, 24- or 32-bit image (format 2), with a lower-case name and its hash,
// the flags the texture-pack files carry, the ring links of an animation
// group and the one field that belongs to the render driver.
//
// Image layout: rows bottom row first, as read from the image files; the
// texel at column x, row y of the texel operations is at index
// (height - 1 - y) x width + x. A 24-bit texel is three bytes b0 b1 b2, a
// 32-bit texel four bytes b0 b1 b2 b3, as the TGA files hold them; a 16-bit
// texel is a little-endian value with 5-bit channels in bits 0-4, 5-9 and
// 10-14. A palette is 256 entries of four bytes.
//
// Ownership: the texture owns its name, palette, pixels, DDS data and backup
// copy. It never owns the driver resource: whoever destroys a texture that
// has one first asks the driver to release it (its pack does).
//
// Animation groups: a head (kind 2, no image) and its members (kind 3) form a
// ring over the next-in-group links, head first, in frame order.
//
// The fields are public: the render driver, the world and the tools read and
// write them directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/NodeList.h"

struct DriverResource;

class CTexture : public CListNode<CTexture> {
public:
    WJ_CLASS_HEAP(CTexture)

    // Values of m_kind.
    static constexpr std::uint8_t kPlain = 1;
    static constexpr std::uint8_t kGroupHead = 2;
    static constexpr std::uint8_t kGroupMember = 3;
    // Values of m_format.
    static constexpr std::uint8_t kPaletted = 1;
    static constexpr std::uint8_t kRaw = 2;
    static constexpr std::size_t kPaletteBytes = 1024;

    CTexture();
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Image and name.
    // Frees the old buffer and allocates `bytes` bytes on the engine heap
    // (contents not initialised, or zeroed with `zeroed`); null when that
    // fails. Sizes and format are not touched.
    std::uint8_t* AllocatePixels(std::size_t bytes, bool zeroed = false);
    std::uint8_t* AllocatePalette(std::size_t bytes);
    const char* GetName() const { return m_name; }
    // Stores a lower-cased copy of the text with its length byte and hash;
    // the caller's text is left as it is. False for a null text (the texture
    // then has no name) or when the copy cannot be allocated.
    bool SetName(const char* text);
    void ConvertNameToLower();
    // Makes `target` an image copy of this texture: size, name, kind, format,
    // group number, frame count, depth, amplitude, export flags and image
    // buffers (not links, marks, offsets, DDS data, backup or driver
    // resource). False for a null target or when an allocation fails.
    bool CloneImageTo(CTexture* target);
    // Resamples a raw 16-, 24- or 32-bit image to the new size, each target
    // texel the average of the 3 x 3 source texels around its source point.
    // Nothing for other depths, an empty image or a zero size.
    void ReSize(std::uint32_t newWidth, std::uint32_t newHeight);
    // One texel as (c0, c1, c2, c3): 8 bits the palette entry, 16 bits the
    // three channels widened to 8 bits and 0, 24 bits (b2, b1, b0, 0), 32 bits
    // (b2, b1, b0, b3). False outside the image or without the buffers.
    bool GetTexelRGBA(std::uint32_t x, std::uint32_t y, std::uint8_t* c0, std::uint8_t* c1, std::uint8_t* c2,
                      std::uint8_t* c3) const;

    // Backup copy.
    void CreateThisCopy();
    void RestoreFromCopy();
    void DeleteCopy();

    // Animation groups.
    CTexture* GetNextInGroup() const { return m_nextInGroup; }
    void SetNextInGroup(CTexture* texture) { m_nextInGroup = texture; }
    CTexture* GetPrevInGroup() const { return m_prevInGroup; }
    void SetPrevInGroup(CTexture* texture) { m_prevInGroup = texture; }
    CTexture* GetGroupHead();
    std::uint8_t GetFrameCount() const;
    void NextFrame();
    CTexture* GetCurrentFrame();

    // The texture list (used by CTexturePack): the ends, the number of
    // nodes, the node at a 0-based position (null outside), unlink-destroy-
    // free of a node of this list (false for null or a stranger), and a new
    // texture appended after the last (null when it cannot be made).
    CTexture* GetFirst() { return FindFirstNode(); }
    CTexture* GetLast() { return FindLastNode(); }
    int CalcTextureListNum() const { return CountNodes(); }
    CTexture* GetTextureOfList(int index) const { return GetNodeAt(index); }
    bool DeleteTextureOfList(CTexture* texture) { return DeleteNode(texture); }
    CTexture* AddNew() { return AppendNewNode(); }

    // The hash of a lower-cased name of `length` bytes: the sum over i of
    // c_i (c_i + i + n + 2) + n (i + 1), unsigned 32-bit with wrap-around.
    static std::uint32_t NameHash(const char* name, std::size_t length);

    CTexture* m_backupCopy = nullptr;
    std::uint8_t m_backupPresent = 0;
    std::uint8_t m_used = 0;
    // Set for textures the world makes on demand (paint, shadow maps).
    std::uint8_t m_generated = 0;
    std::uint32_t m_dataOffset = 0;
    std::uint8_t* m_ddsData = nullptr;
    std::int32_t m_ddsDataLength = 0;
    std::uint8_t m_format = 0;
    CTexture* m_nextInGroup = nullptr;
    CTexture* m_prevInGroup = nullptr;
    std::uint8_t m_currentFrame = 0;
    std::uint8_t m_kind = kPlain;
    std::uint16_t m_groupNumber = 0;
    std::uint16_t m_frameCount = 0;
    char* m_name = nullptr;
    std::uint8_t m_nameLength = 0;
    std::uint32_t m_nameHash = 0;
    std::uint8_t m_normalMapAmplitude = 0;
    std::uint8_t m_changeMark = 0;
    std::uint8_t m_contentChanged = 0;
    // Set by the driver's read-back: 1 when a texel has red, green or blue
    // below 255.
    std::uint8_t m_nonWhite = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint8_t m_bitsPerPixel = 0;
    DriverResource* m_driverResource = nullptr;
    std::uint8_t* m_palette = nullptr;
    std::uint8_t* m_pixels = nullptr;
    std::uint8_t m_dontGenerateMipMaps = 0;
    std::uint8_t m_dontCompressOutputTexture = 0;
    std::uint8_t m_oneBitPerAlpha = 0;
};
