#include "platform/d3d9/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace glcontext {
namespace {

EGLDisplay g_display = EGL_NO_DISPLAY;
EGLContext g_context = EGL_NO_CONTEXT;
std::string g_error;
std::string g_renderer;
const char* g_platform = "";
// Whether the calling thread is inside a scene it began with the context
// current. Every device call asks for the context, every draw included, and
// the GL dispatch library answers each EGL call, eglGetCurrentContext too,
// only after a system call (its check for a fork): where system calls are
// dear that was most of what a small draw cost. Inside a scene nothing but
// this layer draws on the thread, so the check made when the scene began
// holds until it ends. Outside scenes EGL is asked every time: a program may
// make another context current between frames (a second copy of this layer
// in a loaded driver has a context of its own).
thread_local bool t_inScene = false;
// Every failure text already written to the log: a failing step is logged
// once, however often a device is asked for again.
std::string g_logged;

// The context goes with this copy of the layer (at the program's end, or
// when a driver holding a copy of its own is unloaded), and with it the
// renderer's worker threads, which would otherwise outlive the code that
// made them. The display is shared with any other copy and stays.
struct SContextTeardown {
    ~SContextTeardown() {
        if (g_context == EGL_NO_CONTEXT) return;
        if (eglGetCurrentContext() == g_context)
            eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(g_display, g_context);
        g_context = EGL_NO_CONTEXT;
    }
} g_teardown;

const char* EglErrorName(EGLint error) {
    switch (error) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
        default: return "unknown EGL error";
    }
}

// Records the failed step with the EGL error it left, and logs it the first
// time it happens.
bool Fail(const char* step, const char* platform) {
    const EGLint error = eglGetError();
    char text[200];
    std::snprintf(text, sizeof text, "%s failed on the %s platform (EGL error 0x%04X %s)", step, platform,
                  static_cast<unsigned>(error), EglErrorName(error));
    g_error = text;
    const std::string line = g_error + "\n";
    if (g_logged.find(line) == std::string::npos) {
        g_logged += line;
        std::fprintf(stderr, "Direct3D stand-in: %s\n", text);
    }
    return false;
}

bool HasClientExtension(const char* clientExtensions, const char* name) {
    if (clientExtensions == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(clientExtensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == clientExtensions || at[-1] == ' ';
        if (startsWord && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

// The display of the first EGL device (a GPU's render node, or Mesa's
// software device when there is none).
EGLDisplay FirstDeviceDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (queryDevices == nullptr) return EGL_NO_DISPLAY;
    EGLDeviceEXT device = EGL_NO_DEVICE_EXT;
    EGLint count = 0;
    if (!queryDevices(1, &device, &count) || count < 1) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
}

// Initialises the display, then makes the OpenGL 4.5 compatibility context
// current on it with no surface. False (recorded and logged) at the first
// step that fails.
bool CreateOn(EGLDisplay display, const char* platform) {
    if (display == EGL_NO_DISPLAY) return Fail("eglGetPlatformDisplay", platform);
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return Fail("eglInitialize", platform);
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("eglBindAPI(OpenGL)", platform);
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 4,
        EGL_CONTEXT_MINOR_VERSION, 5,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE,
    };
    // No config: the context draws only into framebuffer objects.
    EGLContext context = eglCreateContext(display, static_cast<EGLConfig>(nullptr), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return Fail("eglCreateContext(OpenGL 4.5 compatibility)", platform);
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Fail("eglMakeCurrent", platform);
        eglDestroyContext(display, context);
        return false;
    }
    g_display = display;
    g_context = context;
    g_platform = platform;
    return true;
}

// The context is made on a platform that needs no window system: the layer
// never draws to a window surface (Present hands frames to the window), and
// the window system's EGL platform opens and closes several connections to
// the display server while it initialises. A virtual X server resets when its
// last client leaves and drops a connection made during that reset, so a
// process that was the server's only client failed now and then with
// EGL_BAD_ALLOC. Mesa's surfaceless platform (a GPU's render node, or the
// software renderer) comes first, then the EGL device platform; the window
// system's display only when neither exists.
bool Create() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const bool surfaceless = getPlatformDisplay != nullptr &&
                             HasClientExtension(clientExtensions, "EGL_MESA_platform_surfaceless");
    const bool device = getPlatformDisplay != nullptr &&
                        HasClientExtension(clientExtensions, "EGL_EXT_platform_device") &&
                        HasClientExtension(clientExtensions, "EGL_EXT_device_enumeration");
    bool made = false;
    if (surfaceless)
        made = CreateOn(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), "surfaceless");
    if (!made && device) made = CreateOn(FirstDeviceDisplay(getPlatformDisplay), "EGL device");
    if (!made && !surfaceless && !device) made = CreateOn(eglGetDisplay(EGL_DEFAULT_DISPLAY), "window system");
    if (!made) return false;

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    g_renderer = renderer != nullptr ? renderer : "";
    std::fprintf(stderr, "Direct3D stand-in: OpenGL context on the %s platform, renderer %s\n", g_platform,
                 g_renderer.c_str());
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
    if (t_inScene) return true;
    if (g_context == EGL_NO_CONTEXT) {
        g_error.clear();
        if (!Create()) return false;
        // A child made by fork has no current context, whatever the parent
        // was doing when it forked.
        pthread_atfork(nullptr, nullptr, [] { t_inScene = false; });
        return true;
    }
    if (eglGetCurrentContext() == g_context) return true;
    return eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_context) ? true
                                                                                : Fail("eglMakeCurrent", g_platform);
}

void EnterScene() {
    t_inScene = false;
    t_inScene = MakeCurrent();
}

void LeaveScene() { t_inScene = false; }

const char* LastError() { return g_error.c_str(); }

const char* RendererName() { return g_renderer.c_str(); }

}  // namespace glcontext
