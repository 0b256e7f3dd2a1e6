// Render-target textures, cube targets, compressed textures, float formats
// and the surface copies.
#include "D3d9TestSupport.h"

#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"

#include <squish.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace d3d9test;

namespace {

class D3d9ResourcesTest : public D3d9Test {
public:
    void SetUp() override {
        D3d9Test::SetUp();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void DrawTexture(IDirect3DBaseTexture9* texture, int width, int height) {
        device->SetTexture(0, texture);
        const float w = static_cast<float>(width) - 0.5f;
        const float h = static_cast<float>(height) - 0.5f;
        const ScreenTexVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                         {w, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                         {-0.5f, h, 0, 1, 0xFFFFFFFF, 0, 1},
                                         {w, h, 0, 1, 0xFFFFFFFF, 1, 1}};
        device->SetFVF(kScreenTexFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
        device->SetTexture(0, nullptr);
    }
};

TEST_F(D3d9ResourcesTest, RenderTargetTextureReadsBackAndSamplesTheRightWayUp) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    target->GetSurfaceLevel(0, &level);
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    FillRect(device, 0, 0, 8, 4, 0xFFFF0000);  // top-left
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 32 + 7], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 * 32 + 7], 0xFF000000u);
    EXPECT_EQ(pixels[31 * 32], 0xFF000000u);

    device->SetRenderTarget(0, back);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    DrawTexture(target, 32, 32);
    EXPECT_EQ(PixelAt(device, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(device, 1, 30), 0xFF000000u);
    level->Release();
    back->Release();
    target->Release();
}

TEST_F(D3d9ResourcesTest, CubeRenderTargetFacesKeepDirect3DsOrderAndOrientation) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    const D3DCOLOR colours[6] = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF008080, 0xFF800080};
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (int face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colours[face], 1.0f, 0);
        FillRect(device, 0, 0, 8, 8, 0xFFFFFFFF);  // the face's top-left quarter
        const std::vector<std::uint32_t> pixels = ReadTarget(device);
        EXPECT_EQ(pixels[2 * 16 + 2], 0xFFFFFFFFu) << face;
        EXPECT_EQ(pixels[12 * 16 + 12], colours[face]) << face;
        surface->Release();
    }
    device->SetRenderTarget(0, back);
    back->Release();
    // Sample each face through its direction: the face centre, then the
    // direction towards the face's top-left corner (u = 0, v = 0).
    struct Direction {
        float centre[3];
        float topLeft[3];
    };
    const Direction directions[6] = {
        {{1, 0, 0}, {1, 0.5f, 0.5f}},   {{-1, 0, 0}, {-1, 0.5f, -0.5f}}, {{0, 1, 0}, {-0.5f, 1, -0.5f}},
        {{0, -1, 0}, {-0.5f, -1, 0.5f}}, {{0, 0, 1}, {-0.5f, 0.5f, 1}},  {{0, 0, -1}, {0.5f, 0.5f, -1}}};
    struct V {
        float x, y, z, rhw;
        float u, v, w;
    };
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(0, cube);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (int face = 0; face < 6; ++face) {
        for (int which = 0; which < 2; ++which) {
            const float* d = which == 0 ? directions[face].centre : directions[face].topLeft;
            const V quad[4] = {{-0.5f, -0.5f, 0, 1, d[0], d[1], d[2]}, {3.5f, -0.5f, 0, 1, d[0], d[1], d[2]},
                               {-0.5f, 3.5f, 0, 1, d[0], d[1], d[2]}, {3.5f, 3.5f, 0, 1, d[0], d[1], d[2]}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
            EXPECT_EQ(PixelAt(device, 1, 1), which == 0 ? colours[face] : 0xFFFFFFFFu) << "face " << face << " " << which;
        }
    }
    device->SetTexture(0, nullptr);
    cube->Release();
}

