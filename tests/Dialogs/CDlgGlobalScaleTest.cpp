// The global scale dialog: every axis ticked at 1.0 at the start, each factor
// enabled by its check, the values returned after OK (only "y Scale" passes
// x and z off).
#include "WJEdit2/Dialogs/CDlgGlobalScale.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/ControlEvents.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

class GlobalScaleTest : public GuiTest {};

TEST_F(GlobalScaleTest, ChecksEnableFactorsAndOkReturnsThem) {
    CDlgGlobalScale dialog;
    ModalDriver modal;
    modal.RunInNextModal([&](wxDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Global Scale");
        for (int id : {CDlgGlobalScale::IDC_SCALE_X, CDlgGlobalScale::IDC_SCALE_Y, CDlgGlobalScale::IDC_SCALE_Z})
            EXPECT_TRUE(IsTicked(d.FindWindow(id))) << id;
        EXPECT_EQ(TextOf(d.FindWindow(CDlgGlobalScale::IDC_FACTOR_Y)), "1");
        Tick(d.FindWindow(CDlgGlobalScale::IDC_SCALE_X), false);
        Tick(d.FindWindow(CDlgGlobalScale::IDC_SCALE_Z), false);
        EXPECT_FALSE(d.FindWindow(CDlgGlobalScale::IDC_FACTOR_X)->IsEnabled());
        EXPECT_TRUE(d.FindWindow(CDlgGlobalScale::IDC_FACTOR_Y)->IsEnabled());
        EXPECT_FALSE(d.FindWindow(CDlgGlobalScale::IDC_FACTOR_Z)->IsEnabled());
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDlgGlobalScale::IDC_FACTOR_Y))->ChangeValue("2.5");
        Click(d.FindWindow(wxID_OK));
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nScaleX, 0);
    EXPECT_EQ(dialog.m_nScaleY, 1);
    EXPECT_EQ(dialog.m_nScaleZ, 0);
    EXPECT_EQ(dialog.m_fFactorY, 2.5f);

}

}  // namespace
