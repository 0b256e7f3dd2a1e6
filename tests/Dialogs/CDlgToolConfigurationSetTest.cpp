// The tool configuration set dialog run modally: its layout and "Close".
#include "WJEdit2/Dialogs/CDlgToolConfigurationSet.h"

#include "platform/ui/BitmapButton.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/tooltip.h>

namespace {

// Opens the tool configuration set dialog modally, inspects its controls from a queued script and
// ends it with its own "Close" button. The script sends the press itself, and DoModal must then
// return IDOK. It looks at the window as it first appears: the list is empty and nothing is saved
// or selected.
class DlgToolConfigurationSetTest : public GuiTest {};

TEST_F(DlgToolConfigurationSetTest, RunsWithItsTooltipsAndAnEmptyListAndClosesAsOk) {
    using Dlg = CDlgToolConfigurationSet;
    Dlg dialog;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), Dlg::IDD);
        EXPECT_EQ(shown.GetTitle(), "Tool configuration set");
        // The casts are checked for null, so a control of another class under the same id fails
        // the test instead of being misread.
        auto* list = dynamic_cast<wxListBox*>(shown.FindWindow(Dlg::IDC_SET_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 0u);
        EXPECT_TRUE(list->HasFlag(wxLB_SORT));
        ASSERT_NE(shown.FindWindow(Dlg::IDC_DESCRIPTION), nullptr);
        const struct {
            int id;
            const char* tooltip;
        } buttons[] = {{Dlg::IDC_SELECT_SET, "Select current tool set and set in the tool"},
                       {Dlg::IDC_SAVE_SET, "Save current tool set to list"}};
        for (const auto& b : buttons) {
            auto* button = dynamic_cast<ui::BitmapButton*>(shown.FindWindow(b.id));
            ASSERT_NE(button, nullptr) << b.id;
            ASSERT_NE(button->GetToolTip(), nullptr);
            EXPECT_EQ(button->GetToolTip()->GetTip(), b.tooltip);
        }
        auto* close = dynamic_cast<wxButton*>(shown.FindWindow(Dlg::IDC_CLOSE));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetLabel(), "Close");
        // The press goes to the button itself and travels up to the dialog as a command event,
        // which is how a real click arrives.
        wxCommandEvent press(wxEVT_BUTTON, Dlg::IDC_CLOSE);
        press.SetEventObject(close);
        close->ProcessWindowEvent(press);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDOK);
    // Nothing pending means that the script was really taken up by the dialog, so its expectations
    // did run.
    EXPECT_EQ(driver.Pending(), 0u);
}

}  // namespace
