// ui::DataExchange over any window's controls: the same form on a docked
// panel and on a dialog, both ways, loud and quiet, with radio groups and
// list selections that show no choice.
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

#include "platform/win32/MessageBox.h"
#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Puts one form with text fields, a check box, two radio groups and three kinds of list on a plain
// panel and on a ui::Dialog, and runs the same Exchange over both. A Form hides the difference:
// the panel makes its own DataExchange, while the dialog goes through UpdateData. Most tests loop
// over Forms(), which loads the members into the controls first, then change controls or members
// and exchange again. Loading a member and saving it back must agree, a loud exchange must stop at
// a rejected field, and a quiet one must go on past it.
enum {
    kName = 1001,
    kCount = 1002,
    kScale = 1003,
    kSmooth = 1004,
    kModeA = 1005,
    kModeB = 1006,
    kModeC = 1007,
    kSideA = 1008,
    kSideB = 1009,
    kChoice = 1010,
    kList = 1011,
    kCombo = 1012,
    kBoxed = 1013,
};

// The defaults satisfy the limits in Exchange, and the tests compare against them directly, for
// example count 3 and scale 1.5. A changed default needs those checks changed too.
struct Values {
    std::string name = "road";
    int count = 3;
    float scale = 1.5f;
    int smooth = 1;
    int mode = 2;
    int side = 1;
    int choice = 1;
    int list = 2;
    int combo = 0;
    float boxed = 4.f;
};

// The order matters. A range check gets no control id, so it must directly follow the Text call of
// its value for the rejected field to be known. The order also decides which members a loud
// failure leaves untouched, and kBoxed has to stay last for that test.
void Exchange(ui::DataExchange& dx, Values& v) {
    dx.Text(kName, v.name);
    dx.Text(kCount, v.count);
    dx.MinMaxInt(v.count, 1, 10);
    dx.Text(kScale, v.scale);
    dx.MinMaxFloat(v.scale, 0.5f, 2.f);
    dx.Check(kSmooth, v.smooth);
    // Only the first button's id is passed; the member is the index within its group, so kModeC is
    // 2.
    dx.Radio(kModeA, v.mode);
    dx.Radio(kSideA, v.side);
    dx.Selection(kChoice, v.choice);
    dx.Selection(kList, v.list);
    dx.Selection(kCombo, v.combo);
    dx.Text(kBoxed, v.boxed);
}

