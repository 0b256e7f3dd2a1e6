// ui::Dialog and ui::DataExchange on a small dialog of the editor's kind:
// round trips, the rejection of bad text and of values out of range, and the
// codes DoModal returns.
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ToolkitSetup.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// These ids tie the controls made in BuildLayout to the calls in DoDataExchange. The mode ids run
// in the order the radio buttons are created, so a mode of 2 stands for kDlgModeC and 0 for
// kDlgModeA.
enum { kDlgName = 1001, kDlgCount = 1002, kDlgScale = 1003, kDlgSmooth = 1004, kDlgModeA = 1005, kDlgModeB = 1006, kDlgModeC = 1007 };

// The starting values lie inside the ranges that DoDataExchange checks, and the tests compare
// against them, so a changed default needs changed expectations as well.
class SmallDialog : public ui::Dialog {
public:
    SmallDialog() : ui::Dialog(300, nullptr, "Small") {}

    std::string m_name = "road";
    int m_count = 3;
    float m_scale = 1.5f;
    int m_smooth = 1;
    int m_mode = 2;
    int m_inits = 0;

    bool OnInitDialog() override {
        ++m_inits;
        return ui::Dialog::OnInitDialog();
    }

    // One routine serves both directions, and its order counts: the exchange stops at the first
    // bad field. With "11" in the count, the name is already taken while the check box and the
    // radio group are never reached. Each range check follows the Text call of its own field,
    // since that field gets the focus on failure.
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kDlgName, m_name);
        dx.Text(kDlgCount, m_count);
        dx.MinMaxInt(m_count, 1, 10);
        dx.Text(kDlgScale, m_scale);
        dx.MinMaxFloat(m_scale, 0.5f, 2.f);
        dx.Check(kDlgSmooth, m_smooth);
        dx.Radio(kDlgModeA, m_mode);
    }

    // The cast is unchecked, so the id must be that of one of the three text fields.
    wxTextCtrl* Field(int id) { return static_cast<wxTextCtrl*>(GetDlgItem(id)); }

protected:
    void BuildLayout() override {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (int id : {kDlgName, kDlgCount, kDlgScale}) column->Add(new wxTextCtrl(this, id, ""));
        column->Add(new wxCheckBox(this, kDlgSmooth, "smooth"));
        // wxRB_GROUP starts a group, and the radio buttons created after it without the flag join
        // it. Creation order therefore decides which buttons exclude each other.
        column->Add(new wxRadioButton(this, kDlgModeA, "a", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
        column->Add(new wxRadioButton(this, kDlgModeB, "b"));
        column->Add(new wxRadioButton(this, kDlgModeC, "c"));
        column->Add(new wxButton(this, wxID_OK, "OK"));
        column->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
        SetSizer(column);
    }
};

// The event is posted, not handled here, so the call returns before any handler has run and the
// caller has to pump until the effect shows. wxPostEvent queues a copy, which lets the local event
// go out of scope.
void Click(wxWindow& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    wxPostEvent(button, event);
}

class DialogTest : public GuiTest {};

// Without a window manager the keyboard follows the pointer: the dialog gets
// the focus with the pointer over it.
void ShowActive(wxWindow& window) {
    window.Show();
    ASSERT_TRUE(PumpUntil([&] { return window.IsShownOnScreen(); }));
    wxUIActionSimulator().MouseMove(window.GetScreenRect().GetPosition() + wxPoint(5, 5));
    // The window passed in must be a top-level one, as the cast isn't checked. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_TRUE(PumpUntil([&] { return static_cast<wxTopLevelWindow&>(window).IsActive(); }));
}

}  // namespace

TEST_F(DialogTest, ValuesRoundTripThroughTheControls) {
    auto* dialog = new SmallDialog();
    ASSERT_TRUE(dialog->Create());
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->m_inits, 1);
    EXPECT_EQ(dialog->Field(kDlgName)->GetValue(), "road");
    EXPECT_EQ(dialog->Field(kDlgCount)->GetValue(), "3");
    EXPECT_EQ(dialog->Field(kDlgScale)->GetValue(), "1.5");
    EXPECT_TRUE(static_cast<wxCheckBox*>(dialog->GetDlgItem(kDlgSmooth))->GetValue());
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog->GetDlgItem(kDlgModeC))->GetValue());

    // ChangeValue sends no text event, so nothing but the UpdateData call below can carry the new
    // texts into the members. The blanks around 7 check that surrounding space is accepted.
    dialog->Field(kDlgName)->ChangeValue("bridge");
    dialog->Field(kDlgCount)->ChangeValue(" 7 ");
    dialog->Field(kDlgScale)->ChangeValue("0.523456789");
    static_cast<wxCheckBox*>(dialog->GetDlgItem(kDlgSmooth))->SetValue(false);
    static_cast<wxRadioButton*>(dialog->GetDlgItem(kDlgModeA))->SetValue(true);
    ASSERT_TRUE(dialog->UpdateData(true));
    EXPECT_EQ(dialog->m_name, "bridge");
    EXPECT_EQ(dialog->m_count, 7);
    EXPECT_FLOAT_EQ(dialog->m_scale, 0.523456789f);
    EXPECT_EQ(dialog->m_smooth, 0);
    EXPECT_EQ(dialog->m_mode, 0);

    // Floats go back in six significant digits.
    ASSERT_TRUE(dialog->UpdateData(false));
    EXPECT_EQ(dialog->Field(kDlgScale)->GetValue(), "0.523457");
    dialog->Destroy();
}

