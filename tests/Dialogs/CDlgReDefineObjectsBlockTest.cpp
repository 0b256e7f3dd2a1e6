// The block redefinition dialog: every check clear at the start; the checks
// come back after OK.
#include "WJEdit2/Dialogs/CDlgReDefineObjectsBlock.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

class ReDefineObjectsBlockTest : public GuiTest {};

// Runs the dialog once for each row with a single box ticked, so two controls wired to each
// other's members would show up.
TEST_F(ReDefineObjectsBlockTest, ReturnsEachCheck) {
    struct Row {
        int id;
        // A pointer to the member that the control must fill, read later as dialog.*other.member.
        int CDlgReDefineObjectsBlock::*member;
    };
    const Row rows[] = {
        {CDlgReDefineObjectsBlock::IDC_LANDSCAPE, &CDlgReDefineObjectsBlock::m_nLandscape},
        {CDlgReDefineObjectsBlock::IDC_ROAD, &CDlgReDefineObjectsBlock::m_nRoad},
        {CDlgReDefineObjectsBlock::IDC_INSERTED, &CDlgReDefineObjectsBlock::m_nInserted},
        {CDlgReDefineObjectsBlock::IDC_SELECTED_ONLY, &CDlgReDefineObjectsBlock::m_nSelectedOnly},
        {CDlgReDefineObjectsBlock::IDC_CALC_MIDDLE_REF_OBJECTS, &CDlgReDefineObjectsBlock::m_nCalcMiddleRefObjects},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // A new dialog for each row, so no tick carries over from the one before.
        CDlgReDefineObjectsBlock dialog;
        ModalDriver modal;
        // Queued before DoModal, which doesn't return until this callback has ended the dialog.
        modal.RunInNextModal([&](wxDialog& d) {
            EXPECT_EQ(d.GetTitle(), "ReDefine Objects Block");
            for (const Row& other : rows) EXPECT_FALSE(IsTicked(d.FindWindow(other.id))) << other.id;
            Tick(d.FindWindow(row.id), true);
            Click(d.FindWindow(wxID_OK));
        });
        ASSERT_EQ(dialog.DoModal(), win32::IDOK);
        // With IDC_ROAD ticked, m_nRoad must be 1 and the other four 0.
        for (const Row& other : rows) EXPECT_EQ(dialog.*other.member, other.id == row.id ? 1 : 0) << other.id;
    }
}

}  // namespace
