// Field commits: a field typed into and left for a click is committed before
// the click's handler acts; a message its commit causes comes after the
// focus event, once, with the focus back in the field; Enter in a numeric
// field commits it and presses nothing else; Cancel and Escape commit no
// field.
#include "platform/ui/FieldCommit.h"

#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// kPress is the first of three ids in use: the click test adds 1 and 2 to it for its push button
// and check box, giving 1103 and 1104.
enum { kRadius = 1007, kFieldCount = 1041, kOther = 1042, kPress = 1102, kFieldSmooth = 1004 };

// The whole text has to be a number: "1.5" passes, while "1x" stops at the x and fails. The empty
// text needs its own check, because strtod then leaves end on the terminator, just as it does
// after a complete number.
bool AcceptsNumber(const char* text) {
    char* end = nullptr;
    std::strtod(text, &end);
    return *text != '\0' && *end == '\0';
}

// A docked panel of both field styles: the radius of style B (clamped at
// focus loss) and the count of style A (exchanged with a range check at
// focus loss, as a panel's handler does), then a check box and another field.
class FieldPanel : public wxPanel {
public:
    explicit FieldPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        radius = new ui::NumberField(this, kRadius, ui::NumberField::Kind::Float, AcceptsNumber, 0.01f, 2500.f,
                                     wxSize(120, -1));
        count = new wxTextCtrl(this, kFieldCount, "3", wxDefaultPosition, wxSize(120, -1));
        other = new wxTextCtrl(this, kOther, "", wxDefaultPosition, wxSize(120, -1));
        column->Add(radius);
        column->Add(count);
        column->Add(new wxCheckBox(this, kFieldSmooth, "smooth"));
        column->Add(other);
        SetSizer(column);
        radius->SetNumber(10.f);
        ui::SetFieldCommit(*count, [this] {
            ++commits;
            // The flag is up only while the exchange runs, so a message box handler can tell
            // whether it was called from inside the commit or after it.
            inCommit = true;
            UpdateData(true);
            inCommit = false;
        });
    }
    // With save set, values go from the controls to the members. The check box comes after the
    // count's range check, so a bad count leaves m_smooth as it was and the result is false.
    bool UpdateData(bool save) {
        ui::DataExchange dx(*this, save);
        dx.Text(kFieldCount, m_count);
        dx.MinMaxInt(m_count, 1, 10);
        dx.Check(kFieldSmooth, m_smooth);
        return !dx.Failed();
    }

    ui::NumberField* radius = nullptr;
    wxTextCtrl* count = nullptr;
    wxTextCtrl* other = nullptr;
    int m_count = 3;
    int m_smooth = 0;
    int commits = 0;
    bool inCommit = false;
};

class FieldCommitTest : public GuiTest {
protected:
    void SetUp() override {
        // The frame is assigned before the first ASSERT, because gtest runs TearDown even after a
        // fatal failure in SetUp, and TearDown uses the pointer.
        m_frame = new wxFrame(nullptr, wxID_ANY, "panel", wxPoint(0, 0), wxSize(300, 300));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_panel = new FieldPanel(m_frame);
        row->Add(m_panel);
        m_frame->SetSizer(row);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        m_sim.MouseMove(m_frame->GetScreenRect().GetPosition() + wxPoint(5, 5));
        m_frame->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
    }
    void TearDown() override {
        // Destroying a top-level window is deferred in wxWidgets, so the events are pumped to
        // finish it before the next test. The panel and its controls go with the frame.
        m_frame->Destroy();
        PumpPending();
    }

