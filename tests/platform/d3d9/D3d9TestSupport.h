// Shared fixture of the Direct3D stand-in tests: a window that captures the
// frames it is given, a device drawing into it, pixel read-back, and the
// check that no GL error was left behind by a test.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "tests/support/CaptureWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace d3d9test {

// The capture window shared with the driver tests.
using TestWindow = wjtest::CaptureWindow;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct ScreenTexVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Windowed parameters of a device drawing into the window, its back buffer
// A8R8G8B8 at the window's size, with a depth surface of the format unless
// D3DFMT_UNKNOWN.
D3DPRESENT_PARAMETERS PresentParameters(win32::IWindowHandle* window, D3DFORMAT depth = D3DFMT_D24S8);

class D3d9Test : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    IDirect3DDevice9* MakeDevice(TestWindow* window, D3DFORMAT depth = D3DFMT_D24S8);
    // The current render target read back as 0xAARRGGBB values.
    std::vector<std::uint32_t> ReadTarget(IDirect3DDevice9* device, int* width = nullptr, int* height = nullptr);
    std::uint32_t PixelAt(IDirect3DDevice9* device, int x, int y);
    // A pre-transformed quad from (x0, y0) to (x1, y1) in one colour.
    void FillRect(IDirect3DDevice9* device, float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.0f);
    // A managed A8R8G8B8 texture filled with the given 0xAARRGGBB texels.
    IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, int width, int height,
                                   const std::vector<std::uint32_t>& texels);

    IDirect3D9* d3d = nullptr;
    TestWindow window{64, 64};
    IDirect3DDevice9* device = nullptr;
};

// The base of fixtures that make a device of their own size and back-buffer
// format (no depth buffer): after the test it releases device and Direct3D
// object and checks that no GL error was counted.
class OwnDeviceTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Makes d3d and a windowed device of width x height drawing into the
    // window; false, with a test failure, when either cannot be made.
    bool MakeOwnDevice(win32::IWindowHandle* window, UINT width, UINT height, D3DFORMAT backBuffer);

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// |a - b| <= tolerance for every channel of two 0xAARRGGBB values.
::testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance,
                                      bool withAlpha = true);

}  // namespace d3d9test
