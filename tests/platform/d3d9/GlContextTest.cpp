// Proves the machine can run the drawing tests: a context on the shared EGL
// display, a clear into a framebuffer, and the pixel read back; and that a
// device is made whatever the window system's state.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/d3d9/GlContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/d3d9/d3d9.h"
#include "tests/support/CaptureWindow.h"

TEST(GlContext, ClearsAndReadsBackAPixel) {
    ASSERT_TRUE(glcontext::MakeCurrent()) << glcontext::LastError();
    EXPECT_STRNE(glcontext::RendererName(), "");

    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    glClearColor(64.0f / 255.0f, 128.0f / 255.0f, 192.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::uint8_t pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 64);
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[2], 192);
    EXPECT_EQ(pixel[3], 255);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Runs in a process of its own, which has made no context yet: points the
// window system at a server that does not exist, makes a device and exits
// with 0 when it was made (else the reason on stderr and 1).
void MakeDeviceWithTheWindowSystemUnreachable() {
    setenv("DISPLAY", ":32767", 1);
    setenv("XAUTHORITY", "/nonexistent/Xauthority", 1);
    unsetenv("WAYLAND_DISPLAY");
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (d3d == nullptr) {
        std::fprintf(stderr, "no Direct3D: %s\n", glcontext::LastError());
        std::exit(1);
    }
    wjtest::CaptureWindow window(16, 16);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = &window;
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    const HRESULT hr =
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    if (hr != D3D_OK) {
        std::fprintf(stderr, "no device (0x%08X): %s\n", static_cast<unsigned>(hr), glcontext::LastError());
        std::exit(1);
    }
    device->Release();
    d3d->Release();
    std::exit(0);
}

}  // namespace

// The context needs no window system: with DISPLAY naming no server the
// device is still made, and the one log line names the platform and renderer.
TEST(GlContextDeathTest, MakesADeviceWhenTheWindowSystemIsUnreachable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeDeviceWithTheWindowSystemUnreachable(), ::testing::ExitedWithCode(0),
                "Direct3D stand-in: OpenGL context on the (surfaceless|EGL device) platform, renderer [^\n]+\n");
}
