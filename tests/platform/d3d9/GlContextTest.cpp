// Proves the machine can run the drawing tests: a context on the shared EGL
// display, a clear into a framebuffer, and the pixel read back; and that a
// device is made whatever the window system's state.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/d3d9/GlContext.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/d3d9/d3d9.h"
#include "tests/platform/d3d9/D3d9TestSupport.h"
#include "tests/support/CaptureWindow.h"

// This program's own eglGetCurrentContext and eglMakeCurrent, which the layer
// reaches in place of EGL's: each counts the call and hands it on.
namespace {
std::atomic<int> g_eglContextCalls{0};

template <class Fn>
Fn RealEgl(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" EGLContext eglGetCurrentContext(void) {
    static const auto real = RealEgl<EGLContext (*)(void)>("eglGetCurrentContext");
    ++g_eglContextCalls;
    return real();
}

extern "C" EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context) {
    static const auto real = RealEgl<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent");
    ++g_eglContextCalls;
    return real(display, draw, read, context);
}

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

namespace {

class D3d9ContextTest : public d3d9test::D3d9Test {
protected:
    // Sixteen green-and-red strips drawn in one scene; the count of EGL
    // context calls made between BeginScene and EndScene.
    int DrawStripsInOneScene() {
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        g_eglContextCalls = 0;
        for (int k = 0; k < 16; ++k)
            FillRect(device, static_cast<float>(k * 4), 0, static_cast<float>(k * 4 + 4), 32, StripColour(k));
        EXPECT_EQ(device->EndScene(), D3D_OK);
        const int calls = g_eglContextCalls.load();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return calls;
    }
    static std::uint32_t StripColour(int k) { return 0xFF00FF00u | static_cast<std::uint32_t>(k * 16) << 16; }
    void ExpectStrips() {
        for (int k = 0; k < 16; ++k) EXPECT_EQ(PixelAt(device, k * 4 + 2, 16), StripColour(k)) << "strip " << k;
        EXPECT_EQ(PixelAt(device, 32, 48), 0xFF000080u);
    }
};

}  // namespace

// Inside a scene a device's draws ask EGL nothing: each such call costs a
// system call in the GL dispatch library (its fork check), which on some
// machines made a small draw cost twice what it does in bare GL.
TEST_F(D3d9ContextTest, DrawsInsideASceneAskEglNothingAndLand) {
    EXPECT_EQ(DrawStripsInOneScene(), 0);
    ExpectStrips();
}

// Between scenes the program may make a context of its own current (a
// second copy of the layer, a benchmark's bare rounds); the next scene still
// draws into the device's own target, and that context is left unharmed.
// A Reset inside a scene ends the scene: a context made current after it is
// the program's as much as one made current after EndScene.
TEST_F(D3d9ContextTest, AContextMadeCurrentAfterTheSceneEndsDoesNotTakeTheLayersWork) {
    const struct {
        const char* what;
        std::function<void()> endScene;
    } ends[] = {
        {"EndScene",
         [&] {
             DrawStripsInOneScene();
             ExpectStrips();
         }},
        {"Reset inside a scene",
         [&] {
             ASSERT_EQ(device->BeginScene(), D3D_OK);
             D3DPRESENT_PARAMETERS pp = d3d9test::PresentParameters(&window);
             ASSERT_EQ(device->Reset(&pp), D3D_OK);
         }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        end.endScene();

        const EGLDisplay display = eglGetCurrentDisplay();
        ASSERT_NE(display, EGL_NO_DISPLAY);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        const EGLContext own = eglCreateContext(display, static_cast<EGLConfig>(nullptr), EGL_NO_CONTEXT, attributes);
        ASSERT_NE(own, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, own));
        GLuint ownTexture = 0;
        glGenTextures(1, &ownTexture);
        glBindTexture(GL_TEXTURE_2D, ownTexture);

        DrawStripsInOneScene();
        ExpectStrips();

        ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, own));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(glIsTexture(ownTexture));
        glDeleteTextures(1, &ownTexture);
        eglDestroyContext(display, own);
        ASSERT_TRUE(glcontext::MakeCurrent());
    }
}
