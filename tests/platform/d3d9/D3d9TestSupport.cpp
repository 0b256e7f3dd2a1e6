/*
 * Brings up the Direct3D objects the tests draw with, reads their pixels back and takes them down
 * again. A fixture first makes the Direct3D object, then a device on its window. The drawing
 * helpers go through whichever device they are handed, and every pixel comparison rests on a copy
 * of render target 0 in system memory. Both teardowns release the device before the Direct3D
 * object and only then look at the GL error count, so errors raised while releasing are charged to
 * the test too.
 */
#include "D3d9TestSupport.h"

#include "platform/d3d9/GlContext.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace d3d9test {
namespace {

// GL drivers of desktop GPUs give a deleted object's name to the next object
// made; Mesa does so only when its option asks, read when the context is made.
// Asked for here, before the first test makes it, so that the layer is tested
// as it runs there.
[[maybe_unused]] const bool g_namesReused = setenv("force_gl_names_reuse", "true", 1) == 0;

}  // namespace

void D3d9Test::SetUp() {
    // Drops errors counted before this test, so that the count in TearDown is this test's own.
    wjd3d::TakeGlErrorCount();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr) << "no OpenGL context: " << glcontext::LastError();
    device = MakeDevice(&window);
    ASSERT_NE(device, nullptr);
}

void D3d9Test::TearDown() {
    // The pointers may still be null: GoogleTest runs TearDown even after an assertion in SetUp
    // has failed.
    if (device != nullptr) device->Release();
    if (d3d != nullptr) d3d->Release();
    EXPECT_EQ(wjd3d::TakeGlErrorCount(), 0u) << "GL errors during the test";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void OwnDeviceTest::TearDown() {
    if (device != nullptr) device->Release();
    if (d3d != nullptr) d3d->Release();
    EXPECT_EQ(wjd3d::TakeGlErrorCount(), 0u);
}

bool OwnDeviceTest::MakeOwnDevice(win32::IWindowHandle* window, UINT width, UINT height, D3DFORMAT backBuffer) {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(d3d, nullptr) << "no OpenGL context: " << glcontext::LastError();
    // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned, so
    // the null case returns by hand.
    if (d3d == nullptr) return false;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = backBuffer;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = 1;
    const HRESULT hr =
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    EXPECT_EQ(hr, D3D_OK) << "last OpenGL context failure: " << glcontext::LastError();
    return hr == D3D_OK;
}

D3DPRESENT_PARAMETERS PresentParameters(win32::IWindowHandle* window, D3DFORMAT depth) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    // D3DFMT_UNKNOWN turns the automatic depth surface off.
    pp.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depth;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

IDirect3DDevice9* D3d9Test::MakeDevice(TestWindow* target, D3DFORMAT depth) {
    D3DPRESENT_PARAMETERS pp = PresentParameters(target, depth);
    // Stays null when creation fails, which is what SetUp checks for.
    IDirect3DDevice9* created = nullptr;
    const HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, target, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &created);
    EXPECT_EQ(hr, D3D_OK) << "last OpenGL context failure: " << glcontext::LastError();
    return created;
}

std::vector<std::uint32_t> D3d9Test::ReadTarget(IDirect3DDevice9* dev, int* width, int* height) {
    std::vector<std::uint32_t> pixels;
    IDirect3DSurface9* target = nullptr;
    // Without a target the result is empty, and PixelAt then throws from at().
    if (dev->GetRenderTarget(0, &target) != D3D_OK) return pixels;
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies only into a system-memory surface of the target's own size and
    // format.
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
    // Rows are copied one by one because Pitch may be larger than the row. Four bytes are taken
    // per pixel, so the target must have a 32-bit format.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[y * desc.Width], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    copy->UnlockRect();
    copy->Release();
    target->Release();
    if (width != nullptr) *width = static_cast<int>(desc.Width);
    if (height != nullptr) *height = static_cast<int>(desc.Height);
    return pixels;
}

std::uint32_t D3d9Test::PixelAt(IDirect3DDevice9* dev, int x, int y) {
    int width = 0;
    const std::vector<std::uint32_t> pixels = ReadTarget(dev, &width);
    // With a width of 64, pixel (4, 4) is element 4 * 64 + 4 = 260. Each call reads the whole
    // target back.
    return pixels.at(static_cast<size_t>(y) * width + x);
}

void D3d9Test::FillRect(IDirect3DDevice9* dev, float x0, float y0, float x1, float y1, D3DCOLOR colour, float z) {
    // Direct3D 9 puts pixel centres at whole coordinates. Moving the edges by half a pixel makes 0
    // to 8 run from -0.5 to 7.5, which covers exactly pixels 0 to 7.
    const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1.0f, colour},
                                  {x1 - 0.5f, y0 - 0.5f, z, 1.0f, colour},
                                  {x0 - 0.5f, y1 - 0.5f, z, 1.0f, colour},
                                  {x1 - 0.5f, y1 - 0.5f, z, 1.0f, colour}};
    dev->SetFVF(kScreenFvf);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

IDirect3DTexture9* D3d9Test::MakeTexture(IDirect3DDevice9* dev, int width, int height,
                                         const std::vector<std::uint32_t>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(dev->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The texels must hold at least width * height values, row after row without padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[static_cast<size_t>(y) * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

::testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance, bool withAlpha) {
    // Blue, green, red, then alpha at shift 24, which a limit of 24 leaves out.
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "0x%08X is not within %d of 0x%08X", actual, tolerance, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace d3d9test
