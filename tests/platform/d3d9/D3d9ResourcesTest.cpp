// Render-target textures, cube targets, compressed textures, float formats
// and the surface copies.
#include "D3d9TestSupport.h"

#include "platform/d3d9/D3d9Impl.h"
#include "platform/d3d9/GlContext.h"
#include "platform/d3d9/GlslProgram.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/support/BuildPaths.h"

#include <dirent.h>

#include <squish.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace d3d9test;

namespace {

// Creates textures, cube maps, surfaces, buffers and shaders, draws with them or copies between
// them, and compares the pixels read back. This fixture turns depth testing and lighting off, so a
// test that needs depth turns it on itself, and DrawTexture puts a whole texture on the target for
// the sampling tests. CompressedRoundTrip is shared by the runs over both upload paths for
// compressed textures. The second fixture, further down, releases objects while they are still
// bound and checks that they go on working until the bind ends. Several tests change state outside
// the device, such as the forced upload path, or compare a process-wide counter with an earlier
// reading.
class D3d9ResourcesTest : public D3d9Test {
public:
    void SetUp() override {
        // The base has to run first, because the lines below use the device it supplies.
        D3d9Test::SetUp();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    // Stretches the whole texture over the top-left width x height pixels of the current target,
    // so the size is that of the picture drawn, not of the texture. Stage 0 is left without a
    // texture afterwards, which lets the caller release it or render into it.
    void DrawTexture(IDirect3DBaseTexture9* texture, int width, int height) {
        device->SetTexture(0, texture);
        // The half-pixel shift makes the quad cover whole pixels: a width of 32 gives edges at
        // -0.5 and 31.5, which is columns 0 to 31.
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
    // Both calls add a reference: `level` is drawn into, and `back` is kept so that the device's
    // own target can be put back.
    target->GetSurfaceLevel(0, &level);
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    // Setting a render target resets the viewport to the whole of it, here from 64 to 32 wide.
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // No texture is bound, so stage 0 passes the vertex colour on unchanged.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // A rectangle wider than high, in one corner, tells flips and swapped axes apart: (7, 3) is
    // the last red pixel, and (7, 4) below it and (0, 31) at the bottom stay black.
    FillRect(device, 0, 0, 8, 4, 0xFFFF0000);  // top-left
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 32 + 7], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 * 32 + 7], 0xFF000000u);
    EXPECT_EQ(pixels[31 * 32], 0xFF000000u);

