// The rename dialog shows the opener's presets and gives back what was edited.
#include "WJEdit2/Dialogs/CDlgReSetPaintShadowMapTextureNames.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/DialogScripts.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

using NamesDlg = CDlgReSetPaintShadowMapTextureNames;

class DlgReSetPaintShadowMapTextureNamesTest : public GuiTest {};

// Checks both directions of the exchange, members to controls at the start and controls to members
// on OK, then that Cancel skips the second.
TEST_F(DlgReSetPaintShadowMapTextureNamesTest, ShowsThePresetsAndReturnsTheEdits) {
    NamesDlg dialog;
    dialog.m_nPaintTextures = 1;
    dialog.m_nShadowMapTextures = 1;
    dialog.m_strPaintPrefix = "object";
    dialog.m_strShadowMapPrefix = "object";
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "ReSetPaintShadowMapTextureNames");
        EXPECT_TRUE(ControlOf<wxCheckBox>(shown, NamesDlg::IDC_PAINT_TEXTURES)->GetValue());
        EXPECT_TRUE(ControlOf<wxCheckBox>(shown, NamesDlg::IDC_SHADOW_MAP_TEXTURES)->GetValue());
        EXPECT_EQ(ControlOf<wxTextCtrl>(shown, NamesDlg::IDC_PAINT_PREFIX)->GetValue(), "object");
        EXPECT_EQ(ControlOf<wxTextCtrl>(shown, NamesDlg::IDC_SHADOW_MAP_PREFIX)->GetValue(), "object");
        // Only one of the two checks is changed, and the prefixes get different texts. A mix-up
        // between the paint and shadow map halves would then give a wrong value below.
        ControlOf<wxCheckBox>(shown, NamesDlg::IDC_PAINT_TEXTURES)->SetValue(false);
        // ChangeValue sends no text event, so the edit reaches the member only if OK reads the
        // field.
        ControlOf<wxTextCtrl>(shown, NamesDlg::IDC_PAINT_PREFIX)->ChangeValue("paint");
        ControlOf<wxTextCtrl>(shown, NamesDlg::IDC_SHADOW_MAP_PREFIX)->ChangeValue("shade_");
        SendCommand(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nPaintTextures, 0);
    EXPECT_EQ(dialog.m_strPaintPrefix, "paint");
    // Not touched in the dialog, so it must come through OK as it was set.
    EXPECT_EQ(dialog.m_nShadowMapTextures, 1);
    EXPECT_EQ(dialog.m_strShadowMapPrefix, "shade_");

    // Cancel: the members stay as the opener wrote them.
    NamesDlg untouched;
    untouched.m_strPaintPrefix = "object";
    driver.RunInNextModal([](wxDialog& shown) {
        // The field is edited before Cancel; without an edit, an unchanged member would prove
        // nothing.
        ControlOf<wxTextCtrl>(shown, NamesDlg::IDC_PAINT_PREFIX)->ChangeValue("changed");
        SendCommand(shown, wxID_CANCEL);
    });
    EXPECT_EQ(untouched.DoModal(), win32::IDCANCEL);
    EXPECT_EQ(untouched.m_strPaintPrefix, "object");
}

}  // namespace
