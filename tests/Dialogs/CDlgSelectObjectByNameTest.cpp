// The select-by-name dialog run modally: its checks enable their texts,
// "Select" reads them and ends with IDOK, "Close" cancels.
#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

class DlgSelectObjectByNameTest : public GuiTest {};

using SelectDlg = CDlgSelectObjectByName;

// SetValue changes the box without sending an event, so the command is sent by hand. The state is
// set first, so a handler finds it whether it asks the box or the event.
void Tick(wxDialog& dialog, int id, bool on) {
    auto* check = static_cast<wxCheckBox*>(dialog.FindWindow(id));
    check->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(check);
    click.SetInt(on ? 1 : 0);
    check->ProcessWindowEvent(click);
}

}  // namespace

// Follows one session from the labels through the enabling to the values returned. The callback
// works inside DoModal; the members are looked at only after it has returned.
TEST_F(DlgSelectObjectByNameTest, ChecksEnableTheirTextsAndSelectReadsEverything) {
    SelectDlg dialog;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), SelectDlg::IDD);
        EXPECT_EQ(shown.GetTitle(), "Select Object By Name");
        const std::pair<int, const char*> labels[] = {{SelectDlg::IDC_BY_NAME, "Name"},
                                                      {SelectDlg::IDC_BY_CLASS_NAME, "Class Name"},
                                                      {SelectDlg::IDC_BY_BLOCK_NUM, "Block Num"},
                                                      {SelectDlg::IDC_ADD_SELECTION, "Add Selection"},
                                                      {SelectDlg::IDC_SELECT, "Select"},
                                                      {wxID_CANCEL, "Close"}};
        for (const auto& [id, label] : labels) {
            wxWindow* control = shown.FindWindow(id);
            // Leaves the callback before a missing control is used on the next line.
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->GetLabel(), label) << id;
        }
        // All off at the start: every text disabled; each check enables its own.
        const std::pair<int, int> pairs[] = {{SelectDlg::IDC_BY_NAME, SelectDlg::IDC_NAME},
                                             {SelectDlg::IDC_BY_CLASS_NAME, SelectDlg::IDC_CLASS_NAME},
                                             {SelectDlg::IDC_BY_BLOCK_NUM, SelectDlg::IDC_BLOCK_NUM}};
        for (const auto& [check, text] : pairs) EXPECT_FALSE(shown.FindWindow(text)->IsEnabled()) << text;
        // The boxes are ticked one after another and stay ticked, so the enabled texts grow in the
        // order of the pairs.
        for (const auto& [check, text] : pairs) {
            Tick(shown, check, true);
            // Comparing ids works because the three text ids rise in the order of the pairs. After
            // "Class Name" is ticked, the name and class name texts are enabled and the block
            // number is not yet.
            for (const auto& [otherCheck, otherText] : pairs)
                EXPECT_EQ(shown.FindWindow(otherText)->IsEnabled(), otherText <= text) << check << " " << otherText;
        }
        // Unticking disables the text again. The text is still filled below and still read: the
        // members end as m_nByClassName 0 with m_strClassName "Rock", so a caller has to look at
        // the check before using the text.
        Tick(shown, SelectDlg::IDC_BY_CLASS_NAME, false);
        EXPECT_FALSE(shown.FindWindow(SelectDlg::IDC_CLASS_NAME)->IsEnabled());
        static_cast<wxTextCtrl*>(shown.FindWindow(SelectDlg::IDC_NAME))->SetValue("Tree01");
        static_cast<wxTextCtrl*>(shown.FindWindow(SelectDlg::IDC_CLASS_NAME))->SetValue("Rock");
        static_cast<wxTextCtrl*>(shown.FindWindow(SelectDlg::IDC_BLOCK_NUM))->SetValue("4");
        // Set without an event, unlike the three checks above: this one enables nothing here and
        // is only read by "Select".
        static_cast<wxCheckBox*>(shown.FindWindow(SelectDlg::IDC_ADD_SELECTION))->SetValue(true);
        // Sent to the dialog itself; the id alone leads it to the handler of "Select".
        wxCommandEvent press(wxEVT_BUTTON, SelectDlg::IDC_SELECT);
        shown.ProcessWindowEvent(press);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nByName, 1);
    EXPECT_EQ(dialog.m_strName, "Tree01");
    EXPECT_EQ(dialog.m_nByClassName, 0);
    EXPECT_EQ(dialog.m_strClassName, "Rock");
    EXPECT_EQ(dialog.m_nByBlockNum, 1);
    // The text "4" comes back as an int.
    EXPECT_EQ(dialog.m_nBlockNum, 4);
    EXPECT_EQ(dialog.m_nAddSelection, 1);
}

TEST_F(DlgSelectObjectByNameTest, ABadBlockNumberKeepsItOpenAndCloseCancels) {
    SelectDlg dialog;
    MessageBoxScript boxes;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        Tick(shown, SelectDlg::IDC_BY_BLOCK_NUM, true);
        static_cast<wxTextCtrl*>(shown.FindWindow(SelectDlg::IDC_BLOCK_NUM))->SetValue("four");
        // Queued before "Select" is pressed, since the refusal shows its box while the press is
        // being handled.
        boxes.Answer(win32::IDOK);
        wxCommandEvent select(wxEVT_BUTTON, SelectDlg::IDC_SELECT);
        shown.ProcessWindowEvent(select);
        // Guards the next step: "Close" must not be sent to a dialog that has already ended.
        ASSERT_TRUE(shown.IsModal());
        // "four" is still in the field. The single box counted after DoModal shows that "Close"
        // doesn't complain about it a second time.
        wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
        shown.ProcessWindowEvent(close);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
}
