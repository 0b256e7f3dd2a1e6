// The texturing dialog: its first state, the tiling radios following the
// coordinates check, and what OK and Cancel give back.
#include "WJEdit2/Dialogs/CDlgTexturing.h"

#include "platform/win32/MessageBox.h"
#include "tests/Dialogs/DialogScripts.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

namespace {

using TexturingDlg = CDlgTexturing;

// Runs the texturing dialog modally and checks both directions of its data: members set before
// DoModal appear in the controls, and OK carries the controls back into the members. The scripts
// change controls on the shown window and send the matching events, since the tiling radios are
// enabled by the coordinates check's handler. Members are read after DoModal has returned.
class DlgTexturingTest : public GuiTest {};

// Walks the six tiling radios, whose ids follow one another from IDC_TILING_1X. Both flags start
// true, and a mixed group clears both, so the expectation fails unless the radios are enabled or
// disabled as one.
bool TilingEnabled(wxWindow& shown) {
    bool all = true, none = true;
    for (int id = TexturingDlg::IDC_TILING_1X; id < TexturingDlg::IDC_TILING_1X + 6; ++id) {
        const bool enabled = ControlOf<wxRadioButton>(shown, id)->IsEnabled();
        all = all && enabled;
        none = none && !enabled;
    }
    EXPECT_TRUE(all || none);
    return all;
}

TEST_F(DlgTexturingTest, OpensWithNothingChosenAndOkWithoutChoicesGivesMinusOne) {
    TexturingDlg dialog;
    dialog.m_nReplaceTexture = 1;  // as the commands preset it
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(shown.GetTitle(), "Texturing");
        EXPECT_EQ(ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_INDEX)->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_FUNCTION)->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_FUNCTION)->GetString(3), "Aphamap");
        EXPECT_TRUE(ControlOf<wxCheckBox>(shown, TexturingDlg::IDC_REPLACE_TEXTURE)->GetValue());
        EXPECT_TRUE(ControlOf<wxCheckBox>(shown, TexturingDlg::IDC_SKIP_NULL_TEXTURES)->GetValue());
        EXPECT_FALSE(ControlOf<wxCheckBox>(shown, TexturingDlg::IDC_DEFAULT_COORDINATES)->GetValue());
        EXPECT_FALSE(TilingEnabled(shown));
        SendCommand(shown, TexturingDlg::IDC_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    // wxNOT_FOUND is -1, so a choice left empty comes back as -1 and stays distinct from 0, the
    // first item.
    EXPECT_EQ(dialog.m_nTextureIndex, -1);
    EXPECT_EQ(dialog.m_nTextureFunction, -1);
    EXPECT_EQ(dialog.m_nReplaceTexture, 1);
    // The test never set this member, so the 1 is the dialog's own starting value passed through
    // the ticked box.
    EXPECT_EQ(dialog.m_nSkipNullTextures, 1);
}

TEST_F(DlgTexturingTest, ChoicesComeBackAndTheTilingEvenWithCoordinatesUnticked) {
    TexturingDlg dialog;
    dialog.m_nTextureIndex = 2;
    dialog.m_nTextureFunction = 5;
    dialog.m_nTiling = 3;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_INDEX)->GetSelection(), 2);
        EXPECT_EQ(ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_FUNCTION)->GetSelection(), 5);
        // m_nTiling counts from zero as an offset from IDC_TILING_1X, so 3 selects the fourth
        // radio.
        EXPECT_TRUE(ControlOf<wxRadioButton>(shown, TexturingDlg::IDC_TILING_1X + 3)->GetValue());
        auto* coordinates = ControlOf<wxCheckBox>(shown, TexturingDlg::IDC_DEFAULT_COORDINATES);
        coordinates->SetValue(true);
        // wxCheckBox::SetValue raises no event, so the handler that enables the radios runs only
        // once this one is sent.
        SendCommand(shown, TexturingDlg::IDC_DEFAULT_COORDINATES, wxEVT_CHECKBOX);
        EXPECT_TRUE(TilingEnabled(shown));
        // Radio 5 is picked while the group is enabled and the check is cleared afterwards. The
        // choice has to outlast the disabling: m_nTiling comes back as 5 although
        // m_nDefaultCoordinates is 0.
        ControlOf<wxRadioButton>(shown, TexturingDlg::IDC_TILING_1X + 5)->SetValue(true);
        coordinates->SetValue(false);
        SendCommand(shown, TexturingDlg::IDC_DEFAULT_COORDINATES, wxEVT_CHECKBOX);
        EXPECT_FALSE(TilingEnabled(shown));
        ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_INDEX)->SetSelection(3);
        // Item 0 is a real choice, unlike -1, and has to come back as 0 in place of the preset 5.
        ControlOf<wxChoice>(shown, TexturingDlg::IDC_TEXTURE_FUNCTION)->SetSelection(0);
        ControlOf<wxCheckBox>(shown, TexturingDlg::IDC_SKIP_NULL_TEXTURES)->SetValue(false);
        SendCommand(shown, TexturingDlg::IDC_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nTextureIndex, 3);
    EXPECT_EQ(dialog.m_nTextureFunction, 0);
    EXPECT_EQ(dialog.m_nDefaultCoordinates, 0);
    EXPECT_EQ(dialog.m_nTiling, 5);
    EXPECT_EQ(dialog.m_nSkipNullTextures, 0);
}

TEST_F(DlgTexturingTest, CancelEndsWithCancel) {
    TexturingDlg dialog;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) { SendCommand(shown, wxID_CANCEL); });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
}

}  // namespace