    // The texture must stop being the render target before it is sampled.
    device->SetRenderTarget(0, back);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Green appears nowhere in the texture, so a green pixel below would mean that the quad was
    // not drawn.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    DrawTexture(target, 32, 32);
    // Red near the top and black near the bottom show the right way up; a flipped texture would
    // swap the two.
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
    // One colour for each face, so that sampling a wrong face is noticed.
    const D3DCOLOR colours[6] = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF008080, 0xFF800080};
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The face number is used directly as the enum value: 0 to 5 are +X, -X, +Y, -Y, +Z and -Z,
    // the order of the direction table below.
    for (int face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface), D3D_OK);
        device->SetRenderTarget(0, surface);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colours[face], 1.0f, 0);
        FillRect(device, 0, 0, 8, 8, 0xFFFFFFFF);  // the face's top-left quarter
        // The face is 16 wide: (2, 2) lies in the white quarter, (12, 12) outside it.
        const std::vector<std::uint32_t> pixels = ReadTarget(device);
        EXPECT_EQ(pixels[2 * 16 + 2], 0xFFFFFFFFu) << face;
        EXPECT_EQ(pixels[12 * 16 + 12], colours[face]) << face;
        surface->Release();
    }
    // The last face is still the target here, and the cube is about to be sampled.
    device->SetRenderTarget(0, back);
    back->Release();
    // Sample each face through its direction: the face centre, then the
    // direction towards the face's top-left corner (u = 0, v = 0).
    struct Direction {
        float centre[3];
        float topLeft[3];
    };
    // Each entry has the face's own axis at length 1. For +X the second direction has y = z = 0.5,
    // which gives u = v = 0.25, texel 4 of 16 and so inside the white quarter. The centre gives
    // 0.5, texel 8, the first one past it, and shows the face colour.
    const Direction directions[6] = {
        {{1, 0, 0}, {1, 0.5f, 0.5f}},   {{-1, 0, 0}, {-1, 0.5f, -0.5f}}, {{0, 1, 0}, {-0.5f, 1, -0.5f}},
        {{0, -1, 0}, {-0.5f, -1, 0.5f}}, {{0, 0, 1}, {-0.5f, 0.5f, 1}},  {{0, 0, -1}, {0.5f, 0.5f, -1}}};
    struct V {
        float x, y, z, rhw;
        float u, v, w;
    };
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(0, cube);
    // The size flag gives coordinate set 0 three floats, to match u, v and w in V; without it a
    // set has two.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (int face = 0; face < 6; ++face) {
        for (int which = 0; which < 2; ++which) {
            const float* d = which == 0 ? directions[face].centre : directions[face].topLeft;
            // The four corners carry the same direction, so the whole 4 x 4 quad samples one point
            // of the cube.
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
    // A block covers 4 x 4 texels, so the size is a multiple of 4: 16 texels make 4 rows of 4
    // blocks.
    constexpr int kSize = 16;
    std::vector<squish::u8> rgba(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Red grows with x and green with y, so a block in the wrong place or a flipped image
            // changes the colours.
            squish::u8* p = &rgba[(y * kSize + x) * 4];
            p[0] = static_cast<squish::u8>(x * 16);
            p[1] = static_cast<squish::u8>(y * 16);
            p[2] = static_cast<squish::u8>(128);
            // DXT1 is given opaque texels, while for DXT5 alpha falls from 255 in the top row to
            // 135 in the last.
            p[3] = format == D3DFMT_DXT1 ? 255 : static_cast<squish::u8>(255 - y * 8);
        }
    // 16 blocks take 128 bytes in DXT1, at 8 bytes a block, and 256 bytes in DXT5, at 16.
    std::vector<squish::u8> blocks(static_cast<size_t>(squish::GetStorageRequirements(kSize, kSize, flags)));
    squish::CompressImage(rgba.data(), kSize, kSize, blocks.data(), flags);
    // The codec's own decoding is the reference for what must be drawn, as the compression has
    // already changed the colours.
    std::vector<squish::u8> decoded(rgba.size());
    squish::DecompressImage(decoded.data(), kSize, kSize, blocks.data(), flags);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // A locked row of a compressed texture is a row of blocks, four texel rows high: 128 / 4 = 32
    // bytes for DXT1 and 64 for DXT5. Hence the loop below copies 4 rows, not 16.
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
    // The target is wider than the picture, so its rows are stepped by the width returned here and
    // not by kSize.
    const std::vector<std::uint32_t> pixels = test->ReadTarget(device, &width);
    drawn->clear();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            drawn->push_back(pixels[y * width + x]);
            const squish::u8* d = &decoded[(y * kSize + x) * 4];
            const squish::u8* o = &rgba[(y * kSize + x) * 4];
            // The codec keeps bytes in the order R, G, B, A; they are packed into ARGB to compare
            // with the pixels read.
            const std::uint32_t expected = static_cast<std::uint32_t>(d[3]) << 24 | d[0] << 16 | d[1] << 8 | d[2];
            const std::uint32_t original = static_cast<std::uint32_t>(o[3]) << 24 | o[0] << 16 | o[1] << 8 | o[2];
            // Close to the decoded texels, within 3, shows that the blocks were decoded correctly.
            // The loose limit of 40 against the source allows for the loss in compression but not
            // for a wrong image.
            EXPECT_TRUE(ColourNear(pixels[y * width + x], expected, 3)) << x << "," << y;
            EXPECT_TRUE(ColourNear(pixels[y * width + x], original, 40)) << x << "," << y;
        }
    texture->Release();
}

// SetLOD on a managed texture: sampling starts at that level, clamped to the
// last one; D3DSAMP_MAXMIPLEVEL and SetLOD together give the smaller of the two
// levels' pictures (the larger index). Other pools ignore it.
TEST_F(D3d9ResourcesTest, SetLodLimitsSamplingToThatLevelAndSmaller) {
    // One plain colour for each level, so the colour drawn tells which level was sampled.
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    for (UINT level = 0; level < 3; ++level) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // The levels are 4, 2 and 1 texels wide.
        const UINT size = 4 >> level;
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colours[level], 4);
        texture->UnlockRect(level);
    }
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Without a mip filter Direct3D samples one level and does not choose among them; point
    // filtering also keeps two levels from being blended into a colour that belongs to neither.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // `expectedLod` is what GetLOD must return and `level` the one that must be drawn; they differ
    // when the sampler's limit is the larger.
    struct Case {
        DWORD lod, maxMipLevel, expectedLod;
        int level;
    };
    // {7, 0} is clamped to 2, the last level. {1, 2} still reports 1 but draws level 2, since the
    // sampler's limit does not alter the texture's own value. The last row goes back to {0, 0} to
    // show that both limits can be lifted again.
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
    // The return value is the previous setting, 0, and the one after it shows that the call
    // changed nothing.
    EXPECT_EQ(target->SetLOD(2), 0u);
    EXPECT_EQ(target->GetLOD(), 0u);
    target->Release();
}

