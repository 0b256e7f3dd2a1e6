#include "platform/ui/ListSelectionInSight.h"

#include <wx/listbox.h>

namespace ui {
namespace {

// Bound to a list while its selection waits to be brought into sight.
void ScrollWhenLaidOut(wxIdleEvent& event) {
    event.Skip();
    auto* list = dynamic_cast<wxListBox*>(event.GetEventObject());
    if (list == nullptr || !list->IsShownOnScreen()) return;
    // Shown, its lines not yet placed: asked again at once.
    if (list->GetCount() > 0 && list->GetTopItem() == wxNOT_FOUND) {
        event.RequestMore();
        return;
    }
    list->Unbind(wxEVT_IDLE, &ScrollWhenLaidOut);
    const int line = list->GetSelection();
    if (line != wxNOT_FOUND) list->EnsureVisible(line);
}

}  // namespace

void SelectInSight(wxListBox& list, int line) {
    if (line < 0 || line >= static_cast<int>(list.GetCount())) {
        list.SetSelection(wxNOT_FOUND);
        return;
    }
    // Laid out, the toolkit scrolls to the line as it selects it.
    list.SetSelection(line);
    if (list.IsShownOnScreen() && list.GetTopItem() != wxNOT_FOUND) return;
    list.Unbind(wxEVT_IDLE, &ScrollWhenLaidOut);
    list.Bind(wxEVT_IDLE, &ScrollWhenLaidOut);
}

}  // namespace ui