// drawn: the texels as drawn, rows top first.
void CompressedRoundTrip(D3d9ResourcesTest* test, IDirect3DDevice9* device, D3DFORMAT format, int flags,
                         std::vector<std::uint32_t>* drawn) {
    constexpr int kSize = 16;
    std::vector<squish::u8> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            squish::u8* p = &rgba[(y * kSize + x) * 4];
            p[0] = static_cast<squish::u8>(x * 16);
            p[1] = static_cast<squish::u8>(y * 16);
            p[2] = static_cast<squish::u8>(128);
            p[3] = format == D3DFMT_DXT1 ? 255 : static_cast<squish::u8>(255 - y * 8);
        }
    std::vector<squish::u8> blocks(static_cast<size_t>(squish::GetStorageRequirements(kSize, kSize, flags)));
    squish::CompressImage(rgba.data(), kSize, kSize, blocks.data(), flags);
    std::vector<squish::u8> decoded(rgba.size());
    squish::DecompressImage(decoded.data(), kSize, kSize, blocks.data(), flags);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const int rowBytes = static_cast<int>(blocks.size()) / (kSize / 4);
    EXPECT_EQ(locked.Pitch, rowBytes);
    for (int row = 0; row < kSize / 4; ++row)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, &blocks[row * rowBytes], rowBytes);
    texture->UnlockRect(0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    test->DrawTexture(texture, kSize, kSize);
    int width = 0;
    const std::vector<std::uint32_t> pixels = test->ReadTarget(device, &width);
    drawn->clear();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            drawn->push_back(pixels[y * width + x]);
            const squish::u8* d = &decoded[(y * kSize + x) * 4];
            const squish::u8* o = &rgba[(y * kSize + x) * 4];
            const std::uint32_t expected = static_cast<std::uint32_t>(d[3]) << 24 | d[0] << 16 | d[1] << 8 | d[2];
            const std::uint32_t original = static_cast<std::uint32_t>(o[3]) << 24 | o[0] << 16 | o[1] << 8 | o[2];
            EXPECT_TRUE(ColourNear(pixels[y * width + x], expected, 3)) << x << "," << y;
            EXPECT_TRUE(ColourNear(pixels[y * width + x], original, 40)) << x << "," << y;
        }
    texture->Release();
}

// SetLOD on a managed texture: sampling starts at that level, clamped to the
// last one; D3DSAMP_MAXMIPLEVEL and SetLOD together give the smaller of the two
// levels' pictures (the larger index). Other pools ignore it.
TEST_F(D3d9ResourcesTest, SetLodLimitsSamplingToThatLevelAndSmaller) {
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT size = 4 >> level;
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colours[level], 4);
        texture->UnlockRect(level);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    struct Case {
        DWORD lod, maxMipLevel, expectedLod;
        int level;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 1, 1}, Case{2, 0, 2, 2}, Case{7, 0, 2, 2}, Case{1, 2, 1, 2},
                          Case{2, 1, 2, 2}, Case{0, 1, 0, 1}, Case{0, 0, 0, 0}}) {
        texture->SetLOD(c.lod);
        EXPECT_EQ(texture->GetLOD(), c.expectedLod);
        device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        DrawTexture(texture, 16, 16);  // magnified: the most detailed level allowed
        EXPECT_EQ(PixelAt(device, 8, 8), colours[c.level]) << "SetLOD " << c.lod << ", max mip level " << c.maxMipLevel;
    }
    texture->Release();

    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    EXPECT_EQ(target->SetLOD(2), 0u);
    EXPECT_EQ(target->GetLOD(), 0u);
    target->Release();
}

