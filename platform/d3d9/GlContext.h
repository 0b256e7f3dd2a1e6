// The process's one OpenGL context, through EGL. Every device of the Direct3D
// stand-in draws with it into its own framebuffer, so all devices share one GL
// object namespace (a texture made for one view can be drawn in another).
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY in the environment: tests,
// CI) the context lives on Mesa's surfaceless platform with its software
// renderer; with one, on the default EGL display (the GPU of a desktop). The
// context is OpenGL 4.5, compatibility profile, made current with no surface.
#pragma once

namespace glcontext {

// Creates the context on first use and makes it current; false (and
// LastError() tells why) when no context can be had.
bool MakeCurrent();
// Text of the last failure of MakeCurrent, empty when none.
const char* LastError();
// The GL renderer's name ("llvmpipe ..." on Mesa's software renderer); empty
// before a successful MakeCurrent.
const char* RendererName();

}  // namespace glcontext