// The form's controls, in exchange order; the last field sits inside a box.
void BuildForm(wxWindow* parent) {
    const wxArrayString lines = [] {
        wxArrayString l;
        for (const char* s : {"first", "second", "third"}) l.Add(s);
        return l;
    }();
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int id : {kName, kCount, kScale}) column->Add(new wxTextCtrl(parent, id, ""));
    column->Add(new wxCheckBox(parent, kSmooth, "smooth"));
    // wxRB_GROUP opens a group and the buttons after it join in. The second flag, on kSideA, keeps
    // a choice of side from clearing the mode.
    column->Add(new wxRadioButton(parent, kModeA, "a", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    column->Add(new wxRadioButton(parent, kModeB, "b"));
    column->Add(new wxRadioButton(parent, kModeC, "c"));
    column->Add(new wxRadioButton(parent, kSideA, "left", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    column->Add(new wxRadioButton(parent, kSideB, "right"));
    column->Add(new wxChoice(parent, kChoice, wxDefaultPosition, wxDefaultSize, lines));
    // Taller than its three rows: at the height they need, the list's
    // vertical scrollbar gets less than its least length and the toolkit
    // complains as the window is shown.
    column->Add(new wxListBox(parent, kList, wxDefaultPosition, wxSize(-1, 100), lines));
    column->Add(new wxComboBox(parent, kCombo, "", wxDefaultPosition, wxDefaultSize, lines, wxCB_READONLY));
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "box");
    // The field's parent is the static box and not the form window, so a lookup has to go deeper
    // than direct children to find it.
    box->Add(new wxTextCtrl(box->GetStaticBox(), kBoxed, ""));
    column->Add(box);
    parent->SetSizer(column);
}

class FormDialog : public ui::Dialog {
public:
    FormDialog() : ui::Dialog(300, nullptr, "Form") {}
    Values values;
    // UpdateData on the dialog ends up here, which makes both kinds of window share one Exchange.
    void DoDataExchange(ui::DataExchange& dx) override { Exchange(dx, values); }

protected:
    void BuildLayout() override { BuildForm(this); }
};

// The form on a window of either kind, exchanged as its owner would.
struct Form {
    // Window and values belong to the fixture and are only pointed to, so a Form must not outlive
    // the test.
    wxWindow* window = nullptr;
    Values* values = nullptr;
    // With save true the controls are read into the values, with false the values are shown. The
    // result is true when no field was rejected.
    std::function<bool(bool save, bool quiet)> update;

    // A missing id and a control of another type both fail the check here, with the id in the
    // message.
    template <class T>
    T* Get(int id) const {
        auto* control = dynamic_cast<T*>(ui::DataExchange::FindControl(*window, id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    wxTextCtrl* Field(int id) const { return Get<wxTextCtrl>(id); }
    bool Checked(int id) const { return Get<wxRadioButton>(id)->GetValue(); }
};

class DataExchangeTest : public GuiTest {
protected:
    void SetUp() override {
        // Side by side: each gets the keyboard with the pointer over it.
        m_frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(400, 600));
        m_panel = new wxPanel(m_frame, wxID_ANY);
        BuildForm(m_panel);
        m_frame->Show();
        m_dialog = new FormDialog();
        ASSERT_TRUE(m_dialog->Create());
        // The frame covers x from 0 to 400, so at 600 the dialog doesn't overlap it.
        m_dialog->Move(600, 0);
    }
    void TearDown() override {
        // Both are top-level windows that wx deletes later, so the pump at the end lets that
        // happen before the next test.
        m_dialog->Destroy();
        m_frame->Destroy();
        PumpPending();
    }

    // The docked panel and the dialog, each with its values loaded.
    std::vector<Form> Forms() {
        std::vector<Form> forms;
        forms.push_back({m_panel, &m_panelValues, [this](bool save, bool quiet) {
                             // A new DataExchange for each call means that a failure from an
                             // earlier exchange can't carry over into Failed().
                             ui::DataExchange dx(*m_panel, save, quiet);
                             Exchange(dx, m_panelValues);
                             return !dx.Failed();
                         }});
        forms.push_back({m_dialog, &m_dialog->values,
                         [this](bool save, bool quiet) { return m_dialog->UpdateData(save, quiet); }});
        // The controls start out showing the members as they are now, which are not the defaults
        // if a test has changed them since.
        for (Form& form : forms) EXPECT_TRUE(form.update(false, false));
        return forms;
    }

    // Keyboard focus in the window (without a window manager it follows the pointer).
    static void Activate(wxWindow& window) {
        // Focus belongs to the top-level window, so for the panel this brings up the frame around
        // it.
        wxWindow* top = wxGetTopLevelParent(&window);
        top->Show();
        ASSERT_TRUE(PumpUntil([&] { return top->IsShownOnScreen(); }));
        wxUIActionSimulator().MouseMove(top->GetScreenRect().GetPosition() + wxPoint(5, 5));
        top->Raise();  // without a window manager the toolkit hands it the focus itself
        // The cast holds because wxGetTopLevelParent gave the window. Waiting is needed as
        // activation arrives through events.
        ASSERT_TRUE(PumpUntil([&] { return static_cast<wxTopLevelWindow*>(top)->IsActive(); }));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    Values m_panelValues;
    FormDialog* m_dialog = nullptr;
};

const char* NameOf(const Form& form) { return dynamic_cast<ui::Dialog*>(form.window) ? "dialog" : "panel"; }

}  // namespace

TEST_F(DataExchangeTest, ValuesGoBothWaysOnAPanelAndADialog) {
    // The loop keeps the returned vector alive, so `f` can be a reference into it.
    for (Form& f : Forms()) {
        SCOPED_TRACE(NameOf(f));
        EXPECT_EQ(f.Field(kName)->GetValue(), "road");
        EXPECT_EQ(f.Field(kCount)->GetValue(), "3");
        // Numbers are shown without trailing zeros: 1.5 gives "1.5" and 4.f gives "4".
        EXPECT_EQ(f.Field(kScale)->GetValue(), "1.5");
        EXPECT_TRUE(f.Get<wxCheckBox>(kSmooth)->GetValue());
        EXPECT_TRUE(f.Checked(kModeC));
        EXPECT_TRUE(f.Checked(kSideB));
        EXPECT_EQ(f.Get<wxChoice>(kChoice)->GetSelection(), 1);
        EXPECT_EQ(f.Get<wxListBox>(kList)->GetSelection(), 2);
        EXPECT_EQ(f.Get<wxComboBox>(kCombo)->GetSelection(), 0);
        EXPECT_EQ(f.Field(kBoxed)->GetValue(), "4");

        // ChangeValue sets the text without sending a text event, so only the exchange below moves
        // the values.
        f.Field(kName)->ChangeValue("bridge");
        // Blanks around a number must be accepted, and this reads as 7.
        f.Field(kCount)->ChangeValue(" 7 ");
        f.Field(kScale)->ChangeValue("0.75");
        f.Get<wxCheckBox>(kSmooth)->SetValue(false);
        f.Get<wxRadioButton>(kModeA)->SetValue(true);
        f.Get<wxRadioButton>(kSideA)->SetValue(true);
        f.Get<wxChoice>(kChoice)->SetSelection(2);
        f.Get<wxListBox>(kList)->SetSelection(0);
        f.Get<wxComboBox>(kCombo)->SetSelection(1);
        // This field has no range check, so a negative number is fine.
        f.Field(kBoxed)->ChangeValue("-2.5");
        ASSERT_TRUE(f.update(true, false));
        const Values& v = *f.values;
        EXPECT_EQ(v.name, "bridge");
        EXPECT_EQ(v.count, 7);
        EXPECT_EQ(v.scale, 0.75f);
        EXPECT_EQ(v.smooth, 0);
        EXPECT_EQ(v.mode, 0);
        EXPECT_EQ(v.side, 0);
        EXPECT_EQ(v.choice, 2);
        EXPECT_EQ(v.list, 0);
        EXPECT_EQ(v.combo, 1);
        EXPECT_EQ(v.boxed, -2.5f);
    }
}

TEST_F(DataExchangeTest, ARadioGroupWithoutChoiceShowsNoButtonChecked) {
    for (Form& f : Forms()) {
        SCOPED_TRACE(NameOf(f));
        struct Case {
            int loaded;
            int saved;  // with no button clicked
        };
        // -1 reads back -1; an index from outside the group stays.
        const Case cases[] = {{-1, -1}, {3, 3}, {-7, -7}, {1, 1}, {-1, -1}, {0, 0}};
        // The group has indexes 0 to 2, so 3 is the first one outside. The order matters as well:
        // -1 comes right after 1 to show that a button already checked gets cleared.
        for (const Case& c : cases) {
            f.values->mode = c.loaded;
            ASSERT_TRUE(f.update(false, false));
            const bool inGroup = c.loaded >= 0 && c.loaded < 3;
            EXPECT_EQ(f.Checked(kModeA), c.loaded == 0) << c.loaded;
            EXPECT_EQ(f.Checked(kModeB), c.loaded == 1) << c.loaded;
            EXPECT_EQ(f.Checked(kModeC), c.loaded == 2 && inGroup) << c.loaded;
            EXPECT_TRUE(f.Checked(kSideB)) << "the next group keeps its choice";
            ASSERT_TRUE(f.update(true, false));
            // With no button checked, an outside index such as 3 must come back as 3 and not turn
            // into -1.
            EXPECT_EQ(f.values->mode, c.saved) << c.loaded;
            EXPECT_EQ(f.values->side, 1);
        }
        // The group's hidden member stays out of the layout and of the indexes.
        f.values->mode = -1;
        f.update(false, false);
        // Choosing the third button from the state without a choice must give 2: the hidden button
        // must not shift the indexes.
        f.Get<wxRadioButton>(kModeC)->SetValue(true);
        ASSERT_TRUE(f.update(true, false));
        EXPECT_EQ(f.values->mode, 2);
        int hidden = 0;
        // The hidden button is a direct child of the form window. Several loads without a choice
        // have run by now, so a count of 1 shows that it is reused.
        for (wxWindow* child : f.window->GetChildren()) {
            if (dynamic_cast<wxRadioButton*>(child) != nullptr && !child->IsShown()) ++hidden;
        }
        EXPECT_EQ(hidden, 1) << "one hidden member, made once";
        // The next group gets its own.
        f.values->side = -1;
        f.update(false, false);
        EXPECT_FALSE(f.Checked(kSideA));
        EXPECT_FALSE(f.Checked(kSideB));
        EXPECT_TRUE(f.Checked(kModeC));
        f.update(true, false);
        EXPECT_EQ(f.values->side, -1);
        EXPECT_EQ(f.values->mode, 2);
    }
}

TEST_F(DataExchangeTest, SelectionsWithoutChoiceAreCleared) {
    for (Form& f : Forms()) {
        for (int id : {kChoice, kList, kCombo}) {
            SCOPED_TRACE(std::string(NameOf(f)) + " " + std::to_string(id));
            // Binds to the same member that Exchange uses for this id, so one table serves the
            // three lists.
            int& member = id == kChoice ? f.values->choice : id == kList ? f.values->list : f.values->combo;
            // wxChoice, wxListBox and wxComboBox share this base, which gives them the same
            // selection calls.
            auto* items = dynamic_cast<wxItemContainer*>(ui::DataExchange::FindControl(*f.window, id));
            ASSERT_NE(items, nullptr);
            struct Case {
                int loaded;
                int shown;
                int saved;
            };
            // With three lines, 3 is the first index outside. It shows as no selection, yet saving
            // keeps 3 in the member.
            const Case cases[] = {{1, 1, 1}, {-1, wxNOT_FOUND, -1}, {2, 2, 2}, {3, wxNOT_FOUND, 3}, {99, wxNOT_FOUND, 99}};
            for (const Case& c : cases) {
                member = c.loaded;
                ASSERT_TRUE(f.update(false, false));
                EXPECT_EQ(items->GetSelection(), c.shown) << c.loaded;
                ASSERT_TRUE(f.update(true, false));
                EXPECT_EQ(member, c.saved) << c.loaded;
            }
            // The user's choice replaces an index from outside the list.
            items->SetSelection(0);
            // The member still holds 99 from the last case, and the real selection must replace it
            // with 0.
            f.update(true, false);
            EXPECT_EQ(member, 0);
        }
    }
}

TEST_F(DataExchangeTest, ARejectedValueStopsALoudExchangeAtItsField) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // Each limit is broken from above: 11 against 10 and 2.5 against 2. "1e99" is a well-formed
    // number but too large for a float, so it gets the plain message, as kBoxed has no range.
    const Case cases[] = {
        {kCount, "abc", "Enter an integer."},
        {kCount, "11", "Enter an integer between 1 and 10."},
        {kScale, "-", "Enter a number."},
        {kScale, "2.5", "Enter a number between 0.5 and 2."},
        {kBoxed, "1e99", "Enter a number."},
    };
    for (const Case& c : cases) {
        // Forms() runs again for each case and reloads the controls, which clears the bad text
        // left by the case before. That works because the values are reset at the end of the loop.
        for (Form& f : Forms()) {
            SCOPED_TRACE(std::string(NameOf(f)) + " " + c.text);
            Activate(*f.window);
            // The name is exchanged ahead of the rejected fields, so it must be stored even though
            // the exchange fails.
            f.Field(kName)->ChangeValue("changed");
            f.Field(c.field)->ChangeValue(c.text);
            f.Get<wxCheckBox>(kSmooth)->SetValue(false);
            f.Get<wxChoice>(kChoice)->SetSelection(0);
            // Focus starts on another control, so finding it on the rejected field later shows
            // that the exchange moved it.
            f.Get<wxCheckBox>(kSmooth)->SetFocus();
            {
                MessageBoxScript boxes;
                boxes.Answer(win32::IDOK);
                EXPECT_FALSE(f.update(true, false));
                // One box in all: the exchange must stop at the first rejected field and not
                // report later ones.
                ASSERT_EQ(boxes.Boxes().size(), 1u);
                EXPECT_EQ(boxes.Boxes()[0].text, c.message);
            }
            // The focus change may arrive through events, so it is waited for.
            EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f.Field(c.field); }));
            EXPECT_EQ(f.values->name, "changed");
            // kBoxed comes last in Exchange, so when it is rejected the check box and the choice
            // have already been stored.
            if (c.field != kBoxed) {
                EXPECT_EQ(f.values->smooth, 1) << "after the field: untouched";
                EXPECT_EQ(f.values->choice, 1);
            }
            *f.values = Values();
        }
    }
}

