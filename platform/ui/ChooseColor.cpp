/*
 * Asks the user for a colour through the toolkit's dialog, or lets an installed handler answer,
 * and reports the outcome as the win32 OK or cancel code.
 */
#include "platform/ui/ChooseColor.h"

#include "platform/win32/MessageBox.h"

#include <wx/colordlg.h>
#include <wx/colour.h>

#include <utility>

namespace ui {
namespace {

ChooseColorHandler& Handler() {
    static ChooseColorHandler handler;
    return handler;
}

}  // namespace

ChooseColorHandler SetChooseColorHandler(ChooseColorHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

int ChooseColor(wxWindow* parent, const Rgb& initial, Rgb& chosen) {
    // With a handler installed no dialog is made, and its return value is passed on as it is.
    if (Handler()) return Handler()(initial, chosen);
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(initial.red, initial.green, initial.blue));
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return win32::IDCANCEL;
    const wxColour colour = dialog.GetColourData().GetColour();
    chosen = Rgb{colour.Red(), colour.Green(), colour.Blue()};
    return win32::IDOK;
}

}  // namespace ui