// Blocks handed to GL and blocks decoded on upload (what the software
// renderer gets, for speed) draw the very same texels.
TEST_F(D3d9ResourcesTest, CompressedTexturesUploadAsTheyAreAndDecodeWithinTheCodecsTolerance) {
    // The first index is the upload path, 0 for native and 1 for decoded, and the second the
    // format, DXT1 and then DXT5.
    std::vector<std::uint32_t> drawn[2][2];
    for (int decodeOnUpload : {0, 1}) {
        // Set before the round trip, because that is where the texture is created and filled.
        d3d9impl::ForceS3tcPathForTests(decodeOnUpload != 0 ? d3d9impl::S3tcPath::kDecode : d3d9impl::S3tcPath::kNative);
        CompressedRoundTrip(this, device, D3DFMT_DXT1, squish::kDxt1, &drawn[decodeOnUpload][0]);
        CompressedRoundTrip(this, device, D3DFMT_DXT5, squish::kDxt5, &drawn[decodeOnUpload][1]);
    }
    // The choice is not tied to this device, so it has to be put back, or whatever runs later in
    // the process would keep the last forced path. The question about S3tcUsable below also needs
    // the automatic choice.
    d3d9impl::ForceS3tcPathForTests(d3d9impl::S3tcPath::kAuto);
    // Exact equality between the two paths, stricter than the tolerances inside the round trip.
    EXPECT_EQ(drawn[1][0], drawn[0][0]);
    EXPECT_EQ(drawn[1][1], drawn[0][1]);
    if (std::string(glcontext::RendererName()).find("llvmpipe") != std::string::npos) {
        EXPECT_FALSE(d3d9impl::S3tcUsable()) << "the software renderer samples decoded texels";
    }
}

TEST_F(D3d9ResourcesTest, FloatRenderTargetsKeepTheirValues) {
    // `bytes` is the size of one texel, used to find a column in a locked row.
    struct Case {
        D3DFORMAT format;
        UINT bytes;
    };
    for (const Case& c : {Case{D3DFMT_R32F, 4}, Case{D3DFMT_R16F, 2}, Case{D3DFMT_A16B16G16R16F, 8}}) {
        IDirect3DTexture9* target = nullptr;
        ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &target, nullptr), D3D_OK);
        IDirect3DSurface9* level = nullptr;
        target->GetSurfaceLevel(0, &level);
        // Red is 0x80, so the first channel must hold 128 / 255, about 0.50196, in all three
        // formats; red is the lowest channel in memory in each.
        EXPECT_EQ(device->ColorFill(level, nullptr, 0xFF804020), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData copies to system memory without converting, so the copy has the
        // target's size and format.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, c.format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        ASSERT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
        D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        if (c.format == D3DFMT_R32F) {
            float value;
            // Texel (3, 3): three rows down and 3 x 4 bytes along.
            std::memcpy(&value, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 12, 4);
            EXPECT_NEAR(value, 128.0f / 255.0f, 1e-6);
        } else {
            WORD half;
            // The same texel for the 16-bit formats: 6 bytes along for R16F and 24 for the
            // four-channel one, where red comes first.
            std::memcpy(&half, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 3 * c.bytes, 2);
            // 0x3800 is 0.5, and one step above it is 1 / 2048, so 0x3804 is 0.5 + 4 / 2048 =
            // 0.50195, the nearest half to the value.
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
    // Blue numbers the texels row by row, 0 to 15, so a copied pixel tells where it came from.
    // Rows are stepped by the pitch, which need not be 16 bytes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF000000u | (y * 4 + x);
    source->UnlockRect();
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // The rectangle holds texels (1, 1) to (2, 2), numbered 5, 6, 9 and 10. Its corner goes to
    // (10, 20), so 5 lands there and 10 lands at (11, 21); (12, 22) is just outside and stays
    // white.
    const RECT rect{1, 1, 3, 3};
    const POINT at{10, 20};
    ASSERT_EQ(device->UpdateSurface(source, &rect, back, &at), D3D_OK);
    // The other way round is refused, as UpdateSurface copies from system memory to the default
    // pool and not back.
    EXPECT_EQ(device->UpdateSurface(back, nullptr, source, nullptr), D3DERR_INVALIDCALL);
    const std::vector<std::uint32_t> pixels = ReadTarget(device);
    EXPECT_EQ(pixels[20 * 64 + 10], 0xFF000005u);
    EXPECT_EQ(pixels[21 * 64 + 11], 0xFF00000Au);
    EXPECT_EQ(pixels[22 * 64 + 12], 0xFFFFFFFFu);
    // Columns 0 and 1 of row 0; column 2 is past the exclusive right edge.
    const RECT fill{0, 0, 2, 1};
    EXPECT_EQ(device->ColorFill(back, &fill, 0xFF123456), D3D_OK);
    EXPECT_EQ(PixelAt(device, 1, 0), 0xFF123456u);
    EXPECT_EQ(PixelAt(device, 2, 0), 0xFFFFFFFFu);
    back->Release();
    source->Release();
}

// An application creates its whole shader folder when a device comes up and
// a frame uses a few of the shaders: creation translates (a shader that
// cannot be translated is refused there), the first draw that uses a shader
// compiles it, and it draws as if compiled at creation.
TEST_F(D3d9ResourcesTest, AShaderIsCompiledByTheFirstDrawThatUsesIt) {
    // Constants no other test uses: their stages cannot have been compiled
    // before in this process.
    auto assembled = [](const char* text) {
        // The buffer returned belongs to the caller, who releases it.
        ID3DXBuffer* code = nullptr;
        EXPECT_EQ(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, nullptr),
                  D3D_OK);
        return code;
    };
    // The vertex shader outputs a constant colour and the pixel shader multiplies it by another:
    // the products 0.375, 0.125 and 0.03125, times 255, round to 0x60, 0x20 and 0x08, the pixel
    // expected below.
    ID3DXBuffer* vsCode = assembled("vs_1_1\ndcl_position v0\ndef c90, 0.5, 0.25, 0.125, 1\nmov oPos, v0\nmov oD0, c90\n");
    ID3DXBuffer* psCode = assembled("ps_1_1\ndef c7, 0.75, 0.5, 0.25, 1\nmul r0, v0, c7\n");
    ASSERT_TRUE(vsCode != nullptr && psCode != nullptr);
    // The counter is shared by the whole process and may already be above 0, so the checks look at
    // its growth from here.
    const std::uint64_t before = d3d9impl::glsl::g_translatedStagesCompiled;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(vsCode->GetBufferPointer()), &vs), D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(static_cast<const DWORD*>(psCode->GetBufferPointer()), &ps), D3D_OK);
    // The code buffers go before the first draw, so the compiling done there cannot depend on
    // them.
    vsCode->Release();
    psCode->Release();
    // Both shaders exist now, yet nothing has been compiled.
    EXPECT_EQ(d3d9impl::glsl::g_translatedStagesCompiled, before);

    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    struct V {
        float x, y, z;
    };
    // Clip space: the left half of the target.
    const V quad[4] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, -1, 0.5f}, {0, -1, 0.5f}};
    device->SetFVF(D3DFVF_XYZ);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    // Two stages more: one for the vertex shader and one for the pixel shader.
    EXPECT_EQ(d3d9impl::glsl::g_translatedStagesCompiled, before + 2);
    int width = 0;
    std::vector<std::uint32_t> pixels = ReadTarget(device, &width);
    ASSERT_GT(width, 2);
    // (0.5, 0.25, 0.125) x (0.75, 0.5, 0.25)
    EXPECT_TRUE(ColourNear(pixels[2 * width + 1], 0xFF602008u, 2)) << std::hex << pixels[2 * width + 1];
    // The last column of the same row lies in the right half, which the quad leaves alone.
    EXPECT_EQ(pixels[2 * width + width - 1], 0xFF000000u);

    // Drawn again: nothing is compiled again.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    EXPECT_EQ(d3d9impl::glsl::g_translatedStagesCompiled, before + 2);
    // Unbound first, so that the releases below drop the last references.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    EXPECT_EQ(vs->Release(), 0u);
    EXPECT_EQ(ps->Release(), 0u);
}

