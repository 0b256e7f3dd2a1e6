#include "platform/d3d9/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace glcontext {
namespace {

EGLDisplay g_display = EGL_NO_DISPLAY;
EGLContext g_context = EGL_NO_CONTEXT;
std::string g_error;
std::string g_renderer;

bool HasDisplayEnvironment() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool Fail(const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    g_error = text;
    return false;
}

bool Create() {
    if (!HasDisplayEnvironment()) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) return Fail("eglGetPlatformDisplayEXT is missing");
        g_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    } else {
        g_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    if (g_display == EGL_NO_DISPLAY) return Fail("no EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(g_display, &major, &minor)) return Fail("eglInitialize failed");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("eglBindAPI(OpenGL) failed");

    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 4,
        EGL_CONTEXT_MINOR_VERSION, 5,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    // No config: the context draws only into framebuffer objects.
    g_context = eglCreateContext(g_display, static_cast<EGLConfig>(nullptr), EGL_NO_CONTEXT, attributes);
    if (g_context == EGL_NO_CONTEXT) return Fail("eglCreateContext(OpenGL 4.5 compatibility) failed");
    if (!eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_context)) {
        eglDestroyContext(g_display, g_context);
        g_context = EGL_NO_CONTEXT;
        return Fail("eglMakeCurrent without a surface failed");
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    g_renderer = renderer != nullptr ? renderer : "";
    // A software renderer allocates its frame's working memory (transformed
    // vertices, binned triangles: hundreds of megabytes for a large mesh) and
    // frees it again every frame. With the C library's adaptive thresholds
    // the freed top of the heap went back to the system and every page of it
    // was faulted in again the next frame, often more than drawing cost.
    // Fixed thresholds keep that memory mapped between frames.
    if (g_renderer.find("llvmpipe") != std::string::npos || g_renderer.find("softpipe") != std::string::npos) {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    return true;
}

}  // namespace

bool MakeCurrent() {
    if (g_context == EGL_NO_CONTEXT) {
        g_error.clear();
        return Create();
    }
    if (eglGetCurrentContext() == g_context) return true;
    return eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_context) ? true : Fail("eglMakeCurrent failed");
}

const char* LastError() { return g_error.c_str(); }

const char* RendererName() { return g_renderer.c_str(); }

}  // namespace glcontext
