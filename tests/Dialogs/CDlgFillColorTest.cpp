// The fill colour dialog run modally: its three numbers, refused text, Escape.
#include "WJEdit2/Dialogs/CDlgFillColor.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

// Drives the fill colour dialog from inside its own modal loop. DoModal returns only once the
// dialog has ended, so a script is handed to the driver beforehand and does the typing and
// pressing while the dialog is up. After DoModal returns, the tests look at its result, and the
// first also at the dialog's members and the recorded message box.
class DlgFillColorTest : public GuiTest {};

using FillDlg = CDlgFillColor;

}  // namespace

TEST_F(DlgFillColorTest, ExchangesRedGreenAndBlueWithoutARangeAndRefusesText) {
    FillDlg dialog;
    dialog.m_nRed = 228;
    dialog.m_nGreen = 128;
    dialog.m_nBlue = 10;
    MessageBoxScript boxes;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), FillDlg::IDD);
        EXPECT_EQ(shown.GetTitle(), "Fill Color");
        auto* ok = dynamic_cast<wxButton*>(shown.FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetLabel(), "Ok");
        const std::pair<int, const char*> shownTexts[] = {{FillDlg::IDC_RED, "228"}, {FillDlg::IDC_GREEN, "128"},
                                                          {FillDlg::IDC_BLUE, "10"}};
        for (const auto& [id, text] : shownTexts) {
            auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(id));
            ASSERT_NE(field, nullptr) << id;
            EXPECT_EQ(field->GetValue(), text) << id;
        }
        static_cast<wxTextCtrl*>(shown.FindWindow(FillDlg::IDC_GREEN))->SetValue("green");
        // The answer has to be queued before the press: ProcessWindowEvent handles the button
        // synchronously, so the message about "green" comes up inside that call.
        boxes.Answer(win32::IDOK);
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        shown.ProcessWindowEvent(press);
        ASSERT_TRUE(shown.IsModal());
        // 300 and -1 lie outside a colour byte's 0 to 255, yet the second OK takes them as they
        // are; only text that is no integer holds the dialog open.
        static_cast<wxTextCtrl*>(shown.FindWindow(FillDlg::IDC_RED))->SetValue("300");
        static_cast<wxTextCtrl*>(shown.FindWindow(FillDlg::IDC_GREEN))->SetValue("-1");
        static_cast<wxTextCtrl*>(shown.FindWindow(FillDlg::IDC_BLUE))->SetValue("0");
        shown.ProcessWindowEvent(press);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
    EXPECT_EQ(dialog.m_nRed, 300);
    EXPECT_EQ(dialog.m_nGreen, -1);
    EXPECT_EQ(dialog.m_nBlue, 0);
}

TEST_F(DlgFillColorTest, EscapeCancelsThoughThereIsNoCancelButton) {
    FillDlg other;
    ModalDriver second;
    second.RunInNextModal([](wxDialog& shown) {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&shown);
        shown.ProcessWindowEvent(escape);
        // Ends the loop if Escape did not, so that a failure shows as a wrong result from DoModal
        // instead of a test that hangs.
        if (shown.IsModal()) shown.EndModal(wxID_OK);
    });
    EXPECT_EQ(other.DoModal(), win32::IDCANCEL);
}
