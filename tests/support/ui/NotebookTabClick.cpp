/*
 * Probes the notebook's hit test on a 3-pixel grid for the tab, then clicks just inside the first
 * hit.
 */
#include "tests/support/ui/NotebookTabClick.h"

#include "tests/support/ui/ModalDriver.h"

#include <wx/notebook.h>
#include <wx/uiaction.h>

bool ClickNotebookTab(wxNotebook* book, int page) {
    if (book == nullptr) return false;
    // The tabs lie along the notebook's top edge.
    wxPoint at(-1, -1);
    for (int y = 2; y < 60 && at.x < 0; y += 3)
        for (int x = 2; x < book->GetClientSize().x && at.x < 0; x += 3)
            if (book->HitTest(wxPoint(x, y)) == page) at = wxPoint(x + 6, y + 3);
    if (at.x < 0) return false;
    wxUIActionSimulator mouse;
    mouse.MouseMove(book->ClientToScreen(at));
    // The click lands wherever the pointer is, so the move has to arrive first.
    PumpUntil([&] { return wxGetMousePosition() == book->ClientToScreen(at); });
    mouse.MouseClick();
    return true;
}
