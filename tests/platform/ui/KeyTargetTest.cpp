// Which keys a focused control keeps for itself, by the kind of control.
#include "platform/ui/KeyTarget.h"
#include "platform/win32/InputCodes.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

namespace {

class KeyTargetTest : public GuiTest {};

TEST_F(KeyTargetTest, EachKindOfControlKeepsTheKeysItUses) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "keys");
    const wxString rows[] = {"a", "b", "c"};
    auto* readOnly = new wxTextCtrl(frame, wxID_ANY, "text");
    readOnly->SetEditable(false);
    auto* report = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    auto* icons = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON);
    // The rows of a list control lie in a window of its own: the one that
    // takes the focus.
    wxWindow* reportRows = report->GetChildren().empty() ? report : report->GetChildren().front();
    wxWindow* iconRows = icons->GetChildren().empty() ? icons : icons->GetChildren().front();
    const struct {
        const char* name;
        wxWindow* control;
        // Whether it keeps Home, Up, Left, W, Escape and Shift.
        bool home, up, left, w, escape, shift;
    } cases[] = {
        {"list box", new wxListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, rows), true, true, false, true,
         false, false},
        {"choice", new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, rows), true, true, false, true,
         false, false},
        {"read-only combo box",
         new wxComboBox(frame, wxID_ANY, "a", wxDefaultPosition, wxDefaultSize, 3, rows, wxCB_READONLY), true, true, false,
         true, false, false},
        {"report list control's rows", reportRows, true, true, false, true, false, false},
        {"icon list control's rows", iconRows, true, true, true, true, false, false},
        {"text field", new wxTextCtrl(frame, wxID_ANY, "text"), true, true, true, true, true, false},
        {"combo box's text", new wxComboBox(frame, wxID_ANY, "a", wxDefaultPosition, wxDefaultSize, 3, rows), true,
         true, true, true, true, false},
        {"read-only text field", readOnly, false, false, false, false, false, false},
        {"slider", new wxSlider(frame, wxID_ANY, 5, 0, 10), true, true, true, false, false, false},
        {"button", new wxButton(frame, wxID_ANY, "press"), false, false, false, false, false, false},
        {"frame", frame, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_HOME), c.home);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_END), c.home);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_UP), c.up);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_NEXT), c.up);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_LEFT), c.left);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, 'W'), c.w);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, '1'), c.w);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_ESCAPE), c.escape);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_SHIFT), c.shift);
        EXPECT_EQ(ui::ControlUsesKey(*c.control, win32::VK_CONTROL), c.shift);
    }
    frame->Destroy();
    PumpPending();
}

}  // namespace
