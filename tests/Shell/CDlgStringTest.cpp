// The string prompt run modally: the prompt shown, the text typed and read back.
#include "WJEdit2/Shell/CDlgString.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Runs the string prompt modally and checks what it shows and what it leaves in m_strText. A
// script handed to ModalDriver works inside the open dialog while DoModal blocks the test: it
// checks the controls, types a new text and presses a button.
class DlgStringTest : public GuiTest {};

// The id must name a control of the dialog, since the window found is used directly.
void Press(wxDialog& shown, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(shown.FindWindow(id));
    shown.FindWindow(id)->ProcessWindowEvent(press);
}

}  // namespace

TEST_F(DlgStringTest, ShowsThePromptAndReturnsTheTextOnOkOnly) {
    const struct {
        const char* prompt;  // null: SetPrompt not called
        int button;
        const char* result;
    } cases[] = {{"Name of the shape:", wxID_OK, "Hill 2"}, {nullptr, wxID_OK, "Hill 2"}, {"Name:", wxID_CANCEL, "Hill"}};
    for (const auto& c : cases) {
        CDlgString dialog;
        if (c.prompt != nullptr) dialog.SetPrompt(c.prompt);
        dialog.SetString("Hill");
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetId(), CDlgString::IDD);
            EXPECT_EQ(shown.GetTitle(), "");
            auto* prompt = dynamic_cast<wxStaticText*>(shown.FindWindow(CDlgString::IDC_PROMPT));
            auto* edit = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING));
            ASSERT_NE(prompt, nullptr);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(prompt->GetLabel(), c.prompt != nullptr ? c.prompt : "");
            EXPECT_EQ(edit->GetValue(), "Hill");
            // Typed before either button is pressed, so the Cancel case shows that the edit is
            // dropped: the box holds "Hill 2", yet m_strText stays "Hill".
            edit->SetValue("Hill 2");
            Press(shown, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.button == wxID_OK ? win32::IDOK : win32::IDCANCEL);
        EXPECT_EQ(dialog.m_strText, c.result);
    }
}
