// The adapter variations of WJ_D3D9_CAPS: each word changes the answers it
// names and nothing else, read again at every Direct3DCreate9.
#include "D3d9TestSupport.h"

#include <GL/gl.h>

#include <cstdlib>
#include <string>

using namespace d3d9test;

namespace {

// Each test makes its device through MakeWith and then asks the adapter (Check), the device's caps
// (Caps) or an actual creation (MakeTexture), so that a variation is seen both in what is reported
// and in what is accepted.
class D3d9VariationsTest : public OwnDeviceTest {
protected:
    // Device and Direct3D object go first, then the variable, so that no list reaches a later test
    // in the same process.
    void TearDown() override {
        OwnDeviceTest::TearDown();
        unsetenv("WJ_D3D9_CAPS");
    }
    // A device made while WJ_D3D9_CAPS holds the list.
    void MakeWith(const char* list) {
        // Must come before MakeOwnDevice, whose Direct3DCreate9 call reads the list.
        setenv("WJ_D3D9_CAPS", list, 1);
        ASSERT_TRUE(MakeOwnDevice(&window, 16, 16, D3DFMT_X8R8G8B8));
    }
    HRESULT Check(DWORD usage, D3DFORMAT format) {
        return d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage, D3DRTYPE_TEXTURE, format);
    }
    HRESULT MakeTexture(UINT size, DWORD usage, D3DFORMAT format) {
        IDirect3DTexture9* texture = nullptr;
        // Direct3D does not allow render targets in the managed pool, so a texture with a usage
        // goes to the default pool and a plain one to the managed pool.
        HRESULT result = device->CreateTexture(size, size, 1, usage,  format,
                                               usage != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &texture, nullptr);
        // Only the result matters. Releasing here keeps the texture from outliving the call.
        if (texture != nullptr) texture->Release();
        return result;
    }
    D3DCAPS9 Caps() {
        D3DCAPS9 caps = {};
        device->GetDeviceCaps(&caps);
        return caps;
    }

    TestWindow window{16, 16};
};

// Asks whether a render target of the format can be blended into, a stricter question than whether
// it can be a render target at all.
constexpr DWORD kBlendQuery = D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;

TEST_F(D3d9VariationsTest, WithoutAListTheFullAdapterAnswers) {
    MakeWith("");
    EXPECT_EQ(Check(kBlendQuery, D3DFMT_A16B16G16R16F), D3D_OK);
    EXPECT_EQ(Check(D3DUSAGE_RENDERTARGET, D3DFMT_R32F), D3D_OK);
    EXPECT_EQ(Caps().MaxTextureWidth, 4096u);
    EXPECT_EQ(Caps().MaxTextureBlendStages, 8u);
    EXPECT_EQ(MakeTexture(512, 0, D3DFMT_A8R8G8B8), D3D_OK);
}

