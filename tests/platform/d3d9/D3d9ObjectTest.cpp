// The adapter's answers: modes, capabilities and format checks.
#include "D3d9TestSupport.h"

#include <cstring>

using namespace d3d9test;

namespace {

// Asks the Direct3D object about its adapter and holds the answers against what the device reports
// or does: display modes, capabilities, and formats that are then tried in CreateTexture. The last
// test uses the device alone and takes two state blocks through recording, Capture and Apply,
// where the order of the calls decides which values each block holds.
class D3d9ObjectTest : public D3d9Test {};

TEST_F(D3d9ObjectTest, OneAdapterWithModesOfAtLeast640By480InItsDesktopFormat) {
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
    // The count is for one format and is also the first index refused: 0 to count - 1 must
    // succeed, and `count` itself must fail after the loop. Asking for a 16-bit format gives no
    // modes.
    const UINT count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 0u);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        EXPECT_GE(mode.Width, 640u);
        EXPECT_GE(mode.Height, 480u);
    }
    D3DDISPLAYMODE mode;
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, count, &mode), D3DERR_INVALIDCALL);
}

TEST_F(D3d9ObjectTest, CapabilitiesAreTheSameFromTheObjectAndTheDevice) {
    D3DCAPS9 fromObject;
    D3DCAPS9 fromDevice;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &fromObject), D3D_OK);
    ASSERT_EQ(device->GetDeviceCaps(&fromDevice), D3D_OK);
    // Comparing the bytes covers the whole structure, so a field that differs between the two
    // sources is caught even if no line below names it.
    EXPECT_EQ(std::memcmp(&fromObject, &fromDevice, sizeof fromObject), 0);
    // Asked after the comparison, because it passes the same structure again.
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &fromObject), D3DERR_NOTAVAILABLE);
    EXPECT_NE(fromDevice.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_EQ(fromDevice.DevCaps & D3DDEVCAPS_PUREDEVICE, 0u);
    // The version macro puts the major number above the minor one under a fixed prefix, so 1.1 is
    // 0xFFFE0101 and a plain >= orders versions correctly.
    EXPECT_GE(fromDevice.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_GT(fromDevice.MaxTextureBlendStages, 1u);
    EXPECT_NE(fromDevice.RasterCaps & D3DPRASTERCAPS_FOGTABLE, 0u);
}

TEST_F(D3d9ObjectTest, FormatChecksMatchWhatTheDeviceCreates) {
    // `expected` serves twice: as the exact answer of the format check and, for textures, as
    // whether creation succeeds.
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
            << c.format << " usage " << c.usage;
        // The depth-stencil surface rows are checked by the query alone; creation is tried for
        // textures.
        if (c.type == D3DRTYPE_TEXTURE) {
            IDirect3DTexture9* texture = nullptr;
            // Render targets have to be in the default pool, while the plain textures, with usage
            // 0, are made in the managed one.
            const HRESULT created = device->CreateTexture(8, 8, 1, c.usage, c.format,
                                                          c.usage != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture, nullptr);
            // Just success or failure is compared, since a refused creation may return another
            // error code than the query.
            EXPECT_EQ(SUCCEEDED(created), c.expected == D3D_OK) << c.format;
            if (texture != nullptr) texture->Release();
        }
    }
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
    DWORD quality = 0;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_NONE, &quality), D3D_OK);
    EXPECT_EQ(quality, 1u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, TRUE, D3DMULTISAMPLE_4_SAMPLES, &quality),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24X8), D3D_OK);
}

TEST_F(D3d9ObjectTest, RecordedStateBlocksCaptureAndRestoreTheCallersStates) {
    // These are the caller's states. The cull mode is left out of both blocks on purpose, to show
    // at the end that applying them does not touch it.
    device->SetRenderState(D3DRS_ALPHAREF, 7);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    // The refused call must not end the recording that is under way, as the EndStateBlock below
    // still has to return a block.
    EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    IDirect3DStateBlock9* textStates = nullptr;
    ASSERT_EQ(device->EndStateBlock(&textStates), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 7u);  // recording does not apply
    // The second block records the same two states, which fixes the set it covers. The values
    // recorded here, 8 and ADD, are replaced by Capture.
    device->BeginStateBlock();
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    IDirect3DStateBlock9* saved = nullptr;
    device->EndStateBlock(&saved);
    // Capture has to come before the other block's Apply: it takes the current values, 7 and
    // MODULATE, which the last Apply then brings back.
    saved->Capture();
    textStates->Apply();
    device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 8u);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_ADD));
    saved->Apply();
    device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 7u);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
    saved->Release();
    textStates->Release();
}

}  // namespace
