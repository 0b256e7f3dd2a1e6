// State blocks that set features the layer leaves out to their off values:
// accepted, recorded and applied without error.
#include "D3d9TestSupport.h"

using namespace d3d9test;

namespace {

class D3d9StateBlockTest : public D3d9Test {};

TEST_F(D3d9StateBlockTest, OffValuesOfFeaturesLeftOutAreRecordedAndApplied) {
    ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_CLIPPING, 1), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_STENCILENABLE, 0), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0), D3D_OK);
    EXPECT_EQ(device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE), D3D_OK);
    EXPECT_EQ(device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE), D3D_OK);
    EXPECT_EQ(device->SetRenderState(D3DRS_ALPHAREF, 8), D3D_OK);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
    ASSERT_NE(block, nullptr);

    // Change what the block holds, apply it and find its values back.
    device->SetRenderState(D3DRS_ALPHAREF, 100);
    device->SetRenderState(D3DRS_CLIPPING, 0);
    ASSERT_EQ(block->Apply(), D3D_OK);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 8u);
    device->GetRenderState(D3DRS_CLIPPING, &value);
    EXPECT_EQ(value, 1u);
    device->GetRenderState(D3DRS_VERTEXBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DVBF_DISABLE));
    device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTTFF_DISABLE));
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_NONE));
    // Capture and apply again, and draw: still no GL error.
    EXPECT_EQ(block->Capture(), D3D_OK);
    EXPECT_EQ(block->Apply(), D3D_OK);
    FillRect(device, 0, 0, 8, 8, 0xFF00FF00);
    EXPECT_EQ(PixelAt(device, 4, 4) & 0x00FFFFFF, 0x00FF00u);
    block->Release();
}

}  // namespace
