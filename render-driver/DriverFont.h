// A font of a view, rendered once per device into an A4R4G4B4 texture atlas
// of the characters 32 to 126 and drawn as textured quads in batches of 50
// characters through one dynamic vertex buffer.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

class DriverFont {
public:
    static constexpr std::uint32_t kBold = 1;
    static constexpr std::uint32_t kItalic = 2;
    static constexpr std::uint32_t kDepthTest = 4;

    DriverFont(const char* face, std::uint32_t points, std::uint32_t flags) noexcept;
    // Frees memory only (see ReleaseDeviceObjects).
    ~DriverFont() = default;
    DriverFont(const DriverFont&) = delete;
    DriverFont& operator=(const DriverFont&) = delete;

    // The atlas, then the vertex buffer and the two state blocks, for the
    // device. E_FAIL when the GDI font cannot be made or the alphabet fits no
    // atlas the device can hold; the font then stays without objects.
    HRESULT CreateDeviceObjects(IDirect3DDevice9* device) noexcept;
    // Puts CreateDeviceObjects for the device off to the font's first
    // DrawText: a view's seven fonts cost a new device several atlases and
    // their uploads, and most views draw with one font or none. The objects
    // come out as they would have at once: the blend of the text states
    // follows the device's back buffer, whatever target is bound then.
    void CreateDeviceObjectsOnFirstUse(IDirect3DDevice9* device) noexcept;
    // Vertex buffer and state blocks, then the atlas and the device pointer;
    // a creation put off is dropped.
    void ReleaseDeviceObjects() noexcept;
    bool HasDeviceObjects() const noexcept { return m_atlas != nullptr && m_vertexBuffer != nullptr; }

    // Draws the text with the top-left corner of its first cell at (x, y).
    // Bytes below 32 other than the newline and from 128 up draw nothing and
    // take no room. Makes the objects put off first (once: a font that could
    // not be made stays without them); fails without device objects.
    HRESULT DrawText(float x, float y, D3DCOLOR colour, const char* text) noexcept;

    // The atlas in texels, the scale the glyphs were shrunk by, and the
    // atlas rectangle of a character (32..127) as fractions.
    std::uint32_t AtlasWidth() const noexcept { return m_atlasWidth; }
    std::uint32_t AtlasHeight() const noexcept { return m_atlasHeight; }
    float TextScale() const noexcept { return m_textScale; }
    const float* TextureCoords(int character) const noexcept { return m_texCoords[character - 32]; }

private:
    HRESULT CreateAtlas() noexcept;
    // Keeps the atlas just painted (locked) for the next device.
    void KeepAtlas(const struct DriverBlockKey& key, const D3DLOCKED_RECT& locked) noexcept;
    HRESULT CreateBuffersAndStates() noexcept;
    void RecordTextStates() noexcept;

    char m_face[80] = {};
    std::uint32_t m_points = 0;
    std::uint32_t m_flags = 0;
    IDirect3DDevice9* m_device = nullptr;
    // The device CreateDeviceObjectsOnFirstUse named, till the first DrawText.
    IDirect3DDevice9* m_dueDevice = nullptr;
    IDirect3DTexture9* m_atlas = nullptr;
    IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
    std::uint32_t m_atlasWidth = 0;
    std::uint32_t m_atlasHeight = 0;
    float m_textScale = 1.0f;
    float m_texCoords[96][4] = {};
    std::uint32_t m_spacing = 0;
    IDirect3DStateBlock9* m_savedStates = nullptr;
    IDirect3DStateBlock9* m_textStates = nullptr;
};

// The DIB pixel of the atlas painting (white text on black, bytes blue,
// green, red, unused) as an A4R4G4B4 texel: white with the alpha of the high
// nibble of its blue byte, 0 where that nibble is 0.
std::uint16_t AtlasTexelFromDib(std::uint32_t dibPixel) noexcept;