// Blocks handed to GL and blocks decoded on upload (what the software
// renderer gets, for speed) draw the very same texels.
TEST_F(D3d9ResourcesTest, CompressedTexturesUploadAsTheyAreAndDecodeWithinTheCodecsTolerance) {
    std::vector<std::uint32_t> drawn[2][2];
    for (int decodeOnUpload : {0, 1}) {
        d3d9impl::ForceS3tcPathForTests(decodeOnUpload != 0 ? d3d9impl::S3tcPath::kDecode : d3d9impl::S3tcPath::kNative);
        CompressedRoundTrip(this, device, D3DFMT_DXT1, squish::kDxt1, &drawn[decodeOnUpload][0]);
        CompressedRoundTrip(this, device, D3DFMT_DXT5, squish::kDxt5, &drawn[decodeOnUpload][1]);
    }
    d3d9impl::ForceS3tcPathForTests(d3d9impl::S3tcPath::kAuto);
    EXPECT_EQ(drawn[1][0], drawn[0][0]);
    EXPECT_EQ(drawn[1][1], drawn[0][1]);
    if (std::string(glcontext::RendererName()).find("llvmpipe") != std::string::npos) {
        EXPECT_FALSE(d3d9impl::S3tcUsable()) << "the software renderer samples decoded texels";
    }
}

TEST_F(D3d9ResourcesTest, FloatRenderTargetsKeepTheirValues) {
    struct Case {
        D3DFORMAT format;
        UINT bytes;
    };
    for (const Case& c : {Case{D3DFMT_R32F, 4}, Case{D3DFMT_R16F, 2}, Case{D3DFMT_A16B16G16R16F, 8}}) {
        IDirect3DTexture9* target = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
        IDirect3DSurface9* level = nullptr;
        target->GetSurfaceLevel(0, &level);
        EXPECT_EQ(device->ColorFill(level, nullptr, 0xFF804020), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, c.format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        ASSERT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
        D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        if (c.format == D3DFMT_R32F) {
            float value;
            std::memcpy(&value, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 12, 4);
            EXPECT_NEAR(value, 128.0f / 255.0f, 1e-6);
        } else {
            WORD half;
            std::memcpy(&half, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 3 * c.bytes, 2);
            EXPECT_EQ(half, 0x3804);  // 128/255 as a 16-bit float
        }
        copy->UnlockRect();
        copy->Release();
        level->Release();
        target->Release();
    }
}

TEST_F(D3d9ResourcesTest, UpdateSurfaceCopiesASystemMemoryRectangleIntoATarget) {
    IDirect3DSurface9* source = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    source->LockRect(&locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF000000u | (y * 4 + x);
    source->UnlockRect();
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    const RECT rect{1, 1, 3, 3};
    const POINT at{10, 20};
    ASSERT_EQ(device->UpdateSurface(source, &rect, back, &at), D3D_OK);
    EXPECT_EQ(device->UpdateSurface(back, nullptr, source, nullptr), D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[20 * 64 + 10], 0xFF000005u);
    EXPECT_EQ(pixels[21 * 64 + 11], 0xFF00000Au);
    EXPECT_EQ(pixels[22 * 64 + 12], 0xFFFFFFFFu);
    const RECT fill{0, 0, 2, 1};
    EXPECT_EQ(device->ColorFill(back, &fill, 0xFF123456), D3D_OK);
    EXPECT_EQ(PixelAt(device, 1, 0), 0xFF123456u);
    EXPECT_EQ(PixelAt(device, 2, 0), 0xFFFFFFFFu);
    back->Release();
    source->Release();
}

TEST_F(D3d9ResourcesTest, DepthStencilSurfacesOfTheFourFormats) {
    for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32}) {
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, format, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr), D3D_OK);
        device->SetDepthStencilSurface(depth);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        FillRect(device, 0, 0, 4, 4, 0xFFFF0000, 0.3f);
        FillRect(device, 0, 0, 4, 4, 0xFF00FF00, 0.6f);
        EXPECT_EQ(PixelAt(device, 1, 1), 0xFFFF0000u) << format;
        device->SetDepthStencilSurface(nullptr);
        depth->Release();
    }
}

TEST_F(D3d9ResourcesTest, BuffersForSoftwareProcessingAreMadeAndFilled) {
    constexpr DWORD kUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(96, kUsage, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6, kUsage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memset(data, 0, 96);
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memset(data, 0, 6);
    EXPECT_EQ(indices->Unlock(), D3D_OK);
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_EQ(vertices->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 96u);
    vertices->Release();
    indices->Release();
}

}  // namespace
