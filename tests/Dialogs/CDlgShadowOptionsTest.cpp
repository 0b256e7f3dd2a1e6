// The shadow options dialog: its start from the members, the trackbar and
// the brightness field, the exclusive "Generate"/"Set Default" pairs, the
// range check on every read, and "Compile" and "Close".
#include "WJEdit2/Dialogs/CDlgShadowOptions.h"

#include "platform/ui/FieldCommit.h"
#include "platform/ui/Trackbar.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <array>
#include <string>

namespace {

using ShadowDlg = CDlgShadowOptions;

class DlgShadowOptionsTest : public GuiTest {};

// The position is the value of m_nResolution: 0 stands for 64, 3 for 512 and 4 for 1024. The
// labels in the first test are listed in the same order.
constexpr std::array<int, 5> kRadios = {ShadowDlg::IDC_RES_64, ShadowDlg::IDC_RES_128, ShadowDlg::IDC_RES_256, ShadowDlg::IDC_RES_512,
                                        ShadowDlg::IDC_RES_1024};

// Gives null when the id is missing or belongs to another kind of control. The callers use the
// result without asking, so the id must be that of a check box.
wxCheckBox* Check(wxDialog& shown, int id) { return dynamic_cast<wxCheckBox*>(shown.FindWindow(id)); }
wxTextCtrl* Brightness(wxDialog& shown) { return dynamic_cast<wxTextCtrl*>(shown.FindWindow(ShadowDlg::IDC_BRIGHTNESS)); }
ui::Trackbar* Slider(wxDialog& shown) {
    return dynamic_cast<ui::Trackbar*>(shown.FindWindow(ShadowDlg::IDC_BRIGHTNESS_SLIDER));
}

// The event starts at the button and travels up to the dialog, as a real press does. The control
// must exist, since it is used without a check.
void Press(wxDialog& shown, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(shown.FindWindow(id));
    shown.FindWindow(id)->ProcessWindowEvent(press);
}

// A click on the check box: its new state, then its command.
void Click(wxDialog& shown, int id) {
    wxCheckBox* box = Check(shown, id);
    // Turns the state over, so what a click does depends on how the box stood before: a ticked box
    // is unticked.
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(click);
}

// Fixes the order used by every five-number array in this test: generate landscape, generate road,
// generate inserted, default road, default inserted.
std::array<int, 5> Checks(wxDialog& shown) {
    std::array<int, 5> values{};
    const int ids[] = {ShadowDlg::IDC_GEN_LANDSCAPE, ShadowDlg::IDC_GEN_ROAD, ShadowDlg::IDC_GEN_INSERTED, ShadowDlg::IDC_DEFAULT_ROAD,
                       ShadowDlg::IDC_DEFAULT_INSERTED};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = Check(shown, ids[i])->GetValue() ? 1 : 0;
    return values;
}

// Covers the way in and the way out: members set before DoModal must appear in the controls, and
// whatever the controls hold at "Compile" must be in the members afterwards.
TEST_F(DlgShadowOptionsTest, StartsFromTheMembersAndCompileReadsEveryControl) {
    ShadowDlg dialog;
    // A new dialog starts at 128x128. The test then moves to 3, so that a dialog ignoring the
    // member would be noticed.
    EXPECT_EQ(dialog.m_nResolution, 1);
    dialog.m_fBrightness = 0.65f;
    dialog.m_nResolution = 3;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        EXPECT_EQ(shown.GetId(), ShadowDlg::IDD);
        EXPECT_EQ(shown.GetTitle(), "Shadow Options");
        EXPECT_EQ(dynamic_cast<wxButton*>(shown.FindWindow(wxID_OK))->GetLabel(), "Compile");
        EXPECT_EQ(dynamic_cast<wxButton*>(shown.FindWindow(wxID_CANCEL))->GetLabel(), "Close");
        const char* sizes[] = {"64x64", "128x128", "256x256", "512x512", "1024x1024"};
        for (std::size_t i = 0; i < kRadios.size(); ++i) {
            auto* radio = dynamic_cast<wxRadioButton*>(shown.FindWindow(kRadios[i]));
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->GetLabel(), sizes[i]);
            EXPECT_EQ(radio->GetValue(), i == 3) << sizes[i];
        }
        EXPECT_EQ(Brightness(shown)->GetValue(), "0.65");
        // The trackbar counts in hundredths. 0.65f lies slightly below 0.65, so its exact product
        // with 100 cut down to an integer would be 64; the expected 65 calls for a rounded result.
        EXPECT_EQ(Slider(shown)->GetValue(), 65);
        // The constructor's switches: only "Generate Inserted".
        EXPECT_EQ(Checks(shown), (std::array<int, 5>{0, 0, 1, 0, 0}));
        // From here to the press, the controls are changed without their events, so "Compile"
        // can't rely on handlers having kept the members up to date.
        dynamic_cast<wxRadioButton*>(shown.FindWindow(ShadowDlg::IDC_RES_64))->SetValue(true);
        Brightness(shown)->ChangeValue("0.25");
        Check(shown, ShadowDlg::IDC_GEN_LANDSCAPE)->SetValue(true);
        Check(shown, ShadowDlg::IDC_DEFAULT_ROAD)->SetValue(true);
        Press(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nResolution, 0);
    EXPECT_FLOAT_EQ(dialog.m_fBrightness, 0.25f);
    // Landscape and default road were ticked above; generate inserted is still on from the start.
    EXPECT_EQ((std::array<int, 5>{dialog.m_nGenLandscape, dialog.m_nGenRoad, dialog.m_nGenInserted,
                                  dialog.m_nDefaultRoad, dialog.m_nDefaultInserted}),
              (std::array<int, 5>{1, 0, 1, 1, 0}));
}

