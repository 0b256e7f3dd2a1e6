// Immediate drawing on the current view: single points and lines in screen or
// world space, and the screen quad of the post-processing passes. The point
// and line slots leave their states on the device except the point size.
#include <cstring>

#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "render-driver/DrawColourChannel.h"
#include "render-driver/DriverSlots.h"
#include "render-driver/DriverState.h"

namespace {

// XYZRHW positions are already in target pixels and skip the transforms; XYZ positions go through
// the world, view and projection matrices set on the device.
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kWorldFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_TEX1;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
struct WorldVertex {
    float x, y, z;
    D3DCOLOR colour;
};
struct QuadVertex {
    float x, y, z, rhw, u, v;
};
// Direct3D finds each field by the FVF's fixed order with no gaps, and Draw passes sizeof as the
// stride, so padding or a reordered member would garble the vertices. ScreenVertex is four floats
// and a colour: 16 + 4 = 20.
static_assert(sizeof(ScreenVertex) == 20 && sizeof(WorldVertex) == 16 && sizeof(QuadVertex) == 24);

// Opaque, each channel cut to its low 8 bits.
D3DCOLOR Opaque(int red, int green, int blue) noexcept {
    // Values wrap rather than clamp: 300 gives 44 and -1 gives 255. Opaque(255, 128, 0) is
    // 0xFFFF8000.
    return 0xFF000000u | static_cast<D3DCOLOR>(red & 0xFF) << 16 | static_cast<D3DCOLOR>(green & 0xFF) << 8 |
           static_cast<D3DCOLOR>(blue & 0xFF);
}

// Reads the colour last stored through SetColourRGB; the alpha is fixed at 0xFF.
D3DCOLOR DrawColour() noexcept {
    const float* c = Driver().drawColour;
    return D3DCOLOR_ARGB(0xFF, ChannelByte(c[0]), ChannelByte(c[1]), ChannelByte(c[2]));
}

// SetRenderState takes a DWORD, but the point size is read as a float's bit pattern: 1.0f must
// arrive as 0x3F800000, where a plain cast would pass 1.
DWORD FloatBits(float value) noexcept {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The full state set of the slots that take a colour and size.
void SetFullState(IDirect3DDevice9* device, DWORD fvf, float size, bool disableStage1) noexcept {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Both colour and alpha select the vertex diffuse alone, so neither a texture nor lighting
    // alters the colour passed in.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // When the flag is false, stage 1 keeps the operation it had.
    if (disableStage1) device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // With depth test and depth writes off, the shape covers what was drawn before it and leaves
    // the depth buffer as it was.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BindStageTexture(device, 0, nullptr);
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    device->SetFVF(fvf);
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(size));
}

// With no shaders bound, the fixed-function pipeline reads the vertices by the FVF. Texture
// stages, depth and point size stay as the caller left them.
void ShadersOff(IDirect3DDevice9* device, DWORD fvf) noexcept {
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    device->SetFVF(fvf);
}

void ResetPointSize(IDirect3DDevice9* device) noexcept { device->SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f)); }

// Draws exactly one primitive, so a point list reads one vertex and a line list two. The vertices
// are consumed during the call, which lets callers pass locals; afterwards Direct3D leaves stream
// 0 unset, so a later buffered draw must bind its stream again.
template <typename Vertex>
void Draw(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, const Vertex* vertices) noexcept {
    device->DrawPrimitiveUP(type, 1, vertices, sizeof(Vertex));
}

// Depth 0 is the near end of the range, and an rhw of 1 means no perspective.
ScreenVertex Screen(int x, int y, D3DCOLOR colour) noexcept {
    return ScreenVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, colour};
}

// Stores the bytes unscaled, so 128 becomes 128.0f, and writes just the first three elements.
void SetColourRGB(const std::uint8_t* redGreenBlue) noexcept {
    float* colour = Driver().drawColour;
    for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(redGreenBlue[i]);
}

}  // namespace

// Returns 0 whether or not a device was there, so the result does not tell if the point was drawn.
int DrawPoint2D(int x, int y, float size, int red, int green, int blue) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetFullState(device, kScreenFVF, size, false);
    const ScreenVertex point = Screen(x, y, Opaque(red, green, blue));
    Draw(device, D3DPT_POINTLIST, &point);
    ResetPointSize(device);
    return 0;
}

// Takes its size from the point size on the device, which SetDrawColourAndSize or BeginDraw3D may
// have set. A sized point or line drawn in between puts it back to 1.
int DrawPoint2DCurrentColour(int x, int y) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    ShadersOff(device, kScreenFVF);
    const ScreenVertex point = Screen(x, y, DrawColour());
    Draw(device, D3DPT_POINTLIST, &point);
    return 0;
}

