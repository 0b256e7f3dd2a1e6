// The export options dialog: its four switches shown from and read back into
// the members; "Export" ends with IDOK, Cancel keeps the members.
#include "WJEdit2/Dialogs/CDlgExportSceneOptions.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <array>

namespace {

using ExportDlg = CDlgExportSceneOptions;

// Runs the export options dialog and follows four int switches from the members into check boxes
// and back. The members are set before DoModal, the script compares the boxes with them and sets
// new states, and the button pressed decides whether those states reach the members.
class DlgExportSceneOptionsTest : public GuiTest {};

// The order is shared with the labels, the in and out rows and the order in which the members are
// set and read; a change to one needs the same change in the others.
constexpr std::array<int, 4> kIds = {ExportDlg::IDC_CALC_NORMALS, ExportDlg::IDC_CALC_SHADOW_MAPS, ExportDlg::IDC_CALC_ENV_CUBE_MAPS,
                                     ExportDlg::IDC_CALC_IMPOSTERS};

// Gives null when the id is absent or is not a check box.
wxCheckBox* Check(wxDialog& shown, int id) { return dynamic_cast<wxCheckBox*>(shown.FindWindow(id)); }

// The event starts at the button and, being a command event, travels up to the dialog if the
// button does not handle it.
void PressId(wxDialog& shown, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(shown.FindWindow(id));
    shown.FindWindow(id)->ProcessWindowEvent(press);
}

TEST_F(DlgExportSceneOptionsTest, ShowsTheMembersAndExportReadsTheChecksBack) {
    // The mixed rows give neighbouring switches different values, so two members swapped by
    // mistake would show up; equal values alone would hide that.
    const struct {
        std::array<int, 4> in;
        std::array<int, 4> out;
    } rows[] = {{{1, 0, 1, 0}, {0, 1, 0, 1}}, {{0, 0, 0, 0}, {1, 1, 1, 1}}, {{1, 1, 1, 1}, {1, 0, 0, 1}}};
    for (const auto& row : rows) {
        ExportDlg dialog;
        dialog.m_nCalcNormals = row.in[0];
        dialog.m_nCalcShadowMaps = row.in[1];
        dialog.m_nCalcEnvCubeMaps = row.in[2];
        dialog.m_nCalcImposters = row.in[3];
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetId(), ExportDlg::IDD);
            EXPECT_EQ(shown.GetTitle(), "Export WJ2 Scene options");
            EXPECT_EQ(dynamic_cast<wxButton*>(shown.FindWindow(wxID_OK))->GetLabel(), "Export");
            const char* labels[] = {"Calculate Normals", "Calculate ShadowMaps", "Calculate EnvCubeMaps",
                                    "Calculate Imposters"};
            for (std::size_t i = 0; i < kIds.size(); ++i) {
                wxCheckBox* box = Check(shown, kIds[i]);
                ASSERT_NE(box, nullptr) << kIds[i];
                EXPECT_EQ(box->GetLabel(), labels[i]);
                EXPECT_EQ(box->GetValue(), row.in[i] != 0) << kIds[i];
                // SetValue sends no event in wxWidgets, so the new states can reach the members
                // only when the dialog reads its boxes on "Export".
                box->SetValue(row.out[i] != 0);
            }
            PressId(shown, wxID_OK);
        });
        ASSERT_EQ(dialog.DoModal(), win32::IDOK);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        EXPECT_EQ((std::array<int, 4>{dialog.m_nCalcNormals, dialog.m_nCalcShadowMaps, dialog.m_nCalcEnvCubeMaps,
                                      dialog.m_nCalcImposters}),
                  row.out);
    }
}

TEST_F(DlgExportSceneOptionsTest, CancelKeepsTheMembers) {
    ExportDlg dialog;
    dialog.m_nCalcShadowMaps = 1;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        // Each box ends up opposite to its member, so a single value copied on Cancel would fail a
        // check below.
        for (int id : kIds) Check(shown, id)->SetValue(true);
        Check(shown, ExportDlg::IDC_CALC_SHADOW_MAPS)->SetValue(false);
        PressId(shown, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    EXPECT_EQ(dialog.m_nCalcNormals, 0);
    EXPECT_EQ(dialog.m_nCalcShadowMaps, 1);
    EXPECT_EQ(dialog.m_nCalcEnvCubeMaps, 0);
    EXPECT_EQ(dialog.m_nCalcImposters, 0);
}

}  // namespace