TEST_F(D3d9VariationsTest, NoFloatBlendRefusesOnlyTheBlendingQuery) {
    MakeWith("no-float-blend");
    // The same format passes as a plain render target on the next line, and A8R8G8B8 passes the
    // blending query, so the refusal needs both the float format and the query.
    EXPECT_EQ(Check(kBlendQuery, D3DFMT_A16B16G16R16F), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Check(D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F), D3D_OK);
    EXPECT_EQ(Check(kBlendQuery, D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(MakeTexture(8, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F), D3D_OK);
}

TEST_F(D3d9VariationsTest, NoR32fRefusesThe32BitFloatTargets) {
    MakeWith("no-r32f");
    EXPECT_EQ(Check(D3DUSAGE_RENDERTARGET, D3DFMT_R32F), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Check(D3DUSAGE_RENDERTARGET, D3DFMT_G32R32F), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(Check(D3DUSAGE_RENDERTARGET, D3DFMT_R16F), D3D_OK);
    // The query answers D3DERR_NOTAVAILABLE, while creating the refused target fails with
    // D3DERR_INVALIDCALL. With usage 0 the same format is still accepted as an ordinary texture.
    EXPECT_EQ(MakeTexture(8, D3DUSAGE_RENDERTARGET, D3DFMT_R32F), D3DERR_INVALIDCALL);
    EXPECT_EQ(MakeTexture(8, D3DUSAGE_RENDERTARGET, D3DFMT_R16F), D3D_OK);
    EXPECT_EQ(MakeTexture(8, 0, D3DFMT_R32F), D3D_OK);
}

TEST_F(D3d9VariationsTest, SmallTexturesLimitsTheSizeTo256) {
    MakeWith("small-textures");
    EXPECT_EQ(Caps().MaxTextureWidth, 256u);
    EXPECT_EQ(Caps().MaxTextureHeight, 256u);
    // The limit is inclusive: 256 is accepted and the next power of two, 512, is refused.
    EXPECT_EQ(MakeTexture(256, 0, D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(MakeTexture(512, 0, D3DFMT_A8R8G8B8), D3DERR_INVALIDCALL);
    EXPECT_EQ(Caps().MaxTextureBlendStages, 8u);
}

TEST_F(D3d9VariationsTest, OneStageReportsOneBlendStage) {
    MakeWith("one-stage");
    EXPECT_EQ(Caps().MaxTextureBlendStages, 1u);
    EXPECT_EQ(Caps().MaxTextureWidth, 4096u);
    D3DCAPS9 fromObject = {};
    // The caps can be asked of the Direct3D object as well as of the device, and both must report
    // the variation.
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &fromObject);
    EXPECT_EQ(fromObject.MaxTextureBlendStages, 1u);
}

TEST_F(D3d9VariationsTest, WordsCombineAndUnknownItemsAreIgnored) {
    // Between two known words stand an empty item, an unknown word and an unknown name with a
    // value. The last word taking effect shows that reading goes on past all three.
    MakeWith("one-stage,,bogus,limit=3,small-textures");
    EXPECT_EQ(Caps().MaxTextureBlendStages, 1u);
    EXPECT_EQ(Caps().MaxTextureWidth, 256u);
    EXPECT_EQ(Check(kBlendQuery, D3DFMT_A16B16G16R16F), D3D_OK);
}

TEST_F(D3d9VariationsTest, TheListIsReadAgainAtEveryCreation) {
    MakeWith("one-stage");
    EXPECT_EQ(Caps().MaxTextureBlendStages, 1u);
    // MakeWith overwrites both pointers, so the first pair is released before it. Setting them to
    // null keeps TearDown from releasing them twice should the second creation fail.
    device->Release();
    device = nullptr;
    d3d->Release();
    d3d = nullptr;
    MakeWith("");
    EXPECT_EQ(Caps().MaxTextureBlendStages, 8u);
}

// The words that take away compression, anisotropic filtering and table fog:
// each removes only its own answers.
TEST_F(D3d9VariationsTest, CompressionAnisotropyAndTableFogWords) {
    constexpr DWORD kAniso = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    constexpr DWORD kTableFog = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG;
    // The flags tell which answers survive the word; each row after the first clears one of them.
    struct Case {
        const char* word;
        bool dxt, aniso, tableFog;
    };
    for (const Case& c : {Case{"", true, true, true}, Case{"no-dxt", false, true, true},
                          Case{"no-aniso", true, false, true}, Case{"vertex-fog", true, true, false}}) {
        SCOPED_TRACE(c.word);
        MakeWith(c.word);
        const HRESULT expected = c.dxt ? D3D_OK : D3DERR_NOTAVAILABLE;
        EXPECT_EQ(Check(0, D3DFMT_DXT1), expected);
        EXPECT_EQ(Check(0, D3DFMT_DXT5), expected);
        EXPECT_EQ(Check(0, D3DFMT_A8R8G8B8), D3D_OK);
        const D3DCAPS9 caps = Caps();
        // Comparing with the whole mask demands both bits when the feature is there and neither
        // when it is not, so a half-removed feature fails.
        EXPECT_EQ(caps.TextureFilterCaps & kAniso, c.aniso ? kAniso : 0u);
        // Linear filtering, like vertex fog below, has to survive every word.
        EXPECT_NE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFLINEAR, 0u);
        EXPECT_EQ(caps.RasterCaps & kTableFog, c.tableFog ? kTableFog : 0u);
        EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX, 0u);
        device->Release();
        device = nullptr;
        d3d->Release();
        d3d = nullptr;
    }
}

TEST(D3d9GlErrorSwitchTest, AGlErrorAbortsNamingTheDeviceCall) {
    // In this style the statement runs in a freshly started copy of the program, so the abort and
    // the variable set inside it do not touch this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 0x7FFF is no GL capability, so glEnable raises GL_INVALID_ENUM, which is 0x0500. The pattern
    // also wants a name after "in", so a message without the call would fail.
    EXPECT_DEATH(
        {
            setenv("WJ_D3D9_GL_ERRORS", "abort", 1);
            IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
            TestWindow window(8, 8);
            D3DPRESENT_PARAMETERS pp{};
            pp.BackBufferWidth = pp.BackBufferHeight = 8;
            pp.BackBufferFormat = D3DFMT_X8R8G8B8;
            pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
            pp.hDeviceWindow = &window;
            pp.Windowed = 1;
            IDirect3DDevice9* device = nullptr;
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
            glEnable(0x7FFF);  // an error the next device call finds
            IDirect3DTexture9* texture = nullptr;
            device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        },
        "GL error 0x0500 in [A-Za-z]+");
    unsetenv("WJ_D3D9_GL_ERRORS");
}

TEST(D3d9GlErrorSwitchTest, WithoutTheSwitchErrorsAreOnlyCounted) {
    unsetenv("WJ_D3D9_GL_ERRORS");
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // Empties the count after the context exists, so that the 1 expected below comes from glEnable
    // alone.
    wjd3d::TakeGlErrorCount();
    glEnable(0x7FFF);
    EXPECT_EQ(wjd3d::TakeGlErrorCount(), 1u);
    d3d->Release();
}

}  // namespace

namespace {

// The reported shader versions follow the items; the rest of the caps stay.
TEST_F(D3d9VariationsTest, ShaderVersionItems) {
    // An item moves only its own version: ps-version=1.4 gives D3DPS_VERSION(1, 4), which is
    // 0xFFFF0104, and leaves the vertex version at 2.0. An ignored item leaves the default of 2.0
    // standing.
    const struct {
        const char* items;
        DWORD pixel, vertex;
    } cases[] = {
        {"", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0)},
        {"ps-version=1.4", D3DPS_VERSION(1, 4), D3DVS_VERSION(2, 0)},
        {"ps-version=3.0,vs-version=1.1", D3DPS_VERSION(3, 0), D3DVS_VERSION(1, 1)},
        {"ps-version=4.0,vs-version=4.0", D3DPS_VERSION(4, 0), D3DVS_VERSION(4, 0)},
        {"ps-version=0,vs-version=0", D3DPS_VERSION(0, 0), D3DVS_VERSION(0, 0)},
        {"ps-version=1.2,vs-version=3.0", D3DPS_VERSION(1, 2), D3DVS_VERSION(3, 0)},
        {"ps-version=2.5", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0)},  // not a version: ignored
    };
    // The versions are fixed when the Direct3D object is made, so every case needs a new object
    // and device.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        MakeWith(c.items);
        const D3DCAPS9 caps = Caps();
        EXPECT_EQ(caps.PixelShaderVersion, c.pixel);
        EXPECT_EQ(caps.VertexShaderVersion, c.vertex);
        EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
        device->Release();
        device = nullptr;
        d3d->Release();
        d3d = nullptr;
    }
}

}  // namespace