// Creation no longer compiles: every shipped shader file still compiles,
// each variant a draw can ask for (a vertex shader with and without the
// clip distances).
TEST_F(D3d9ResourcesTest, EveryShippedShaderCompilesAtItsFirstUse) {
    // Counts the files tried, so that a wrong or nearly empty folder cannot pass unnoticed.
    int files = 0;
    for (const char* kind : {"vs", "ps"}) {
        const std::string folder = std::string(WJ_SHADER_FOLDER) + "/" + kind;
        DIR* dir = opendir(folder.c_str());
        ASSERT_NE(dir, nullptr) << folder;
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Skips the folder's own entries and other files. The length test comes first because
            // size() - 4 would wrap around for a shorter name; 5 means at least one character
            // before the extension.
            if (name.size() < 5 || name.compare(name.size() - 4, 4, kind[0] == 'v' ? ".vsh" : ".psh") != 0) continue;
            // Puts the file's name into the message of any failure below.
            SCOPED_TRACE(name);
            ++files;
            ID3DXBuffer* code = nullptr;
            ASSERT_EQ(D3DXAssembleShaderFromFileA((folder + "/" + name).c_str(), nullptr, nullptr, 0, &code, nullptr),
                      D3D_OK);
            const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
            if (kind[0] == 'v') {
                IDirect3DVertexShader9* vs = nullptr;
                ASSERT_EQ(device->CreateVertexShader(tokens, &vs), D3D_OK);
                // The cast reaches the layer's own class behind the interface. GlShader gives the
                // compiled shader of a variant, so asking for 0 and for 1 compiles both without a
                // draw; a result of 0 means failure.
                EXPECT_NE(static_cast<d3d9impl::VertexShader*>(vs)->GlShader(0), 0u);
                EXPECT_NE(static_cast<d3d9impl::VertexShader*>(vs)->GlShader(1), 0u);
                vs->Release();
            } else {
                IDirect3DPixelShader9* ps = nullptr;
                ASSERT_EQ(device->CreatePixelShader(tokens, &ps), D3D_OK);
                // The loop asks for a single variant of a pixel shader.
                EXPECT_NE(static_cast<d3d9impl::PixelShader*>(ps)->GlShader(0), 0u);
                ps->Release();
            }
            code->Release();
        }
        closedir(dir);
    }
    // The total over both folders.
    EXPECT_GT(files, 100);
}