TEST_F(DataExchangeTest, AQuietExchangeKeepsBadFieldsAndTakesTheGoodOnes) {
    for (Form& f : Forms()) {
        SCOPED_TRACE(NameOf(f));
        Activate(*f.window);
        f.Get<wxCheckBox>(kSmooth)->SetFocus();
        // The focus must have arrived before the exchange, or the later check that it stayed here
        // would prove nothing.
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == f.Get<wxCheckBox>(kSmooth); }));
        f.Field(kName)->ChangeValue("bridge");
        f.Field(kCount)->ChangeValue("11");     // out of range: the member keeps 3
        f.Field(kScale)->ChangeValue("abc");    // no number: keeps 1.5
        f.Get<wxCheckBox>(kSmooth)->SetValue(false);
        f.Get<wxRadioButton>(kModeB)->SetValue(true);
        f.Get<wxListBox>(kList)->SetSelection(1);
        f.Field(kBoxed)->ChangeValue("8");
        // Any box would fail the test (no script).
        EXPECT_FALSE(f.update(true, true));
        // A reference, so the checks at the end of the loop see the values of the second exchange.
        const Values& v = *f.values;
        EXPECT_EQ(v.count, 3);
        EXPECT_EQ(v.scale, 1.5f);
        EXPECT_EQ(v.name, "bridge");
        EXPECT_EQ(v.smooth, 0);
        EXPECT_EQ(v.mode, 1);
        EXPECT_EQ(v.list, 1);
        EXPECT_EQ(v.boxed, 8.f);
        // Lets a queued focus change take effect before the check, where it would otherwise go
        // unseen.
        PumpPending();
        EXPECT_EQ(wxWindow::FindFocus(), f.Get<wxCheckBox>(kSmooth)) << "no focus move";
        EXPECT_EQ(f.Field(kCount)->GetValue(), "11") << "the text stays for the user to correct";
        // Good fields alone: nothing rejected.
        f.Field(kCount)->ChangeValue("4");
        f.Field(kScale)->ChangeValue("2");
        EXPECT_TRUE(f.update(true, true));
        EXPECT_EQ(v.count, 4);
        EXPECT_EQ(v.scale, 2.f);
    }
}

TEST_F(DataExchangeTest, FindControlSearchesDescendantsOnly) {
    EXPECT_NE(ui::DataExchange::FindControl(*m_panel, kBoxed), nullptr) << "inside a box";
    EXPECT_EQ(ui::DataExchange::FindControl(*m_panel, m_panel->GetId()), nullptr) << "not the window itself";
    // A top-level window owned by the panel is no control of it.
    auto* owned = new wxFrame(m_panel, wxID_ANY, "owned");
    // The id 2001 is used nowhere in the form, so a hit could only come from the owned frame.
    new wxTextCtrl(owned, 2001, "");
    EXPECT_EQ(ui::DataExchange::FindControl(*m_panel, 2001), nullptr);
    // The dialog's own lookup must give the same control as FindControl, here for the field nested
    // in the box.
    EXPECT_EQ(m_dialog->GetDlgItem(kBoxed), ui::DataExchange::FindControl(*m_dialog, kBoxed));
    // The deletion is put off by wx and carried out at the latest when TearDown destroys the
    // windows and pumps events.
    owned->Destroy();
}
