/*
 * Acts on a window from outside the toolkit, over a second X connection opened for each call and
 * closed before it returns. The requests are pushed through with XSync, so the server has
 * processed them by then. The program itself reacts only when its own event loop next runs, so a
 * test has to pump events before looking at the result.
 */
#include "tests/support/ui/DisplayActs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/toplevel.h>

#include <dlfcn.h>

namespace {

// The X window of a top-level window of the toolkit's.
Window XWindowOf(wxTopLevelWindow& window) {
    using WindowOf = void* (*)(void*);
    using XidOf = unsigned long (*)(void*);
    // Looked up at run time among the libraries already loaded. A missing symbol, or a window with
    // no GDK window yet, gives 0, which the caller reports as failure.
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xidOf = reinterpret_cast<XidOf>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (windowOf == nullptr || xidOf == nullptr || window.GetHandle() == nullptr) return 0;
    void* gdkWindow = windowOf(window.GetHandle());
    return gdkWindow != nullptr ? static_cast<Window>(xidOf(gdkWindow)) : 0;
}

}  // namespace

bool SendCloseRequest(wxTopLevelWindow& window) {
    const Window target = XWindowOf(window);
    if (target == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the target. Success
    // means the request was sent, not that the window closed.
    const bool sent = XSendEvent(display, target, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

bool PassWindowOver(const wxRect& area) {
    if (area.width <= 0 || area.height <= 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XSetWindowAttributes attributes = {};
    // Keeps the window manager from moving or framing the window, so it covers exactly the given
    // area.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window over = XCreateWindow(display, DefaultRootWindow(display), area.x, area.y,
                                      static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                      &attributes);
    XMapRaised(display, over);
    XSync(display, False);
    XUnmapWindow(display, over);
    XDestroyWindow(display, over);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