TEST_F(D3d9ResourcesTest, DepthStencilSurfacesOfTheFourFormats) {
    for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32}) {
        IDirect3DSurface9* depth = nullptr;
        // As large as the 64 x 64 colour target it is used with.
        ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, format, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr), D3D_OK);
        device->SetDepthStencilSurface(depth);
        // SetUp turned the depth test off; this test is about it.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // Depth is cleared to 1, the far end, so the first rectangle passes the "less" comparison.
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        // The nearer red is drawn first. The green one at 0.6 must fail against the stored 0.3;
        // without a working depth buffer it would be drawn over the red.
        FillRect(device, 0, 0, 4, 4, 0xFFFF0000, 0.3f);
        FillRect(device, 0, 0, 4, 4, 0xFF00FF00, 0.6f);
        EXPECT_EQ(PixelAt(device, 1, 1), 0xFFFF0000u) << format;
        // Unbound before the release, so that the surface goes with this round and the next format
        // starts with its own.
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
    // Offset 0 and size 0 lock the whole buffer, so the 96 bytes may be written; the same holds
    // for the 6 bytes of the index buffer.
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

// A buffer is sent to GL as it is when drawn: a part written through a lock
// of that part alone, the rest as it was (zeroed at its making, then as
// written by a later lock of it).
TEST_F(D3d9ResourcesTest, ABufferFilledInPartsDrawsEachPartAsWritten) {
    constexpr D3DCOLOR kFirst = 0xFF00FF00;
    constexpr D3DCOLOR kSecond = 0xFFFF0000;
    constexpr D3DCOLOR kBackground = 0xFF204060;
    // Writes an 8 x 8 square whose left column is x as four vertices: top left, top right, bottom
    // left, bottom right. `out` needs room for four.
    auto square = [](float x, D3DCOLOR colour, ScreenVertex* out) {
        const ScreenVertex quad[4] = {{x - 0.5f, -0.5f, 0, 1, colour},
                                      {x + 7.5f, -0.5f, 0, 1, colour},
                                      {x - 0.5f, 7.5f, 0, 1, colour},
                                      {x + 7.5f, 7.5f, 0, 1, colour}};
        std::memcpy(out, quad, sizeof quad);
    };
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* triangles = nullptr;
    // Eight vertices: 0 to 3 for the square at x 0 and 4 to 7 for the one at x 16.
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_MANAGED,
                                         &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12 * sizeof(std::uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &triangles, nullptr),
              D3D_OK);
    void* data = nullptr;
    // The indices of both squares at once; the vertices of the second square
    // (at x 16) first, those of the first (at x 0) after a draw.
    const std::uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    ASSERT_EQ(triangles->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(triangles->Unlock(), D3D_OK);
    // Locks the second half alone. The pointer returned is to the start of the locked part, so the
    // square is written from `data` without adding an offset.
    ASSERT_EQ(vertices->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, 0), D3D_OK);
    square(16.0f, kSecond, static_cast<ScreenVertex*>(data));
    ASSERT_EQ(vertices->Unlock(), D3D_OK);

    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    device->SetIndices(triangles);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    // Starting at index 6, the two triangles use vertices 4 to 7, the half that has been written.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 6, 2);
    EXPECT_EQ(PixelAt(device, 20, 4), kSecond);
    EXPECT_EQ(PixelAt(device, 4, 4), kBackground);

    // The buffer has already been drawn from, so this write must reach the next draw without
    // disturbing the second half.
    ASSERT_EQ(vertices->Lock(0, 4 * sizeof(ScreenVertex), &data, 0), D3D_OK);
    square(0.0f, kFirst, static_cast<ScreenVertex*>(data));
    ASSERT_EQ(vertices->Unlock(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    // Four triangles use the 12 indices, so both squares come from one draw.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4);
    EXPECT_EQ(PixelAt(device, 4, 4), kFirst);
    EXPECT_EQ(PixelAt(device, 20, 4), kSecond);
    // Column 12 lies between the squares, which cover columns 0 to 7 and 16 to 23.
    EXPECT_EQ(PixelAt(device, 12, 4), kBackground);

    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vertices->Release();
    triangles->Release();
}

// What the device binds keeps a resource alive after the caller released it,
// as in Direct3D: a texture whose level is the render target, a surface, a
// buffer, a shader. It works while bound and goes, without a read of it
// afterwards, when the last bind goes: another put in its place or the
// device's last Release (the sanitizer build checks both).
class D3d9LifetimeTest : public D3d9Test {
public:
    // The object of one kind: made, bound on `dev`, the caller's references
    // released, then drawn with; `unbind` puts another (or none) in its place.
    struct Kind {
        const char* name;
        std::function<void(IDirect3DDevice9*)> bindAndRelease;
        std::function<void(IDirect3DDevice9*)> drawWith;
        std::function<void(IDirect3DDevice9*)> unbind;
    };

    static ID3DXBuffer* Assembled(const char* text) {
        ID3DXBuffer* code = nullptr;
        // An EXPECT, because gtest's fatal ASSERT cannot be used in a function that returns a
        // value; the caller checks for null instead.
        EXPECT_EQ(D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, nullptr),
                  D3D_OK);
        return code;
    }
    // Clears the current target to the background and draws an 8 x 8 square of
    // the colour at the origin, no depth test, stage 0 passing the argument on.
    void DrawSquare(IDirect3DDevice9* dev, D3DCOLOR colour, DWORD argument = D3DTA_DIFFUSE) {
        // Sets the states it depends on each time, since the kinds leave different ones behind.
        StageTakes(dev, argument);
        dev->SetRenderState(D3DRS_ZENABLE, FALSE);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        FillRect(dev, 0, 0, 8, 8, colour);
    }
    // The square drawn inside, the background outside, on a target of the size.
    void ExpectSquare(IDirect3DDevice9* dev, D3DCOLOR colour, int size) {
        int width = 0;
        const std::vector<std::uint32_t> pixels = ReadTarget(dev, &width);
        // The width shows which target is bound: a draw meant for a 32 x 32 texture that went to
        // the window's 64 x 64 one stops here.
        ASSERT_EQ(width, size);
        // (4, 4) is inside the square and (20, 20) outside, so the target must be more than 20
        // pixels in each direction.
        EXPECT_EQ(pixels[4 * size + 4], colour);
        EXPECT_EQ(pixels[20 * size + 20], kBackground);
    }
    // Stage 0 passes the texture or the diffuse colour on.
    static void StageTakes(IDirect3DDevice9* dev, DWORD argument) {
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, argument);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    }

    static constexpr D3DCOLOR kBackground = 0xFF204060;
    static constexpr D3DCOLOR kDrawn = 0xFF00FF00;
};

