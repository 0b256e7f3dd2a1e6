/*
 * Paints a GDI font's characters into a small alpha texture and draws strings from it as
 * screen-space quads. CreateDeviceObjects makes the atlas first, because the state blocks recorded
 * after it refer to that texture. CreateAtlas reuses a copy from the block cache when one fits its
 * key; otherwise AtlasPainter measures the alphabet, settles the size and paints, and KeepAtlas
 * stores the result. Both ways leave the same rectangles, spacing and scale behind, and DrawText
 * works from these, with the device's states captured before and put back after.
 */
#include "render-driver/DriverFont.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/Gdi.h"
#include "render-driver/DriverArray.h"
#include "render-driver/DriverBlockCache.h"
#include "render-driver/DriverState.h"

namespace {

// A glyph takes six 28-byte vertices, so the 50 glyphs DrawText gathers before drawing fill 300 *
// 28 = 8400 of these bytes. A larger vertex or batch has to stay within this size.
constexpr UINT kVertexBufferBytes = 9600;  // 300 vertices of up to 32 bytes
constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr std::uint32_t kFirstAtlasSize = 128;
// CreateAtlas doubles the size from 128 up to this one and fails if the alphabet does not fit here
// either.
constexpr std::uint32_t kLargestAtlasSize = 16384;

// Field order and sizes must follow kTextFvf: position with rhw, diffuse colour, one coordinate
// pair. The position is already in screen pixels, so the device applies no transform to it.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28);

// The GDI side of an atlas: a memory context and the font selected into it.
class AtlasPainter {
public:
    AtlasPainter() noexcept : m_dc(gdi::CreateCompatibleDC(nullptr)) {
        // MM_TEXT makes one logical unit one pixel, so font heights and text extents can be used
        // directly as atlas texels.
        if (m_dc != nullptr) gdi::SetMapMode(m_dc, gdi::MM_TEXT);
    }
    // The context's original font and bitmap go back in before ours are deleted, because GDI
    // objects must not be deleted while selected. The early returns in CreateAtlas rely on this
    // destructor.
    ~AtlasPainter() {
        if (m_dc == nullptr) return;
        if (m_fontSelected) gdi::SelectObject(m_dc, m_oldFont);
        if (m_bitmapSelected) gdi::SelectObject(m_dc, m_oldBitmap);
        if (m_font != nullptr) gdi::DeleteObject(m_font);
        if (m_bitmap != nullptr) gdi::DeleteObject(m_bitmap);
        gdi::DeleteDC(m_dc);
    }
    AtlasPainter(const AtlasPainter&) = delete;
    AtlasPainter& operator=(const AtlasPainter&) = delete;

