// The selected vertices dialog: every check clear and every value 0 at the
// start, each value enabled by its check, checks and values returned after OK.
#include "WJEdit2/Dialogs/CDlgSetSelectedVertices.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

class SetSelectedVerticesTest : public GuiTest {};

// X and Z are filled in opposite orders, value before check and check before value, and Y is left
// alone, so both orders and the untouched case are covered in one run.
TEST_F(SetSelectedVerticesTest, ChecksEnableValuesAndOkReturnsThem) {
    CDlgSetSelectedVertices dialog;
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Set Selected Vertices");
        for (int id : {CDlgSetSelectedVertices::IDC_X, CDlgSetSelectedVertices::IDC_Y, CDlgSetSelectedVertices::IDC_Z}) {
            EXPECT_FALSE(d.FindWindow(id)->IsEnabled()) << id;
            EXPECT_EQ(TextOf(d.FindWindow(id)), "0") << id;
        }
        // Written while the field is still disabled. Ticking the check must only enable it, not
        // reset it, so "-4.5" is expected again afterwards.
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDlgSetSelectedVertices::IDC_Z))->ChangeValue("-4.5");
        Tick(d.FindWindow(CDlgSetSelectedVertices::IDC_SET_Z), true);
        EXPECT_TRUE(d.FindWindow(CDlgSetSelectedVertices::IDC_Z)->IsEnabled());
        // Each check enables its own value: ticking Z leaves X disabled.
        EXPECT_FALSE(d.FindWindow(CDlgSetSelectedVertices::IDC_X)->IsEnabled());
        EXPECT_EQ(TextOf(d.FindWindow(CDlgSetSelectedVertices::IDC_Z)), "-4.5");
        Tick(d.FindWindow(CDlgSetSelectedVertices::IDC_SET_X), true);
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDlgSetSelectedVertices::IDC_X))->ChangeValue("12");
        Click(d.FindWindow(wxID_OK));
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nSetX, 1);
    // Y was never ticked or edited and returns its start, check 0 and value 0.
    EXPECT_EQ(dialog.m_nSetY, 0);
    EXPECT_EQ(dialog.m_nSetZ, 1);
    EXPECT_EQ(dialog.m_fX, 12.f);
    EXPECT_EQ(dialog.m_fY, 0.f);
    EXPECT_EQ(dialog.m_fZ, -4.5f);
}

// Refusal and correction happen in the same modal run: the first OK fails on "up", the second
// succeeds on "3".
TEST_F(SetSelectedVerticesTest, ANonNumberKeepsTheDialogOpen) {
    CDlgSetSelectedVertices dialog;
    ModalDriver modal;
    MessageBoxScript boxes;
    // One answer is enough, because only the first OK is expected to open a box.
    boxes.Answer(win32::IDOK);
    modal.RunInNextModal([&](wxDialog& d) {
        Tick(d.FindWindow(CDlgSetSelectedVertices::IDC_SET_Y), true);
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDlgSetSelectedVertices::IDC_Y))->ChangeValue("up");
        Click(d.FindWindow(wxID_OK));
        // Must hold before the correction is typed, or the second OK would go to an ended dialog.
        EXPECT_TRUE(d.IsModal());
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDlgSetSelectedVertices::IDC_Y))->ChangeValue("3");
        Click(d.FindWindow(wxID_OK));
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    // Still one box at the end, so the corrected number was accepted without a message.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number.");
    EXPECT_EQ(dialog.m_fY, 3.f);
}

}  // namespace