TEST_F(DlgShadowOptionsTest, AResolutionNoButtonNamesShowsNoneAndStaysUntilChosen) {
    ShadowDlg dialog;
    // The buttons stand for 0 to 4, so 7 matches none. Reading a group without a chosen button
    // must leave the member alone, not turn it into 0 or -1.
    dialog.m_nResolution = 7;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        for (int id : kRadios) EXPECT_FALSE(dynamic_cast<wxRadioButton*>(shown.FindWindow(id))->GetValue()) << id;
        Press(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_EQ(dialog.m_nResolution, 7);
}

// Boxes 1 and 3 of the array are partners, as are 2 and 4; box 0 has none. For "default road", {0,
// 1, 1, 0, 0} with box 3 clicked becomes {0, 0, 1, 1, 0}: the partner at 1 is cleared and the
// inserted pair keeps its state. In the last row the click unticks box 2, and its partner must not
// come on in exchange.
TEST_F(DlgShadowOptionsTest, GenerateAndSetDefaultOfTheSameObjectsExcludeEachOther) {
    const struct {
        const char* name;
        std::array<int, 5> before;
        int clicked;
        std::array<int, 5> after;
    } rows[] = {
        {"generate inserted", {0, 0, 0, 0, 1}, ShadowDlg::IDC_GEN_INSERTED, {0, 0, 1, 0, 0}},
        {"default inserted", {0, 0, 1, 0, 0}, ShadowDlg::IDC_DEFAULT_INSERTED, {0, 0, 0, 0, 1}},
        {"generate road", {0, 0, 0, 1, 0}, ShadowDlg::IDC_GEN_ROAD, {0, 1, 0, 0, 0}},
        {"default road", {0, 1, 1, 0, 0}, ShadowDlg::IDC_DEFAULT_ROAD, {0, 0, 1, 1, 0}},
        {"landscape has no partner", {0, 1, 0, 1, 0}, ShadowDlg::IDC_GEN_LANDSCAPE, {1, 1, 0, 1, 0}},
        {"unticking keeps the partner clear", {0, 0, 1, 0, 0}, ShadowDlg::IDC_GEN_INSERTED, {0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        ShadowDlg dialog;
        // All five are written, because the constructor leaves generate inserted on and would
        // disturb the rows that start without it.
        dialog.m_nGenLandscape = row.before[0];
        dialog.m_nGenRoad = row.before[1];
        dialog.m_nGenInserted = row.before[2];
        dialog.m_nDefaultRoad = row.before[3];
        dialog.m_nDefaultInserted = row.before[4];
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            Click(shown, row.clicked);
            EXPECT_EQ(Checks(shown), row.after) << row.name;
            // The result has been checked by now; "Close" only brings DoModal to its end.
            Press(shown, wxID_CANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL) << row.name;
    }
}

// Goes from the trackbar to the field first, then from the field to the trackbar.
TEST_F(DlgShadowOptionsTest, TheTrackbarAndTheFieldMoveEachOther) {
    ShadowDlg dialog;
    dialog.m_fBrightness = 0.5f;
    ModalDriver driver;
    driver.RunInNextModal([](wxDialog& shown) {
        ui::Trackbar* slider = Slider(shown);
        // The position is set before the scroll event goes out, so the handler sees 30 both in the
        // control and in the event, and writes 30 hundredths as "0.3".
        slider->SetValue(30);
        wxCommandEvent scroll(wxEVT_SLIDER, ShadowDlg::IDC_BRIGHTNESS_SLIDER);
        scroll.SetEventObject(slider);
        scroll.SetInt(30);
        slider->ProcessWindowEvent(scroll);
        EXPECT_EQ(Brightness(shown)->GetValue(), "0.3");
        // A number typed is taken as it is when the field is left; other text is not.
        for (const char* text : {"0.8", "abc"}) {
            Brightness(shown)->ChangeValue(text);
            EXPECT_TRUE(ui::CommitField(*Brightness(shown))) << text;
            // The order of the texts matters. "0.8" moves the trackbar to 80, and "abc" has to
            // leave it there, although the commit reports true for both.
            EXPECT_EQ(Slider(shown)->GetValue(), 80) << text;
        }
        // Replaces "abc" left by the loop, so that "Compile" reads a number.
        Brightness(shown)->ChangeValue("0.8");
        Press(shown, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), win32::IDOK);
    EXPECT_FLOAT_EQ(dialog.m_fBrightness, 0.8f);
}

// Three commands of different kinds read the controls, and each must be stopped by the range
// check: "Compile", "Close" and a click on "Generate Road".
TEST_F(DlgShadowOptionsTest, ABrightnessOutsideZeroToOneKeepsTheDialogOpenOnEveryRead) {
    // The casts give the list one element type, as the ids come from different enums.
    for (int button : {static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL), static_cast<int>(ShadowDlg::IDC_GEN_ROAD)}) {
        ShadowDlg dialog;
        dialog.m_fBrightness = 0.5f;
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            Brightness(shown)->ChangeValue("1.5");
            // Generate road is a check box and needs the state change too; the other two are plain
            // buttons.
            if (button == ShadowDlg::IDC_GEN_ROAD) Click(shown, button);
            else Press(shown, button);
            // The box need not be there when the command returns, so events are pumped until it
            // is, within a time limit.
            PumpUntil([&] { return !boxes.Boxes().empty(); }, 2000);
            ASSERT_EQ(boxes.Boxes().size(), 1u) << button;
            EXPECT_NE(boxes.Boxes()[0].text.find("between 0 and 1"), std::string::npos) << boxes.Boxes()[0].text;
            EXPECT_TRUE(shown.IsModal()) << button;
            // The upper end belongs to the range. The number has to be put right first, or "Close"
            // would be refused again.
            Brightness(shown)->ChangeValue("1");
            Press(shown, wxID_CANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL) << button;
        // "Close" reads the controls but the command applies nothing.
        EXPECT_FLOAT_EQ(dialog.m_fBrightness, 1.0f) << button;
    }
}

}  // namespace
