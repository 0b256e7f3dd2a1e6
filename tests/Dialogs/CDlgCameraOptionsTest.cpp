// The camera options dialog run modally: its fields, their ranges, Cancel.
#include "WJEdit2/Dialogs/CDlgCameraOptions.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>

#include <string>

namespace {

// Drives the camera options dialog through its modal loop and compares what the edit fields show
// with the public members of the dialog. Members are set before DoModal, the queued script reads
// and edits the fields, and the members are checked again once the loop has ended. A refused OK
// raises a message box, which MessageBoxScript answers and records, and leaves the dialog open;
// Cancel drops the edits.
class DlgCameraOptionsTest : public GuiTest {};

using Dlg = CDlgCameraOptions;

// EXPECT_NE records a failure but does not stop the test, so the result may still be null. In the
// first test the loop over the shown texts asserts each field first, which lets the later loop
// dereference the same ids unchecked.
wxTextCtrl* Field(wxDialog& dialog, int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    EXPECT_NE(field, nullptr) << id;
    return field;
}

void Press(wxDialog& dialog, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    dialog.ProcessWindowEvent(press);
}

}  // namespace

TEST_F(DlgCameraOptionsTest, ShowsTheMembersAndRefusesValuesOutsideTheirRanges) {
    Dlg dialog;
    dialog.m_fProjScaleX = 1.22173f;
    dialog.m_fProjScaleY = 1.39626f;
    dialog.m_fZNear = 0.1f;
    dialog.m_fZBack = 1000.f;
    dialog.m_fX = 1.f;
    dialog.m_fY = -2.5f;
    dialog.m_fZ = 3.f;
    dialog.m_fGridStep = 10.f;
    dialog.m_fSubGridStep = 1.f;
    // Each row: the field, a refused text (its message), then an accepted one.
    struct Case {
        int id;
        const char* refused;
        const char* message;
        const char* accepted;
    };
    // The limits belong to the range: 100 and 0.1 are accepted for the scales, while 101 and 0.05
    // are refused.
    const Case cases[] = {
        {Dlg::IDC_PROJ_SCALE_X, "0.05", "Enter a number between 0.1 and 100.", "100"},
        {Dlg::IDC_PROJ_SCALE_Y, "101", "Enter a number between 0.1 and 100.", "0.1"},
        {Dlg::IDC_ZNEAR, "0", "Enter a number between 0.0001 and 10.", "0.0001"},
        {Dlg::IDC_ZBACK, "0.09", "Enter a number between 0.1 and 1e+06.", "1000000"},
        {Dlg::IDC_X, "x", "Enter a number.", "-7"},
        {Dlg::IDC_GRID_STEP, "2000000", "Enter a number between 0.1 and 1e+06.", "0.5"},
        {Dlg::IDC_SUBGRID_STEP, "0", "Enter a number between 0.1 and 1e+06.", "0.25"},
    };
    MessageBoxScript boxes;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), Dlg::IDD);
        EXPECT_EQ(shown.GetTitle(), "Camera options");
        const std::pair<int, const char*> texts[] = {
            {Dlg::IDC_PROJ_SCALE_X, "1.22173"}, {Dlg::IDC_PROJ_SCALE_Y, "1.39626"}, {Dlg::IDC_ZNEAR, "0.1"},
            {Dlg::IDC_ZBACK, "1000"}, {Dlg::IDC_X, "1"}, {Dlg::IDC_Y, "-2.5"}, {Dlg::IDC_Z, "3"},
            {Dlg::IDC_GRID_STEP, "10"}, {Dlg::IDC_SUBGRID_STEP, "1"}};
        for (const auto& [id, text] : texts) {
            wxTextCtrl* field = Field(shown, id);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->GetValue(), text) << id;
        }
        for (const Case& c : cases) {
            Field(shown, c.id)->SetValue(c.refused);
            // The answer is queued before OK is pressed, because the refusal opens its box during
            // that press.
            boxes.Answer(win32::IDOK);
            Press(shown, wxID_OK);
            ASSERT_TRUE(shown.IsModal()) << c.id;
            ASSERT_FALSE(boxes.Boxes().empty());
            EXPECT_EQ(boxes.Boxes().back().text, c.message) << c.id;
            // An accepted text replaces the refused one, so the next message can be put down to
            // the next row's field.
            Field(shown, c.id)->SetValue(c.accepted);
        }
        Press(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    // One box per row, so the last OK, with accepted texts everywhere, opened none.
    EXPECT_EQ(boxes.Boxes().size(), std::size(cases));
    EXPECT_FLOAT_EQ(dialog.m_fProjScaleX, 100.f);
    EXPECT_FLOAT_EQ(dialog.m_fProjScaleY, 0.1f);
    EXPECT_FLOAT_EQ(dialog.m_fZNear, 0.0001f);
    EXPECT_FLOAT_EQ(dialog.m_fZBack, 1000000.f);
    EXPECT_FLOAT_EQ(dialog.m_fX, -7.f);
    // Y was shown but not edited, so it comes back unchanged.
    EXPECT_FLOAT_EQ(dialog.m_fY, -2.5f);
    EXPECT_FLOAT_EQ(dialog.m_fGridStep, 0.5f);
    EXPECT_FLOAT_EQ(dialog.m_fSubGridStep, 0.25f);
}

TEST_F(DlgCameraOptionsTest, CancelKeepsTheMembers) {
    Dlg dialog;
    dialog.m_fZNear = 0.5f;
    dialog.m_fGridStep = 10.f;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        // 2 lies inside the accepted range of 0.0001 to 10, so it is Cancel and not a refusal that
        // keeps 0.5.
        Field(shown, Dlg::IDC_ZNEAR)->SetValue("2");
        Press(shown, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    EXPECT_EQ(dialog.m_fZNear, 0.5f);
}