TEST_F(D3d9LifetimeTest, AResourceReleasedWhileBoundServesUntilItsLastBindGoes) {
    // The device's own render target and depth surface, put back by the kinds
    // that replace them.
    auto backBufferOf = [](IDirect3DDevice9* dev) {
        // The reference from GetBackBuffer is dropped once the target is set, as the device holds
        // its own.
        IDirect3DSurface9* back = nullptr;
        EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        dev->SetRenderTarget(0, back);
        back->Release();
    };
    auto renderIntoReleased = [](IDirect3DDevice9* dev, IDirect3DSurface9* surface) {
        // Bound first and released after, so that the bind takes over from the caller's reference.
        ASSERT_EQ(dev->SetRenderTarget(0, surface), D3D_OK);
        surface->Release();
    };
    // A released render target of 32 x 32 still takes the square whole.
    auto drawnIntoTheTarget = [&](IDirect3DDevice9* dev) {
        DrawSquare(dev, kDrawn);
        ExpectSquare(dev, kDrawn, 32);
    };
    // Shared by the depth-stencil kind and the loop at the end: the kind stores the device's own
    // depth surface here, and whichever way the round ends gives the reference back. For the other
    // kinds it stays null.
    IDirect3DSurface9* autoDepth = nullptr;
    const Kind kinds[] = {
        {"level 0 of a render-target texture as the render target",
         [&](IDirect3DDevice9* dev) {
             IDirect3DTexture9* texture = nullptr;
             ASSERT_EQ(dev->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                          nullptr),
                       D3D_OK);
             IDirect3DSurface9* level = nullptr;
             ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
             // The level's reference goes here and the texture's right after, so the texture then
             // lives on solely as the owner of the bound level.
             renderIntoReleased(dev, level);
             EXPECT_EQ(texture->Release(), 0u);
         },
         drawnIntoTheTarget,
         backBufferOf},
        {"a face of a cube render-target texture as the render target",
         [&](IDirect3DDevice9* dev) {
             IDirect3DCubeTexture9* cube = nullptr;
             ASSERT_EQ(dev->CreateCubeTexture(32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube,
                                              nullptr),
                       D3D_OK);
             IDirect3DSurface9* face = nullptr;
             // The last face rather than the first, so a face mistaken for number 0 has a chance
             // to show.
             ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &face), D3D_OK);
             renderIntoReleased(dev, face);
             EXPECT_EQ(cube->Release(), 0u);
         },
         drawnIntoTheTarget,
         backBufferOf},
        {"a render-target surface",
         [&](IDirect3DDevice9* dev) {
             IDirect3DSurface9* surface = nullptr;
             ASSERT_EQ(dev->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface, nullptr),
                       D3D_OK);
             renderIntoReleased(dev, surface);
         },
         drawnIntoTheTarget,
         backBufferOf},
        {"a depth-stencil surface",
         [&](IDirect3DDevice9* dev) {
             IDirect3DSurface9* depth = nullptr;
             // Kept because setting another surface drops the device's bind to its own, which
             // `unbind` has to put back.
             ASSERT_EQ(dev->GetDepthStencilSurface(&autoDepth), D3D_OK);
             ASSERT_EQ(dev->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
                       D3D_OK);
             dev->SetDepthStencilSurface(depth);
             EXPECT_EQ(depth->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             // Draws the square without depth first, then clears depth alone and draws again with
             // the test on. The red one at 0.6 is rejected by the stored 0.3 only if the released
             // surface still works; otherwise it would cover the square.
             DrawSquare(dev, kDrawn);
             dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
             dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
             dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
             FillRect(dev, 0, 0, 8, 8, kDrawn, 0.3f);
             FillRect(dev, 0, 0, 8, 8, 0xFFFF0000, 0.6f);  // farther: rejected
             ExpectSquare(dev, kDrawn, 64);
         },
         [&](IDirect3DDevice9* dev) {
             // The device takes its own reference before the saved one goes.
             dev->SetDepthStencilSurface(autoDepth);
             autoDepth->Release();
         }},
        {"a texture on stage 0",
         [&](IDirect3DDevice9* dev) {
             IDirect3DTexture9* texture = MakeTexture(dev, 1, 1, {kDrawn});
             dev->SetTexture(0, texture);
             EXPECT_EQ(texture->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             // The vertices are white, so the expected green can come from the texture alone.
             DrawSquare(dev, 0xFFFFFFFF, D3DTA_TEXTURE);
             ExpectSquare(dev, kDrawn, 64);
         },
         [](IDirect3DDevice9* dev) { dev->SetTexture(0, nullptr); }},
        {"a texture a recorded state block sets",
         [&](IDirect3DDevice9* dev) {
             IDirect3DTexture9* texture = MakeTexture(dev, 1, 1, {kDrawn});
             IDirect3DStateBlock9* block = nullptr;
             // While recording, SetTexture goes into the block and not to the device, so after the
             // texture's Release the block is its one holder. Apply then binds it, and releasing
             // the block leaves the device as the last holder.
             dev->BeginStateBlock();
             dev->SetTexture(0, texture);
             ASSERT_EQ(dev->EndStateBlock(&block), D3D_OK);
             EXPECT_EQ(texture->Release(), 0u);
             block->Apply();
             EXPECT_EQ(block->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             DrawSquare(dev, 0xFFFFFFFF, D3DTA_TEXTURE);
             ExpectSquare(dev, kDrawn, 64);
         },
         [](IDirect3DDevice9* dev) { dev->SetTexture(0, nullptr); }},
        {"vertex and index buffers",
         [&](IDirect3DDevice9* dev) {
             const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0, 1, kDrawn},
                                           {7.5f, -0.5f, 0, 1, kDrawn},
                                           {-0.5f, 7.5f, 0, 1, kDrawn},
                                           {7.5f, 7.5f, 0, 1, kDrawn}};
             // Two triangles over the corners in strip order; the second, 2, 1, 3, keeps the
             // winding of the first.
             const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
             IDirect3DVertexBuffer9* vertices = nullptr;
             IDirect3DIndexBuffer9* triangles = nullptr;
             ASSERT_EQ(dev->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_MANAGED, &vertices,
                                               nullptr),
                       D3D_OK);
             ASSERT_EQ(dev->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                              &triangles, nullptr),
                       D3D_OK);
             void* data = nullptr;
             vertices->Lock(0, 0, &data, 0);
             std::memcpy(data, quad, sizeof quad);
             vertices->Unlock();
             triangles->Lock(0, 0, &data, 0);
             std::memcpy(data, indices, sizeof indices);
             triangles->Unlock();
             dev->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
             dev->SetIndices(triangles);
             // Both counts reach 0 after the binds, so the draw relies on what the device holds.
             EXPECT_EQ(vertices->Release(), 0u);
             EXPECT_EQ(triangles->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             // The states of DrawSquare, but the vertices come from the bound buffers, which are
             // what is being tested.
             StageTakes(dev, D3DTA_DIFFUSE);
             dev->SetRenderState(D3DRS_ZENABLE, FALSE);
             dev->SetRenderState(D3DRS_LIGHTING, FALSE);
             dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
             dev->SetFVF(kScreenFvf);
             ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
             ExpectSquare(dev, kDrawn, 64);
         },
         [](IDirect3DDevice9* dev) {
             dev->SetStreamSource(0, nullptr, 0, 0);
             dev->SetIndices(nullptr);
         }},
        {"vertex and pixel shaders",
         [&](IDirect3DDevice9* dev) {
             // Both shaders pass their input through, so the vertices below are given in clip
             // space and their colour reaches the target unchanged.
             ID3DXBuffer* vsCode = Assembled("vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1\n");
             ID3DXBuffer* psCode = Assembled("ps_1_1\nmov r0, v0\n");
             ASSERT_TRUE(vsCode != nullptr && psCode != nullptr);
             IDirect3DVertexShader9* vs = nullptr;
             IDirect3DPixelShader9* ps = nullptr;
             ASSERT_EQ(dev->CreateVertexShader(static_cast<const DWORD*>(vsCode->GetBufferPointer()), &vs), D3D_OK);
             ASSERT_EQ(dev->CreatePixelShader(static_cast<const DWORD*>(psCode->GetBufferPointer()), &ps), D3D_OK);
             vsCode->Release();
             psCode->Release();
             dev->SetVertexShader(vs);
             dev->SetPixelShader(ps);
             EXPECT_EQ(vs->Release(), 0u);
             EXPECT_EQ(ps->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             dev->SetRenderState(D3DRS_ZENABLE, FALSE);
             // Makes the result independent of the order of the quad's corners.
             dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
             // Clip space: the left quarter of the target, every row.
             struct V {
                 float x, y, z;
                 D3DCOLOR c;
             };
             // x from -1 to -0.5 covers columns 0 to 15 of 64, so ExpectSquare's inside point (4,
             // 4) is drawn and (20, 20) is not, although the shape is a strip and no 8 x 8 square.
             const V quad[4] = {{-1, 1, 0.5f, kDrawn}, {-0.5f, 1, 0.5f, kDrawn}, {-1, -1, 0.5f, kDrawn},
                                {-0.5f, -1, 0.5f, kDrawn}};
             dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
             dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
             ExpectSquare(dev, kDrawn, 64);
         },
         [](IDirect3DDevice9* dev) {
             dev->SetVertexShader(nullptr);
             dev->SetPixelShader(nullptr);
         }},
        {"a vertex declaration",
         [&](IDirect3DDevice9* dev) {
             // Describes the layout of ScreenVertex: four floats of already transformed position,
             // then the colour at byte 16.
             const D3DVERTEXELEMENT9 elements[] = {
                 {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
                 {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END()};
             IDirect3DVertexDeclaration9* declaration = nullptr;
             ASSERT_EQ(dev->CreateVertexDeclaration(elements, &declaration), D3D_OK);
             dev->SetVertexDeclaration(declaration);
             EXPECT_EQ(declaration->Release(), 0u);
         },
         [&](IDirect3DDevice9* dev) {
             // DrawSquare is not used here, nor is SetFVF: setting a vertex format replaces the
             // declaration, which is how `unbind` removes it.
             StageTakes(dev, D3DTA_DIFFUSE);
             dev->SetRenderState(D3DRS_ZENABLE, FALSE);
             dev->SetRenderState(D3DRS_LIGHTING, FALSE);
             dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
             const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0, 1, kDrawn},
                                           {7.5f, -0.5f, 0, 1, kDrawn},
                                           {-0.5f, 7.5f, 0, 1, kDrawn},
                                           {7.5f, 7.5f, 0, 1, kDrawn}};
             dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
             ExpectSquare(dev, kDrawn, 64);
         },
         [](IDirect3DDevice9* dev) { dev->SetFVF(kScreenFvf); }},
    };
    // Runs every kind twice, each time on a new device: once the bind is replaced while the device
    // lives on, and once it ends with the device.
    for (const Kind& kind : kinds) {
        for (const bool deviceGoes : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (deviceGoes ? ", then the device's last Release" : ", then unbound"));
            IDirect3DDevice9* dev = MakeDevice(&window);
            ASSERT_NE(dev, nullptr);
            kind.bindAndRelease(dev);
            kind.drawWith(dev);
            if (deviceGoes) {
                // `unbind` does not run on this path, so the saved depth surface has to be given
                // back here, before the device goes.
                if (autoDepth != nullptr) autoDepth->Release();
            } else {
                kind.unbind(dev);
                // What the device draws with now is its own again.
                DrawSquare(dev, 0xFF0000FF);
                ExpectSquare(dev, 0xFF0000FF, 64);
            }
            // The reference is gone by now on either path; left set, the pointer would be released
            // a second time in a later round.
            autoDepth = nullptr;
            // A count of 0 shows that nothing created in the round still holds a reference to the
            // device.
            EXPECT_EQ(dev->Release(), 0u);
        }
    }
}

