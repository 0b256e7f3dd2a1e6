// The D3DX texture functions on device textures: creation, mip filtering,
// format conversion with DXT, normal maps, and DDS files saved and loaded.
#include "platform/d3d9/d3dx9.h"

#include "platform/d3d9/DdsFile.h"
#include "tests/support/TempDir.h"

#include "tests/platform/d3d9/D3d9TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Exercises the D3DX texture functions on a real device, whose creation in SetUp must succeed
// before a test body runs. Most tests build small textures whose pixels follow a simple formula,
// push them through one D3DX call or a chain of them, and compare the result with values worked
// out from the same formula. Pixels go in through Write and come back through Read as packed
// 32-bit ARGB values. The file tests go through the temporary directory, and DDS output is also
// parsed with the dds reader, so that the bytes on disk are checked apart from the D3DX loader.
class D3DXTexture : public d3d9test::OwnDeviceTest {
protected:
    d3d9test::TestWindow window{8, 8};
    TempDir dir;

    void SetUp() override {
        ASSERT_TRUE(MakeOwnDevice(&window, 8, 8, D3DFMT_X8R8G8B8));
    }

    // Returns one level as Width x Height values with no padding between rows. It copies four
    // bytes a pixel, so it fits 32-bit formats only; compressed textures are first converted to
    // A8R8G8B8. The lock is checked with EXPECT because gtest's ASSERT macros need a function
    // returning void.
    static std::vector<std::uint32_t> Read(IDirect3DTexture9* texture, UINT level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        std::vector<std::uint32_t> pixels(desc.Width * desc.Height);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Copied row by row because Pitch, the distance between rows in bytes, may be larger than
        // Width * 4.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<const char*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        texture->UnlockRect(level);
        return pixels;
    }

    // The counterpart of Read: the vector must hold at least Width * Height values, top row first.
    // A failed ASSERT here leaves only this helper, not the test that called it.
    static void Write(IDirect3DTexture9* texture, UINT level, const std::vector<std::uint32_t>& pixels) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &pixels[y * desc.Width], desc.Width * 4);
        texture->UnlockRect(level);
    }

    // Opaque grey; v must lie in 0..255, or its bits would spill into the next channel.
    static std::uint32_t Grey(int v) { return 0xFF000000u | v << 16 | v << 8 | v; }
};

TEST_F(D3DXTexture, CreateTextureMakesAFullChainAndFilterTextureBoxesIt) {
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain: 4x4, 2x2 and 1x1, hence three levels.
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    Write(texture, 0, {Grey(0), Grey(40), Grey(100), Grey(104), Grey(80), Grey(120), Grey(96), Grey(100),
                       Grey(200), Grey(200), Grey(10), Grey(30), Grey(200), Grey(204), Grey(50), Grey(70)});
    // Each lower texel is the mean of a 2x2 block above it: the top left one is (0 + 40 + 80 +
    // 120) / 4 = 60. The last level averages 60, 100, 201 and 40 to 100.25, stored as 100.
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_FILTER_BOX), D3D_OK);
    EXPECT_EQ(Read(texture, 1), (std::vector<std::uint32_t>{Grey(60), Grey(100), Grey(201), Grey(40)}));
    EXPECT_EQ(Read(texture, 2), (std::vector<std::uint32_t>{Grey(100)}));
    texture->Release();
}

TEST_F(D3DXTexture, LoadSurfaceFromSurfaceCompressesToDxtAndBack) {
    IDirect3DTexture9* plain = nullptr;
    IDirect3DTexture9* dxt = nullptr;
    IDirect3DTexture9* back = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &dxt), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &back), D3D_OK);
    std::vector<std::uint32_t> pixels(64);
    // Colour depends on the column alone: column 5 gives 0xFFA05040. Alpha changes between columns
    // 3 and 4, on a block border, so each 4x4 block has a single alpha. Red and green rise in even
    // steps, which suits a DXT block's two end colours and the two between them.
    for (int i = 0; i < 64; ++i) pixels[i] = (i % 8 < 4 ? 0x80u : 0xFFu) << 24 | (i % 8) * 32 << 16 | (i % 8) * 16 << 8 | 0x40;
    Write(plain, 0, pixels);
    IDirect3DSurface9 *a = nullptr, *b = nullptr, *c = nullptr;
    plain->GetSurfaceLevel(0, &a);
    dxt->GetSurfaceLevel(0, &b);
    back->GetSurfaceLevel(0, &c);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(b, nullptr, nullptr, a, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(c, nullptr, nullptr, b, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    // DXT is lossy, so each channel may differ by up to 16, half the red step between columns.
    std::vector<std::uint32_t> result = Read(back, 0);
    for (int i = 0; i < 64; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>(result[i] >> shift & 0xFF), static_cast<int>(pixels[i] >> shift & 0xFF), 16) << i;
    // GetSurfaceLevel hands out counted references, so the surfaces need a Release of their own
    // besides the textures.
    a->Release();
    b->Release();
    c->Release();
    back->Release();
    dxt->Release();
    plain->Release();
}

TEST_F(D3DXTexture, NormalMapOfARampOnTheDevice) {
    IDirect3DTexture9* heights = nullptr;
    IDirect3DTexture9* normals = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &heights), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &normals), D3D_OK);
    std::vector<std::uint32_t> ramp(16);
    // Red holds the height and rises by 64 a column: 0, 64, 128, 192.
    for (int i = 0; i < 16; ++i) ramp[i] = 0xFF000000u | (i % 4) * 64 << 16;
    Write(heights, 0, ramp);
    // Texel 5 is column 1, row 1, with heights 0 and 128 on either side. The slope is 128 / 255 /
    // 2 times the amplitude 2, about 0.502. Normalising (-0.502, 0, 1) and mapping -1..1 to 0..255
    // gives the colour below.
    ASSERT_EQ(D3DXComputeNormalMap(normals, heights, nullptr, 0, D3DX_CHANNEL_RED, 2.0f), D3D_OK);
    // Inner pixels: normal (-0.4488, 0, 0.8936) as colour (70, 128, 241).
    EXPECT_EQ(Read(normals, 0)[5], 0xFF4680F1u);
    heights->Release();
    normals->Release();
}