    // The point lies 6 pixels from the left edge at half height, which is (6, 12) on a 24 x 24
    // button and falls near the box of a check box instead of its label. The move is pumped before
    // the click so that the control under the pointer has already seen it.
    void ClickOn(wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        m_sim.MouseMove(rect.GetPosition() + wxPoint(6, rect.height / 2));
        PumpPending();
        m_sim.MouseClick();
        PumpPending();
    }
    // Types the text into the field as the user does, the field holding the focus.
    void TypeInto(wxTextCtrl* field, const char* text) {
        // Everything is selected first so that the typed text replaces the old one. The last wait
        // needs the field to show exactly the typed text, so it also ensures that all keys have
        // arrived before the caller moves on.
        field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
        field->SelectAll();
        m_sim.Text(text);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == text; }));
    }

    wxFrame* m_frame = nullptr;
    FieldPanel* m_panel = nullptr;
    wxUIActionSimulator m_sim;
};

}  // namespace

TEST_F(FieldCommitTest, AClickActsOnTheCommittedValueOfTheFieldLeft) {
    // A picture button takes no focus; a check box and a push button do.
    wxWindow* picture = new ui::BitmapButton(m_panel, kPress, "missing.xpm", "press", wxSize(24, 24));
    wxWindow* push = new wxButton(m_panel, kPress + 1, "push");
    wxWindow* check = new wxCheckBox(m_panel, kPress + 2, "check");
    for (wxWindow* w : {picture, push, check}) m_panel->GetSizer()->Add(w);
    // The added controls get their final positions here; ClickOn reads screen rectangles and would
    // miss them without this layout.
    m_frame->Layout();
    m_frame->Fit();
    PumpPending();

    std::vector<float> radiusSeen;
    std::vector<int> countSeen;
    // The radius is read as it stands, with no exchange before it, so it holds the clamped value
    // only if leaving the field has already committed it.
    auto record = [&](wxCommandEvent&) {
        radiusSeen.push_back(m_panel->radius->GetNumber());
        m_panel->UpdateData(true);  // a style-A handler reads the fields first
        countSeen.push_back(m_panel->m_count);
    };
    // Command events travel up from a control to its parent, so one binding on the panel covers
    // each of the three controls.
    m_panel->Bind(wxEVT_BUTTON, record);
    m_panel->Bind(wxEVT_CHECKBOX, record);

    struct Case {
        wxWindow* control;
        const char* name;
    };
    const Case cases[] = {{picture, "picture button"}, {push, "push button"}, {check, "check box"}};
    // The counts typed are 4, 5 and 6: all within 1 to 10 and each different from the value before
    // it, so a stale count can't pass for the new one.
    int expectedCount = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        radiusSeen.clear();
        countSeen.clear();
        TypeInto(m_panel->radius, "4000");
        ClickOn(c.control);
        ASSERT_TRUE(PumpUntil([&] { return !radiusSeen.empty(); }));
        EXPECT_EQ(radiusSeen[0], 2500.f) << "clamped before the handler";
        EXPECT_EQ(m_panel->radius->GetValue(), "2500.0000");

        TypeInto(m_panel->count, std::to_string(expectedCount).c_str());
        ClickOn(c.control);
        // The first click of this case left one entry in each list and this click adds the second,
        // hence the index 1 below.
        ASSERT_TRUE(PumpUntil([&] { return countSeen.size() == 2; }));
        EXPECT_EQ(countSeen[1], expectedCount);
        EXPECT_EQ(radiusSeen.size(), 2u) << "one handler call per click";
        m_panel->radius->SetNumber(10.f);
        ++expectedCount;
    }
}

