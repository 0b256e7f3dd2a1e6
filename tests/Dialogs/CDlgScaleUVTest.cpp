// The scale dialog's exchange: numbers come back, a non-number keeps it open.
#include "WJEdit2/Dialogs/CDlgScaleUV.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/DialogScripts.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

namespace {

using ScaleDlg = CDlgScaleUV;

class DlgScaleUVTest : public GuiTest {};

TEST_F(DlgScaleUVTest, ExchangesBothScalesAndRefusesNonNumbers) {
    // A fraction, a negative number, zero and a large number are all accepted as scales. Each is
    // exact as a float, so the results can be compared with EXPECT_EQ.
    const struct {
        const char* u;
        const char* v;
        float scaleU;
        float scaleV;
    } cases[] = {{"2.5", "-1", 2.5f, -1.0f}, {"0", "1000", 0.0f, 1000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        ScaleDlg dialog;
        // A whole number appears without decimals: 1.0f is shown as "1".
        dialog.m_fScaleU = 1.0f;
        dialog.m_fScaleV = 1.0f;
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Scale UV");
            EXPECT_EQ(ControlOf<wxTextCtrl>(shown, ScaleDlg::IDC_SCALE_U)->GetValue(), "1");
            ControlOf<wxTextCtrl>(shown, ScaleDlg::IDC_SCALE_U)->ChangeValue(c.u);
            ControlOf<wxTextCtrl>(shown, ScaleDlg::IDC_SCALE_V)->ChangeValue(c.v);
            SendCommand(shown, wxID_OK);
        });
        ASSERT_EQ(dialog.DoModal(), win32::IDOK);
        EXPECT_EQ(dialog.m_fScaleU, c.scaleU);
        EXPECT_EQ(dialog.m_fScaleV, c.scaleV);
    }

    ScaleDlg dialog;
    ModalDriver driver;
    MessageBoxScript boxes;
    // The answer is given ahead, because the message box opens while the OK command is still being
    // handled.
    boxes.Answer(win32::IDOK);
    driver.RunInNextModal([&](wxDialog& shown) {
        ControlOf<wxTextCtrl>(shown, ScaleDlg::IDC_SCALE_V)->ChangeValue("wide");
        SendCommand(shown, wxID_OK);
        // The refused text must leave the dialog running, with one message shown.
        EXPECT_TRUE(shown.IsModal());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "Enter a number.");
        // Ends the dialog directly, with "wide" still in the field; DoModal would not return
        // otherwise.
        static_cast<ui::Dialog&>(shown).EndDialog(win32::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
}

}  // namespace