TEST_F(DialogTest, RejectedTextStopsTheExchangeWithItsMessage) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // "4x" must not pass as 4, and "11" and "2.5" are well-formed numbers that fail only the range
    // check, which has a message of its own naming both bounds.
    const Case cases[] = {
        {kDlgCount, "abc", "Enter an integer."},
        {kDlgCount, "4x", "Enter an integer."},
        {kDlgCount, "11", "Enter an integer between 1 and 10."},
        {kDlgScale, "abc", "Enter a number."},
        {kDlgScale, "2.5", "Enter a number between 0.5 and 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dialog for each case brings back the defaults, so m_smooth starts at 1 and would
        // drop to 0 if the exchange ran past the bad field.
        auto* dialog = new SmallDialog();
        ASSERT_TRUE(dialog->Create());
        ShowActive(*dialog);
        dialog->Field(kDlgName)->ChangeValue("changed");
        dialog->Field(c.field)->ChangeValue(c.text);
        static_cast<wxCheckBox*>(dialog->GetDlgItem(kDlgSmooth))->SetValue(false);
        // The focus starts on a control that is not under test, so finding it in the bad field
        // later shows that the failed exchange moved it.
        dialog->GetDlgItem(kDlgSmooth)->SetFocus();

        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        EXPECT_FALSE(dialog->UpdateData(true));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OK | win32::MB_ICONWARNING);
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog->Field(c.field); }));
        EXPECT_EQ(dialog->m_name, "changed");  // before the failure: taken
        EXPECT_EQ(dialog->m_smooth, 1);        // after it: untouched
        dialog->Destroy();
        PumpPending();
    }
}

TEST_F(DialogTest, DoModalReturnsThePlatformCodes) {
    struct Case {
        const char* name;
        std::function<void(SmallDialog&)> action;
        int expected;
    };
    const Case cases[] = {
        {"OK", [](SmallDialog& d) { Click(d, wxID_OK); }, win32::IDOK},
        {"Cancel", [](SmallDialog& d) { Click(d, wxID_CANCEL); }, win32::IDCANCEL},
        {"EndDialog", [](SmallDialog& d) { d.EndDialog(5); }, 5},
    };
    for (const Case& c : cases) {
        SmallDialog dialog;
        ModalDriver driver;
        // The action is registered before DoModal because that call doesn't return until the
        // dialog closes.
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(&shown, &dialog);
            dialog.Field(kDlgCount)->ChangeValue("9");
            c.action(dialog);
            // Click only posts its event, so the action keeps pumping until the dialog has really
            // left its modal state.
            PumpUntil([&] { return !dialog.IsModal(); });
        });
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.name;
        // Only OK takes the fields over: the 9 arrives in m_count then, while Cancel and
        // EndDialog(5) leave the 3.
        EXPECT_EQ(dialog.m_count, c.expected == win32::IDOK ? 9 : 3) << c.name;
    }
}

TEST_F(DialogTest, OkWithABadValueKeepsTheDialogOpen) {
    SmallDialog dialog;
    ModalDriver driver;
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    driver.RunInNextModal([&](wxDialog&) {
        dialog.Field(kDlgCount)->ChangeValue("0");
        Click(dialog, wxID_OK);
        PumpUntil([&] { return !boxes.Boxes().empty(); });
        EXPECT_TRUE(dialog.IsModal());
        // The refused OK leaves the modal loop running, so a second way out is needed for DoModal
        // to return.
        Click(dialog, wxID_CANCEL);
        PumpUntil([&] { return !dialog.IsModal(); });
    });
    EXPECT_EQ(dialog.DoModal(), win32::IDCANCEL);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer between 1 and 10.");
}

TEST(ToolkitSetup, NumbersStayInTheCLocale) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    ui::SetUpToolkit({}, [](const std::string& line) { ADD_FAILURE() << line; });
    char text[32];
    // snprintf follows the C library's numeric locale: with a decimal comma the text would be
    // "x=1,500". The point shows that the setup call put number formatting back.
    std::snprintf(text, sizeof text, "x=%4.3f", 1.5);
    EXPECT_STREQ(text, "x=1.500");
    EXPECT_EQ(ui::DataExchange::FormatFloat(1.5f), "1.5");
    // The locale belongs to the whole process, so it is reset for the tests that run after this
    // one.
    std::setlocale(LC_ALL, "C");
}