// The unnamed last int is ignored.
int DrawLine2D(int x1, int y1, int x2, int y2, float size, int red, int green, int blue, int) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetFullState(device, kScreenFVF, size, false);
    const D3DCOLOR colour = Opaque(red, green, blue);
    const ScreenVertex line[2] = {Screen(x1, y1, colour), Screen(x2, y2, colour)};
    Draw(device, D3DPT_LINELIST, line);
    ResetPointSize(device);
    return 0;
}

int DrawLine2DCurrentColour(int x1, int y1, int x2, int y2) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    ShadersOff(device, kScreenFVF);
    const D3DCOLOR colour = DrawColour();
    const ScreenVertex line[2] = {Screen(x1, y1, colour), Screen(x2, y2, colour)};
    Draw(device, D3DPT_LINELIST, line);
    return 0;
}

int DrawPoint3D(float x, float y, float z, float size, int red, int green, int blue) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetFullState(device, kWorldFVF, size, false);
    const WorldVertex point = {x, y, z, Opaque(red, green, blue)};
    Draw(device, D3DPT_POINTLIST, &point);
    ResetPointSize(device);
    return 0;
}

// World coordinates, with depth testing as the device has it, unlike DrawPoint3D, which turns it
// off.
int DrawPoint3DCurrentColour(float x, float y, float z) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    ShadersOff(device, kWorldFVF);
    const WorldVertex point = {x, y, z, DrawColour()};
    Draw(device, D3DPT_POINTLIST, &point);
    return 0;
}

// A null colour returns before the point size is touched, so size and colour change together or
// not at all.
int SetDrawColourAndSize(const std::uint8_t* redGreenBlue, float size) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || redGreenBlue == nullptr) return 0;
    device->SetRenderState(D3DRS_POINTSIZE, FloatBits(size));
    SetColourRGB(redGreenBlue);
    return 0;
}

// Returns 1 once the line is issued and 0 without a device, unlike the 2D slots, which return 0
// either way.
int DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, float size, int red, int green, int blue,
               int) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    SetFullState(device, kWorldFVF, size, false);
    const D3DCOLOR colour = Opaque(red, green, blue);
    const WorldVertex line[2] = {{x1, y1, z1, colour}, {x2, y2, z2, colour}};
    Draw(device, D3DPT_LINELIST, line);
    ResetPointSize(device);
    return 1;
}

// Sets no FVF, shaders or other states, so the device must already be set for WorldVertex, as
// BeginDraw3D does. After a screen-space draw the FVF would still be kScreenFVF and the vertices
// would be misread.
int DrawLine3DCurrentColour(float x1, float y1, float z1, float x2, float y2, float z2) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    const D3DCOLOR colour = DrawColour();
    const WorldVertex line[2] = {{x1, y1, z1, colour}, {x2, y2, z2, colour}};
    Draw(device, D3DPT_LINELIST, line);
    return 1;
}

// Same precondition as DrawLine3DCurrentColour; a null end point draws nothing.
int DrawLine3DPoints(const CSpaceVertex* from, const CSpaceVertex* to) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || from == nullptr || to == nullptr) return 0;
    const D3DCOLOR colour = DrawColour();
    const WorldVertex line[2] = {{from->x, from->y, from->z, colour}, {to->x, to->y, to->z, colour}};
    Draw(device, D3DPT_LINELIST, line);
    return 1;
}

// Sets up a run of current-colour 3D draws: the states are set once here, and the line calls that
// follow send only vertices. The point size is not put back to 1 at the end.
int BeginDraw3D(const std::uint8_t* redGreenBlue, float size) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr || redGreenBlue == nullptr) return 0;
    SetFullState(device, kWorldFVF, size, true);
    SetColourRGB(redGreenBlue);
    return 1;
}

// Binds neither shaders nor textures: the quad is drawn with those the caller has set, and only
// the texture coordinates come from the arguments.
int DrawScreenQuad(float leftU, float topV, float rightU, float bottomV) noexcept {
    IDirect3DDevice9* device = CurrentDeviceInterface();
    if (device == nullptr) return 0;
    const DriverState& s = Driver();
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is shifted by half a pixel
    // to map texels one to one. A target 800 wide spans -0.5 to 799.5.
    const float right = static_cast<float>(s.targetWidth) - 0.5f;
    const float bottom = static_cast<float>(s.targetHeight) - 0.5f;
    const QuadVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, leftU, topV},
                                {right, -0.5f, 0.5f, 1.0f, rightU, topV},
                                {-0.5f, bottom, 0.5f, 1.0f, leftU, bottomV},
                                {right, bottom, 0.5f, 1.0f, rightU, bottomV}};
    device->SetFVF(kQuadFVF);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
    // Depth testing is on after the quad, whatever it was before.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    return 0;
}