    bool Ok() const noexcept { return m_dc != nullptr; }
    // The pixel height the font gets at the scale (GDI's negative em height).
    int PixelHeight(std::uint32_t points, float scale) const noexcept {
        // A point is 1/72 inch: 12 points at 96 dots per inch and scale 1 give 12 * 96 / 72 = 16
        // pixels, and at scale 0.5 they give 8.
        return gdi::MulDiv(static_cast<int>(points),
                           static_cast<int>(static_cast<float>(gdi::GetDeviceCaps(m_dc, gdi::LOGPIXELSY)) * scale), 72);
    }
    // Makes and selects the font; false when it cannot be made.
    bool MakeFont(const char* face, std::uint32_t points, std::uint32_t flags, float scale) noexcept {
        gdi::HFONT font = gdi::CreateFontA(-PixelHeight(points, scale), 0, 0, 0,
                                           (flags & DriverFont::kBold) != 0 ? gdi::FW_BOLD : gdi::FW_NORMAL,
                                           (flags & DriverFont::kItalic) != 0 ? 1 : 0, 0, 0, gdi::DEFAULT_CHARSET,
                                           gdi::OUT_DEFAULT_PRECIS, gdi::CLIP_DEFAULT_PRECIS,
                                           gdi::ANTIALIASED_QUALITY, gdi::VARIABLE_PITCH, face);
        if (font == nullptr) return false;
        // The new font is selected before the previous one is deleted, so the context does not
        // hold a deleted font. m_oldFont is taken on the first call only: the shrink loop in
        // CreateAtlas calls this again, and by then the previous font is one of our own.
        gdi::HGDIOBJ previous = gdi::SelectObject(m_dc, font);
        if (!m_fontSelected) m_oldFont = previous;
        m_fontSelected = true;
        if (m_font != nullptr) gdi::DeleteObject(m_font);
        m_font = font;
        return true;
    }
    // A top-down 32-bit DIB of the atlas size, selected, for painting.
    std::uint32_t* MakeBitmap(std::uint32_t width, std::uint32_t height) noexcept {
        gdi::BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<std::int32_t>(width);
        // The negative height puts row 0 at the top, as in a locked texture. Rows of 32-bit pixels
        // have no padding, so CreateAtlas can read pixel (x, y) at bits[y * width + x].
        info.bmiHeader.biHeight = -static_cast<std::int32_t>(height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = gdi::BI_RGB;
        void* bits = nullptr;
        m_bitmap = gdi::CreateDIBSection(m_dc, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
        if (m_bitmap == nullptr) return nullptr;
        m_oldBitmap = gdi::SelectObject(m_dc, m_bitmap);
        m_bitmapSelected = true;
        gdi::SetTextColor(m_dc, gdi::RGB(255, 255, 255));
        gdi::SetBkColor(m_dc, 0);
        gdi::SetTextAlign(m_dc, gdi::TA_LEFT | gdi::TA_TOP);
        // The pixels belong to m_bitmap and go away with the painter, so they must be read while
        // it is alive.
        return static_cast<std::uint32_t*>(bits);
    }
    // Lays the characters 32..126 out in rows on a width x height atlas;
    // D3DERR_MOREDATA when they do not fit. When coords is given the glyphs
    // are painted and their rectangles stored.
    HRESULT Layout(std::uint32_t width, std::uint32_t height, float (*coords)[4], std::uint32_t* spacing) noexcept {
        gdi::SIZE size = {};
        gdi::GetTextExtentPoint32A(m_dc, "x", 1, &size);
        // The gap on either side of a glyph is 0.3 of the line height, rounded up: a height of 16
        // gives 4.8 and so 5 texels. It leaves room for strokes that reach past the character's
        // measured width.
        auto gap = static_cast<std::uint32_t>(std::ceil(0.3f * static_cast<float>(size.cy)));
        *spacing = gap;
        std::uint32_t x = gap;
        std::uint32_t y = 0;
        for (int c = 32; c < 127; ++c) {
            char text[2] = {static_cast<char>(c), 0};
            gdi::GetTextExtentPoint32A(m_dc, text, 1, &size);
            auto cx = static_cast<std::uint32_t>(size.cx);
            auto cy = static_cast<std::uint32_t>(size.cy);
            // The left gap already lies before x, so just the right one is added. With width 128,
            // gap 5 and a 10-texel glyph, x = 113 still fits and x = 114 starts a new row.
            if (x + cx + gap > width) {
                x = gap;
                y += cy + 1;
            }
            // Measuring and painting pass through the same tests, so a size that fitted without
            // coords fits again with them while the font stays the same.
            if (y + cy > height) return D3DERR_MOREDATA;
            if (coords != nullptr) {
                gdi::ExtTextOutA(m_dc, static_cast<int>(x), static_cast<int>(y), gdi::ETO_OPAQUE, nullptr, text, 1,
                                 nullptr);
                float* entry = coords[c - 32];
                // The rectangle takes in both gaps and is cx + 2 * gap wide. The step to the next
                // glyph is equally wide, so neighbours in a row touch without overlapping.
                entry[0] = static_cast<float>(x - gap) / static_cast<float>(width);
                entry[1] = static_cast<float>(y) / static_cast<float>(height);
                entry[2] = static_cast<float>(x + cx + gap) / static_cast<float>(width);
                entry[3] = static_cast<float>(y + cy) / static_cast<float>(height);
            }
            x += cx + 2 * gap;
        }
        return D3D_OK;
    }

private:
    gdi::HDC m_dc = nullptr;
    gdi::HFONT m_font = nullptr;
    gdi::HBITMAP m_bitmap = nullptr;
    gdi::HGDIOBJ m_oldFont = nullptr;
    gdi::HGDIOBJ m_oldBitmap = nullptr;
    bool m_fontSelected = false;
    bool m_bitmapSelected = false;
};

}  // namespace

std::uint16_t AtlasTexelFromDib(std::uint32_t dibPixel) noexcept {
    // For example 0x00808080 gives alpha 8 and the texel 0x8FFF, 0x00FFFFFF gives 0xFFFF, and
    // 0x000F0F0F becomes 0.
    auto alpha = static_cast<std::uint16_t>((dibPixel >> 4) & 0x0F);
    return alpha > 0 ? static_cast<std::uint16_t>(alpha << 12 | 0x0FFF) : 0;
}

DriverFont::DriverFont(const char* face, std::uint32_t points, std::uint32_t flags) noexcept
    : m_points(points), m_flags(flags) {
    // A name longer than 79 bytes is cut, and the zeroed last byte still ends it.
    if (face != nullptr) std::strncpy(m_face, face, sizeof m_face - 1);
}

HRESULT DriverFont::CreateDeviceObjects(IDirect3DDevice9* device) noexcept {
    // Releasing first keeps a repeated call from leaking the earlier objects. It also clears
    // m_dueDevice, so a creation that was put off is tried once.
    ReleaseDeviceObjects();
    if (device == nullptr) return E_FAIL;
    m_device = device;
    HRESULT result = CreateAtlas();
    if (result >= 0) result = CreateBuffersAndStates();
    // A failure part way can leave some objects made. Releasing them also nulls m_device, which
    // makes later DrawText calls return E_FAIL.
    if (result < 0) ReleaseDeviceObjects();
    return result;
}

void DriverFont::CreateDeviceObjectsOnFirstUse(IDirect3DDevice9* device) noexcept {
    ReleaseDeviceObjects();
    // Set after the release, which clears this field. No reference is taken, so the device has to
    // stay alive until the first DrawText or the next ReleaseDeviceObjects.
    m_dueDevice = device;
}

namespace {

// A painted atlas as the block cache keeps it: this header, then the texels
// row after row. Painting the alphabet through the font system costs many
// times what uploading it does, and every new device (a layout switch, a
// resize) makes every font again: the same face, size and flags on a device
// of the same largest texture give the same atlas, painted once.
struct KeptAtlasHeader {
    // What DrawText needs besides the texels. The header takes 1552 bytes, so a 128 x 128 atlas at
    // 2 bytes a texel is kept as 1552 + 32768 = 34320 bytes.
    std::uint32_t width, height, spacing;
    float textScale;
    float texCoords[96][4];
};

// Not a texture format: marks a font's key in the block cache.
constexpr std::int32_t kFontAtlasKeyFormat = 0x464F4E54;  // "FONT"

DriverBlockKey AtlasKey(const char (&face)[80], std::uint32_t points, std::uint32_t flags,
                        std::uint32_t largestTexture) noexcept {
    // The face goes in as the whole 80-byte array; its tail is zero, so equal names give equal
    // bytes.
    return MakeDriverBlockKey(reinterpret_cast<const std::uint8_t*>(face), sizeof face, nullptr, points,
                              largestTexture, static_cast<std::int32_t>(flags), kFontAtlasKeyFormat,
                              D3DFMT_A4R4G4B4, false);
}

}  // namespace

HRESULT DriverFont::CreateAtlas() noexcept {
    m_textScale = 1.0f;
    D3DCAPS9 deviceCaps = {};
    m_device->GetDeviceCaps(&deviceCaps);
    const DriverBlockKey key = AtlasKey(m_face, m_points, m_flags, deviceCaps.MaxTextureWidth);
    std::size_t keptBytes = 0;
    if (const std::uint8_t* kept = FindDriverBlocks(key, &keptBytes); kept != nullptr && keptBytes >= sizeof(KeptAtlasHeader)) {
        KeptAtlasHeader header;
        // Copied out instead of cast, so the stored bytes need not be aligned for the header's
        // fields.
        std::memcpy(&header, kept, sizeof header);
        const std::size_t texels = static_cast<std::size_t>(header.width) * header.height;
        // The byte count must match the dimensions exactly, or the row copies below could read
        // past the block. On a mismatch, or when the texture cannot be made, the atlas is painted
        // afresh.
        if (header.width > 0 && header.height > 0 && keptBytes == sizeof header + 2 * texels &&
            m_device->CreateTexture(header.width, header.height, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_atlas,
                                    nullptr) >= 0) {
            D3DLOCKED_RECT locked = {};
            if (m_atlas->LockRect(0, &locked, nullptr, 0) < 0) return E_FAIL;
            // The stored rows are packed, while the texture's Pitch may be larger than width * 2,
            // so one copy of the whole block would skew the image.
            for (std::uint32_t y = 0; y < header.height; ++y)
                std::memcpy(static_cast<unsigned char*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                            kept + sizeof header + static_cast<std::size_t>(y) * header.width * 2,
                            static_cast<std::size_t>(header.width) * 2);
            m_atlas->UnlockRect(0);
            m_atlasWidth = header.width;
            m_atlasHeight = header.height;
            m_spacing = header.spacing;
            m_textScale = header.textScale;
            std::memcpy(m_texCoords, header.texCoords, sizeof m_texCoords);
            return D3D_OK;
        }
        m_atlas = nullptr;
    }
    AtlasPainter painter;
    if (!painter.Ok() || !painter.MakeFont(m_face, m_points, m_flags, m_textScale)) return E_FAIL;
    std::uint32_t width = kFirstAtlasSize;
    std::uint32_t height = kFirstAtlasSize;
    // With no coords this only measures, yet it sets m_spacing on each pass, so the value left at
    // the end belongs to the font and size in use.
    while (painter.Layout(width, height, nullptr, &m_spacing) == D3DERR_MOREDATA) {
        if (width >= kLargestAtlasSize) return E_FAIL;
        width *= 2;
        height *= 2;
    }
    D3DCAPS9 caps = {};
    m_device->GetDeviceCaps(&caps);
    if (width > caps.MaxTextureWidth) {
        // Shrink the font until the alphabet fits the largest texture; give
        // up once the font would be less than a pixel high.
        m_textScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(width);
        width = height = caps.MaxTextureWidth;
        for (;;) {
            if (painter.PixelHeight(m_points, m_textScale) < 1) return E_FAIL;
            if (!painter.MakeFont(m_face, m_points, m_flags, m_textScale)) return E_FAIL;
            if (painter.Layout(width, height, nullptr, &m_spacing) == D3D_OK) break;
            m_textScale *= 0.9f;
        }
    }
    if (width == 0 || height == 0) return E_FAIL;
    if (m_device->CreateTexture(width, height, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_atlas, nullptr) < 0) {
        m_atlas = nullptr;
        return E_FAIL;
    }
    m_atlasWidth = width;
    m_atlasHeight = height;
    std::uint32_t* bits = painter.MakeBitmap(width, height);
    if (bits == nullptr) return E_FAIL;
    // The same layout at a size already found to fit, so the result needs no test. This time the
    // glyphs are painted and m_texCoords is filled.
    painter.Layout(width, height, m_texCoords, &m_spacing);

    D3DLOCKED_RECT locked = {};
    if (m_atlas->LockRect(0, &locked, nullptr, 0) < 0) return E_FAIL;
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(static_cast<unsigned char*>(locked.pBits) +
                                                     static_cast<std::size_t>(y) * locked.Pitch);
        for (std::uint32_t x = 0; x < width; ++x) row[x] = AtlasTexelFromDib(bits[y * width + x]);
    }
    // Has to run before UnlockRect, and after the size, spacing and rectangles are set, because
    // KeepAtlas reads both the locked texels and those fields.
    KeepAtlas(key, locked);
    m_atlas->UnlockRect(0);
    return D3D_OK;
}

void DriverFont::KeepAtlas(const DriverBlockKey& key, const D3DLOCKED_RECT& locked) noexcept {
    KeptAtlasHeader header = {};
    header.width = m_atlasWidth;
    header.height = m_atlasHeight;
    header.spacing = m_spacing;
    header.textScale = m_textScale;
    std::memcpy(header.texCoords, m_texCoords, sizeof header.texCoords);
    // Rows are stored without the texture's padding, which is the layout the kept path of
    // CreateAtlas expects.
    const std::size_t rowBytes = static_cast<std::size_t>(m_atlasWidth) * 2;
    const std::size_t bytes = sizeof header + rowBytes * m_atlasHeight;
    auto* blob = static_cast<std::uint8_t*>(DriverMalloc(bytes));
    if (blob == nullptr) return;  // not kept: painted again next time
    std::memcpy(blob, &header, sizeof header);
    for (std::uint32_t y = 0; y < m_atlasHeight; ++y)
        std::memcpy(blob + sizeof header + y * rowBytes,
                    static_cast<const unsigned char*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    rowBytes);
    // The blob is freed straight after this call, so the cache must not hold on to the pointer.
    KeepDriverBlocks(key, blob, bytes);
    DriverMallocFree(blob);
}

HRESULT DriverFont::CreateBuffersAndStates() noexcept {
    // D3DLOCK_DISCARD in DrawText needs a dynamic buffer, and a dynamic buffer cannot be in the
    // managed pool. Being in the default pool, it has to be released before a device reset.
    if (m_device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT,
                                     &m_vertexBuffer, nullptr) < 0) {
        m_vertexBuffer = nullptr;
        return E_FAIL;
    }
    // Both blocks record the same list, because Capture refreshes just the states a block already
    // contains; m_savedStates thus covers what applying m_textStates changes. Between
    // BeginStateBlock and EndStateBlock the Set calls are recorded and do not reach the device's
    // current state.
    for (IDirect3DStateBlock9** block : {&m_savedStates, &m_textStates}) {
        m_device->BeginStateBlock();
        RecordTextStates();
        if (m_device->EndStateBlock(block) < 0) {
            *block = nullptr;
            return E_FAIL;
        }
    }
    return D3D_OK;
}

