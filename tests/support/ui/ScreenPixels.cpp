/*
 * Opens a fresh X connection for each call, copies the rectangle from the root window and turns
 * each pixel into 8-bit channels by the image's own colour masks. On failure the picture is never
 * created, which the caller sees as an invalid image.
 */
#include "tests/support/ui/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <wx/app.h>

namespace {

// Where a colour channel lies in a pixel of the image, by its mask.
int ChannelOf(unsigned long pixel, unsigned long mask) {
    // Without a set bit the loop below would find no end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // Stretches narrower channels to 0..255: with mask 0xF800, `bits` is 31, so a value of 31
    // gives 255 and 16 gives 131.
    return static_cast<int>(value * 255u / bits);
}

}  // namespace

wxImage ScreenPixels(const wxRect& area) {
    if (area.width <= 0 || area.height <= 0) return wxImage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return wxImage();
    // What the toolkit sent so far reaches the server before the read.
    if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    wxImage picture;
    // XGetImage raises an X error for a rectangle that leaves the screen, and Xlib's default
    // handler ends the process. GetRight and GetBottom are inclusive, hence the strict comparison.
    if (XGetWindowAttributes(display, root, &screen) != 0 && area.x >= 0 && area.y >= 0 &&
        area.GetRight() < screen.width && area.GetBottom() < screen.height) {
        if (XImage* image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                                      static_cast<unsigned>(area.height), AllPlanes, ZPixmap)) {
            picture.Create(area.width, area.height, false);
            for (int y = 0; y < area.height; ++y) {
                for (int x = 0; x < area.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    picture.SetRGB(x, y, static_cast<unsigned char>(ChannelOf(pixel, image->red_mask)),
                                   static_cast<unsigned char>(ChannelOf(pixel, image->green_mask)),
                                   static_cast<unsigned char>(ChannelOf(pixel, image->blue_mask)));
                }
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}