TEST_F(D3DXTexture, SavedDdsLoadsBackWithAFullChain) {
    // A DXT5 texture of one level, saved, reloaded with a full chain, saved again.
    IDirect3DTexture9* source = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &source), D3D_OK);
    std::vector<std::uint32_t> pixels(32);
    for (int i = 0; i < 32; ++i) pixels[i] = 0xFF000000u | (i % 8) * 32 << 16 | 0x2040;
    Write(source, 0, pixels);
    IDirect3DTexture9* compressed = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, 8, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &compressed), D3D_OK);
    IDirect3DSurface9 *from = nullptr, *to = nullptr;
    source->GetSurfaceLevel(0, &from);
    compressed->GetSurfaceLevel(0, &to);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0), D3D_OK);
    from->Release();
    to->Release();

    std::string path = dir.File("texture.dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, compressed, nullptr), D3D_OK);
    IDirect3DTexture9* loaded = nullptr;
    D3DXIMAGE_INFO info{};
    // The defaults take size and format from the file but ask for a full mip chain. The info
    // describes the file, so it reports one level while the texture has four: 8x4, 4x2, 2x1 and
    // 1x1.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                           D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0, &info, nullptr, &loaded),
              D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_DXT5);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    EXPECT_EQ(loaded->GetLevelCount(), 4u);
    // This overwrites the first file, so the blocks to compare with are read from the compressed
    // texture further down.
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, loaded, nullptr), D3D_OK);

    dds::Image image;
    std::string error;
    ASSERT_TRUE(dds::ReadFile(path.c_str(), image, error)) << error;
    EXPECT_EQ(image.format, static_cast<std::uint32_t>(D3DFMT_DXT5));
    EXPECT_EQ(image.levels, 4u);
    // The top level went through unchanged: the same blocks as the first save.
    IDirect3DSurface9* top = nullptr;
    compressed->GetSurfaceLevel(0, &top);
    std::vector<std::uint8_t> blocks(image.surfaces[0].size());
    // The second argument is the bytes in a row of blocks: 8 texels make two DXT5 blocks of 16
    // bytes. At 4 texels high, the level is just that one row.
    ASSERT_EQ(top->WjReadBits(blocks.data(), 2 * 16), D3D_OK);
    top->Release();
    EXPECT_EQ(blocks, image.surfaces[0]);
    loaded->Release();
    compressed->Release();
    source->Release();
}

TEST_F(D3DXTexture, CubeTexturesSaveEveryFace) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
        // Red names the face and blue the texel, so a swapped face or row shows up: face 3, texel
        // 1 is 0xFF78003C.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] =
                    0xFF000000u | face * 40 << 16 | (y * 2 + x) * 60;
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    std::string path = dir.File("cube.dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, cube, nullptr), D3D_OK);
    dds::Image image;
    std::string error;
    ASSERT_TRUE(dds::ReadFile(path.c_str(), image, error)) << error;
    EXPECT_TRUE(image.cube);
    // One level per face gives six surfaces, which lets the loop below index them by face.
    ASSERT_EQ(image.surfaces.size(), 6u);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 4; ++i) {
            std::uint32_t texel;
            // The surface is an array of bytes, so the texel is copied out rather than read
            // through a cast pointer.
            std::memcpy(&texel, &image.surfaces[face][i * 4], 4);
            EXPECT_EQ(texel, 0xFF000000u | face * 40 << 16 | i * 60) << face << " " << i;
        }
    // The same cube is refused as a BMP.
    EXPECT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_BMP, cube, nullptr), D3DERR_INVALIDCALL);
    cube->Release();
}

TEST_F(D3DXTexture, TgaFilesLoadWithTheirAlpha) {
    const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28,
                                 1, 2, 3, 4, 5, 6, 7, 8};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    ASSERT_TRUE(dir.Write("small.tga", std::string(reinterpret_cast<const char*>(tga), sizeof tga)));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExA(device, dir.File("small.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &texture),
              D3D_OK);
    // The pixel bytes 1, 2, 3, 4 are blue, green, red and alpha, giving 0x04030201; a loader that
    // dropped alpha would lose the 04.
    EXPECT_EQ(Read(texture, 0), (std::vector<std::uint32_t>{0x04030201u, 0x08070605u}));
    texture->Release();
    // The pointer still holds the released texture's address, so the null check at the end proves
    // that a failed load clears it.
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, dir.File("none.tga").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