void DriverFont::RecordTextStates() noexcept {
    // Alpha blending where the back buffer's format can blend (the text is
    // drawn into the view; a font made at its first text, inside a frame
    // that may have bound another target, decides as at the device's start).
    bool blend = false;
    IDirect3D9* d3d = nullptr;
    D3DDEVICE_CREATION_PARAMETERS creation = {};
    D3DDISPLAYMODE mode = {};
    IDirect3DSurface9* target = nullptr;
    D3DSURFACE_DESC desc = {};
    // When a query fails blend stays false, and the glyphs are then cut out by the alpha test
    // alone. GetDirect3D and GetBackBuffer each add a reference, which is given back here on the
    // failing paths too.
    if (m_device->GetDirect3D(&d3d) >= 0 && d3d != nullptr) {
        if (m_device->GetCreationParameters(&creation) >= 0 && m_device->GetDisplayMode(0, &mode) >= 0 &&
            m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target) >= 0 && target != nullptr &&
            target->GetDesc(&desc) >= 0)
            blend = d3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format,
                                           D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING,
                                           D3DRTYPE_SURFACE, desc.Format) >= 0;
        SafeRelease(target);
        d3d->Release();
    }
    IDirect3DDevice9* d = m_device;
    d->SetTexture(0, m_atlas);
    d->SetRenderState(D3DRS_ZENABLE, (m_flags & kDepthTest) != 0 ? 1 : 0);
    if (blend) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // The lowest nonzero texel alpha is 1 of 15, or 17 of 255, and passes with an opaque colour.
    // With a colour alpha of 64 it comes to about 4 and is dropped.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // Counterclockwise triangles are culled, so the quads in DrawText must list their corners
    // clockwise as seen on the screen.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d->SetRenderState(D3DRS_CLIPPING, 1);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Visible texels are white, so the product is the vertex colour itself; the alpha product
    // below is glyph coverage times the colour's alpha.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Ends the stage chain after stage 0, whatever the scene had set up in the later stages.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

