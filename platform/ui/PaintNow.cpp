#include "platform/ui/PaintNow.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <dlfcn.h>

namespace ui {

void LayOutNow(wxWindow& window) {
    // The toolkit's own layout pass over a top-level window, found in the
    // process (wx loaded it): what it does at a frame before drawing.
    using CheckResize = void (*)(void* container);
    static const auto checkResize = reinterpret_cast<CheckResize>(dlsym(RTLD_DEFAULT, "gtk_container_check_resize"));
    wxWindow* top = wxGetTopLevelParent(&window);
    if (checkResize != nullptr && top != nullptr && top->IsShown() && top->GetHandle() != nullptr)
        checkResize(top->GetHandle());
}

void PaintNow(wxWindow& window) {
    LayOutNow(window);
    window.Update();
}

}  // namespace ui
