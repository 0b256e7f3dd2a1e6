// The process's one OpenGL context, through EGL. Every device of the Direct3D
// stand-in draws with it into its own framebuffer, so all devices share one GL
// object namespace (a texture made for one view can be drawn in another).
//
// The context lives on a platform that needs no window system, whatever
// DISPLAY says: Mesa's surfaceless platform (a GPU's render node on a desktop,
// the software renderer elsewhere), else the EGL device platform; the window
// system's default display only when neither exists. The chosen platform and
// renderer are logged in one line on stderr; each failed step (eglInitialize,
// eglCreateContext, eglMakeCurrent) once, with its EGL error. The context is
// OpenGL 4.5, compatibility profile, made current with no surface.
#pragma once

namespace glcontext {

// Creates the context on first use and makes it current; false (and
// LastError() tells why) when no context can be had.
bool MakeCurrent();
// A scene on the calling thread: EnterScene makes the context current (asking
// EGL), and until LeaveScene MakeCurrent on this thread trusts that and asks
// EGL nothing. Between the two the thread must not make another context
// current. LeaveScene may be called more often than EnterScene.
void EnterScene();
void LeaveScene();
// Text of the last failure of MakeCurrent: the step, the platform and the EGL
// error; empty when none.
const char* LastError();
// The GL renderer's name ("llvmpipe ..." on Mesa's software renderer); empty
// before a successful MakeCurrent.
const char* RendererName();

}  // namespace glcontext