// The atlas size, scale and rectangles keep their last values, so HasDeviceObjects has to be asked
// whether they still describe a live atlas.
void DriverFont::ReleaseDeviceObjects() noexcept {
    SafeRelease(m_vertexBuffer);
    SafeRelease(m_savedStates);
    SafeRelease(m_textStates);
    SafeRelease(m_atlas);
    m_device = nullptr;
    m_dueDevice = nullptr;
}

HRESULT DriverFont::DrawText(float x, float y, D3DCOLOR colour, const char* text) noexcept {
    // The result is not needed: a failure leaves m_device null, and the next test turns that into
    // E_FAIL.
    if (m_dueDevice != nullptr) CreateDeviceObjects(m_dueDevice);
    if (m_device == nullptr || !HasDeviceObjects() || m_savedStates == nullptr || m_textStates == nullptr ||
        text == nullptr)
        return E_FAIL;
    IDirect3DDevice9* d = m_device;
    // Capture must come before Apply, or the scene's states would be lost. Each later exit applies
    // m_savedStates, which also puts back the texture of stage 0, so the driver's texture cache
    // still agrees with the device.
    m_savedStates->Capture();
    m_textStates->Apply();
    // Vertex format, pixel shader and stream 0 are not in the recorded blocks, so they stay as set
    // here after the return.
    d->SetFVF(kTextFvf);
    d->SetPixelShader(nullptr);
    d->SetStreamSource(0, m_vertexBuffer, 0, sizeof(TextVertex));

    const float spacing = static_cast<float>(m_spacing);
    const float atlasWidth = static_cast<float>(m_atlasWidth);
    const float atlasHeight = static_cast<float>(m_atlasHeight);
    // An atlas rectangle begins with a gap, so starting one gap to the left puts the first glyph's
    // own cell at x.
    const float lineStart = x - spacing;
    float sx = lineStart;
    float sy = y;
    void* data = nullptr;
    // Size 0 locks the whole buffer. Discarding gives fresh memory, so a batch the device is still
    // drawing is not overwritten.
    if (m_vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) < 0) {
        m_savedStates->Apply();
        return E_FAIL;
    }
    auto* vertices = static_cast<TextVertex*>(data);
    UINT triangles = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        unsigned c = *p;
        if (c == '\n') {
            sx = lineStart;
            sy += (m_texCoords[0][3] - m_texCoords[0][1]) * atlasHeight;
            continue;
        }
        if (c < 32 || c >= 128) continue;
        const float* tc = m_texCoords[c - 32];
        // Fractions times the atlas size give texels, and the division undoes the shrinking: a
        // 20-texel cell at scale 0.5 is drawn 40 pixels wide.
        float w = (tc[2] - tc[0]) * atlasWidth / m_textScale;
        float h = (tc[3] - tc[1]) * atlasHeight / m_textScale;
        if (c != ' ') {
            // Direct3D 9 has pixel centres at whole coordinates and texel centres at halves; the
            // half-pixel shift lines them up, so point sampling reproduces the painted glyph at
            // scale 1.
            const float left = sx - 0.5f, top = sy - 0.5f, right = sx + w - 0.5f, bottom = sy + h - 0.5f;
            const TextVertex quad[6] = {
                {left, bottom, 0.9f, 1.0f, colour, tc[0], tc[3]},  {left, top, 0.9f, 1.0f, colour, tc[0], tc[1]},
                {right, bottom, 0.9f, 1.0f, colour, tc[2], tc[3]}, {right, top, 0.9f, 1.0f, colour, tc[2], tc[1]},
                {right, bottom, 0.9f, 1.0f, colour, tc[2], tc[3]}, {left, top, 0.9f, 1.0f, colour, tc[0], tc[1]},
            };
            std::memcpy(vertices + triangles * 3, quad, sizeof quad);
            triangles += 2;
            // True at the 50th glyph: 49 make 98 triangles or 294 vertices, one more makes 300.
            // The buffer is locked again at once so that the loop can go on writing.
            if (triangles * 3 > 294) {
                m_vertexBuffer->Unlock();
                d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
                vertices = nullptr;
                if (m_vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) < 0) {
                    m_savedStates->Apply();
                    return E_FAIL;
                }
                vertices = static_cast<TextVertex*>(data);
                triangles = 0;
            }
        }
        // The pen moves on without the two gaps. At scale 1 a 10-texel glyph with gap 5 has a
        // 20-pixel quad but advances 10, so neighbouring quads overlap in their gaps.
        sx += w - 2.0f * spacing;
    }
    m_vertexBuffer->Unlock();
    // Nothing is left over when the text had no visible glyph or ended on a full batch.
    if (triangles > 0) d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    m_savedStates->Apply();
    return D3D_OK;
}
