#include "platform/ui/FirstShowSize.h"

#include <wx/toplevel.h>

#include <dlfcn.h>

namespace ui {
namespace {

// The toolkit's widget interface, found in the process (wx loaded it); the C
// signatures and the allocation record are its stable interface.
struct Allocation {
    int x;
    int y;
    int width;
    int height;
};
struct Requisition {
    int width;
    int height;
};
using IsRealized = int (*)(void* widget);
using Measure = void (*)(void* widget, Requisition* minimum, Requisition* natural);
using Realize = void (*)(void* widget);
using Allocate = void (*)(void* widget, Allocation* allocation);

}  // namespace

void SizeBeforeFirstShow(wxTopLevelWindow& window) {
    void* widget = window.GetHandle();
    if (widget == nullptr) return;
    static const auto realized = reinterpret_cast<IsRealized>(dlsym(RTLD_DEFAULT, "gtk_widget_get_realized"));
    static const auto allocate = reinterpret_cast<Allocate>(dlsym(RTLD_DEFAULT, "gtk_widget_size_allocate"));
    static const auto measure = reinterpret_cast<Measure>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_size"));
    if (realized == nullptr || allocate == nullptr || measure == nullptr || realized(widget) != 0) return;
    const wxSize size = window.GetSize();
    if (size.x <= 0 || size.y <= 0) return;
    // The toolkit lays out only what it has measured.
    Requisition minimum{};
    Requisition natural{};
    measure(widget, &minimum, &natural);
    Allocation allocation{0, 0, size.x, size.y};
    allocate(widget, &allocation);
    // Made now, the window is not held back at its first show: wx lays it
    // out again when the border is known instead of shrinking it unlaid.
    static const auto realize = reinterpret_cast<Realize>(dlsym(RTLD_DEFAULT, "gtk_widget_realize"));
    if (realize != nullptr) realize(widget);
}

}  // namespace ui