// Images freed while the device's framebuffer holds them leave nothing of them
// behind: the next image GL makes, which may get a freed image's name, is
// drawn into and tested against as any other.
TEST_F(D3d9LifetimeTest, AnImageFreedWhileAttachedIsNotTakenForTheNextOneMade) {
    // The device's own target and depth surface, held through the test so that each round can put
    // them back.
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    IDirect3DSurface9* autoDepth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&autoDepth), D3D_OK);

    // Render-target textures, one after the other; the device draws into the
    // first, goes back to its own target and lets it go.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first render-target texture" : "the one made after it");
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                        nullptr),
                  D3D_OK);
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
        ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
        DrawSquare(device, kDrawn);
        ExpectSquare(device, kDrawn, 32);
        // Replaced before the two releases below, so the texture is freed there, after it has been
        // drawn into and while no longer the current target. The next round then creates one of
        // the same size and format.
        device->SetRenderTarget(0, back);
        level->Release();
        texture->Release();
    }

    // Depth-stencil surfaces, the same way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first depth-stencil surface" : "the one made after it");
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
                  D3D_OK);
        device->SetDepthStencilSurface(depth);
        // Leaves the background and the square on the colour target; the depth surface is cleared
        // and used from the lines after it.
        DrawSquare(device, kDrawn);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        // The same order as for the depth test above: near first, then far. A new surface that was
        // taken for the freed one would not hold 0.3 here, and the red could get through.
        FillRect(device, 0, 0, 8, 8, kDrawn, 0.3f);
        FillRect(device, 0, 0, 8, 8, 0xFFFF0000, 0.6f);  // farther: rejected
        ExpectSquare(device, kDrawn, 64);
        device->SetDepthStencilSurface(autoDepth);
        depth->Release();
    }
    // The device has both bound again, so these two references are no longer needed.
    autoDepth->Release();
    back->Release();
}

}  // namespace