TEST_F(FieldCommitTest, ABadFieldsMessageComesOnceAfterTheFocusEvent) {
    TypeInto(m_panel->count, "11");
    m_panel->m_smooth = 0;
    // Control and member now differ on purpose: if an exchange went on past the bad count,
    // m_smooth would turn to 1.
    static_cast<wxCheckBox*>(m_panel->FindWindow(kFieldSmooth))->SetValue(true);

    std::vector<std::string> boxes;
    std::vector<bool> insideCommit;
    // The -1 marks that no box was shown, so the later comparison with 0 can't succeed by default.
    int commitsDuringBox = -1;
    bool secondExchangeFailed = false;
    ui::MessageBoxHandler previous = ui::SetMessageBoxHandler([&](const std::string& text, const std::string&,
                                                                  unsigned) {
        boxes.push_back(text);
        insideCommit.push_back(m_panel->inCommit);
        // What an open box brings: the field loses the focus again, an idle
        // pass runs a handler's loud exchange. Neither commits nor shows more.
        const int before = m_panel->commits;
        EXPECT_FALSE(ui::CommitField(*m_panel->count));
        // This exchange meets the same bad count while the first box is still open. It has to
        // report failure without a second box, which the single entry in boxes confirms later.
        secondExchangeFailed = !m_panel->UpdateData(true);
        commitsDuringBox = m_panel->commits - before;
        return win32::IDOK;
    });
    m_panel->other->SetFocus();  // the user leaves the field
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_panel->count; })) << "focus back in the field";
    // One more pump gives a surplus message the chance to appear, so that the count of one below
    // means something.
    PumpPending();
    // The handler refers to locals of this test, so the earlier one goes back in before the first
    // ASSERT that could leave the function.
    ui::SetMessageBoxHandler(std::move(previous));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Enter an integer between 1 and 10.");
    EXPECT_FALSE(insideCommit[0]) << "shown after the focus event";
    EXPECT_EQ(commitsDuringBox, 0);
    EXPECT_TRUE(secondExchangeFailed);
    EXPECT_EQ(m_panel->m_smooth, 0) << "the control after the bad field keeps its value";
    // The pending message is tracked outside the panel, through a static query, so one left over
    // here would reach beyond this test.
    EXPECT_FALSE(ui::DataExchange::MessageOutstanding());
}

TEST_F(FieldCommitTest, AClickOnABadFieldShowsItsMessageInsteadOfActing) {
    auto* picture = new ui::BitmapButton(m_panel, kPress, "missing.xpm", "press", wxSize(24, 24));
    m_panel->GetSizer()->Add(picture);
    m_frame->Layout();
    m_frame->Fit();
    PumpPending();
    int clicks = 0;
    m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });

    TypeInto(m_panel->count, "abc");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ClickOn(picture);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
    PumpPending();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer.");
    // The click that left the bad field is used up by the message: the handler hasn't run, and the
    // focus is back in the count.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(wxWindow::FindFocus(), m_panel->count);

    // Corrected, the next click acts.
    TypeInto(m_panel->count, "6");
    ClickOn(picture);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
    // The click handler only counts clicks and reads no field, so the 6 can have come only from
    // the commit made on leaving the field.
    EXPECT_EQ(m_panel->m_count, 6);
}

namespace {

class EnterDialog : public ui::Dialog {
public:
    EnterDialog() : ui::Dialog(301, nullptr, "Enter") {}
    ui::NumberField* field = nullptr;
    int oks = 0;

protected:
    void BuildLayout() override {
        auto* column = new wxBoxSizer(wxVERTICAL);
        field = new ui::NumberField(this, kRadius, ui::NumberField::Kind::Float, AcceptsNumber, 0.01f, 2500.f,
                                    wxSize(120, -1));
        column->Add(field);
        auto* ok = new wxButton(this, wxID_OK, "OK");
        // With a default button present, Enter would normally press it; that is what makes the
        // zero in oks a real result.
        ok->SetDefault();
        column->Add(ok);
        SetSizer(column);
    }
    // The base version isn't called, so an OK that does arrive is counted and the dialog stays
    // open.
    void OnOK() override { ++oks; }
};

}  // namespace

TEST_F(FieldCommitTest, EnterCommitsANumberFieldAndPressesNoDefaultButton) {
    EnterDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The fixture's frame is 300 pixels wide and starts at 0, so the dialog at 400 lies beside it
    // and the pointer can rest on the dialog alone.
    dialog.Move(400, 0);
    dialog.Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
    m_sim.MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(5, 5));
    dialog.Raise();
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsActive(); }));
    std::vector<float> told;
    dialog.field->SetCommitHandler([&](float value) { told.push_back(value); });

    struct Case {
        const char* typed;
        float value;
        const char* shown;
    };
    // The cases share one dialog and depend on their order. 4000 is clamped to the upper bound and
    // 0 to the lower; "x" is refused by AcceptsNumber, so the field falls back to the 0.01 left by
    // the case before.
    const Case cases[] = {{"4000", 2500.f, "2500.0000"}, {"0", 0.01f, "0.0100"}, {"x", 0.01f, "0.0100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        told.clear();
        TypeInto(dialog.field, c.typed);
        m_sim.Char(WXK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }));
        // Pumping on after the first report lets a second commit of the same Enter show up, and
        // the comparison with a one-element vector would then fail.
        PumpPending();
        EXPECT_EQ(told, std::vector<float>{c.value});
        EXPECT_EQ(dialog.field->GetValue(), c.shown);
        EXPECT_EQ(wxWindow::FindFocus(), dialog.field);
    }
    EXPECT_EQ(dialog.oks, 0) << "Enter went no further";
    dialog.Hide();
}

namespace {

// A dialog whose count field checks its range when the user leaves it, with
// OK and Cancel.
class CountDialog : public ui::Dialog {
public:
    CountDialog() : ui::Dialog(302, nullptr, "Count") {}
    wxTextCtrl* count = nullptr;
    int m_count = 3;

    // Both ways of committing pass through here: the field's own commit on focus loss calls
    // UpdateData, and so does an accepted OK.
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kFieldCount, m_count);
        dx.MinMaxInt(m_count, 1, 10);
    }

protected:
    void BuildLayout() override {
        auto* column = new wxBoxSizer(wxVERTICAL);
        count = new wxTextCtrl(this, kFieldCount, "3", wxDefaultPosition, wxSize(120, -1));
        column->Add(count);
        column->Add(new wxButton(this, wxID_OK, "OK"));
        column->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
        SetSizer(column);
        ui::SetFieldCommit(*count, [this] { UpdateData(true); });
    }
};

}  // namespace

TEST_F(FieldCommitTest, OKCommitsABadFieldAndCancelDiscardsIt) {
    struct Case {
        const char* name;
        int button;      // clicked, or 0: Escape pressed in the field
        bool message;    // the field's message shows and the dialog stays
    };
    const Case cases[] = {{"OK", wxID_OK, true}, {"Cancel", wxID_CANCEL, false}, {"Escape", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountDialog dialog;
        ASSERT_TRUE(dialog.Create());
        dialog.Move(400, 0);
        dialog.Show();
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        m_sim.MouseMove(dialog.GetScreenRect().GetPosition() + wxPoint(5, 5));
        dialog.Raise();
        ASSERT_TRUE(PumpUntil([&] { return dialog.IsActive(); }));
        TypeInto(dialog.count, "11");

        MessageBoxScript boxes;
        // An answer is queued only where a box is expected; the other cases must end with no box
        // at all.
        if (c.message) boxes.Answer(win32::IDOK);
        if (c.button != 0) ClickOn(dialog.FindWindow(c.button));
        else m_sim.Char(WXK_ESCAPE);
        if (c.message) {
            ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
            EXPECT_EQ(boxes.Boxes()[0].text, "Enter an integer between 1 and 10.");
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }));
        }
        PumpPending();
        // Clicking OK with 11 in the field both leaves the field and asks for the dialog's
        // exchange, yet just one message may result.
        EXPECT_EQ(boxes.Boxes().size(), c.message ? 1u : 0u);
        EXPECT_EQ(dialog.IsShown(), c.message);
        if (!c.message) {
            EXPECT_EQ(dialog.m_count, 3) << "nothing committed";
        }
        dialog.Hide();
        PumpPending();
    }
}
