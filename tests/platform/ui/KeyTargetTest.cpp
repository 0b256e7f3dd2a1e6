// What this toolkit does with each key a user presses on each kind of
// control the docked panels hold, inside a scrolled area as they lie: the
// key typed with the real keyboard, the windows read back. A key press goes
// on beyond the controls (ui::WhenNoControlActs) exactly when it changed
// nothing: no value, no choice, no page, no focus, no scroll.
#include "platform/ui/KeyTarget.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/ScrolledArea.h"
#include "platform/ui/Trackbar.h"
#include "platform/ui/Win32Input.h"
#include "platform/win32/InputCodes.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every key press the toolkit leaves unused, as the editor's key filter
// hands them on.
class UnusedPresses : public wxEventFilter {
public:
    UnusedPresses() { wxEvtHandler::AddFilter(this); }
    ~UnusedPresses() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_DOWN) {
            const unsigned vk = ui::Win32Input::KeyCode(static_cast<wxKeyEvent&>(event));
            ui::WhenNoControlActs(static_cast<wxKeyEvent&>(event), [this, vk] { unused.push_back(vk); });
        }
        return Event_Skip;
    }
    std::vector<unsigned> unused;
};

struct Key {
    const char* name;
    int code;
    unsigned vk;
};

const Key kKeys[] = {
    {"Up", WXK_UP, win32::VK_UP},          {"Down", WXK_DOWN, win32::VK_DOWN},
    {"Left", WXK_LEFT, win32::VK_LEFT},    {"Right", WXK_RIGHT, win32::VK_RIGHT},
    {"Home", WXK_HOME, win32::VK_HOME},    {"End", WXK_END, win32::VK_END},
    {"Page Up", WXK_PAGEUP, win32::VK_PRIOR}, {"Page Down", WXK_PAGEDOWN, win32::VK_NEXT},
    {"W", 'W', 'W'}, {"S", 'S', 'S'}, {"A", 'A', 'A'}, {"D", 'D', 'D'}, {"Q", 'Q', 'Q'}, {"E", 'E', 'E'},
    {"Z", 'Z', 'Z'}, {"M", 'M', 'M'}, {"C", 'C', 'C'}, {"1", '1', '1'}, {"6", '6', '6'},
};

class KeyTargetTest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "keys", wxPoint(0, 0), wxSize(420, 720));
        m_area = new ui::ScrolledArea(m_frame, wxID_ANY);
        m_area->SetScrollRate(0, 10);
        auto* column = new wxBoxSizer(wxVERTICAL);
        const wxString rows[] = {"a", "b", "c", "d", "e"};
        auto add = [&](wxWindow* control) {
            column->Add(control, 0, wxALL, 4);
            return control;
        };
        add(new wxStaticText(m_area, wxID_ANY, "top"))->SetMinSize(wxSize(-1, 300));
        m_list = static_cast<wxListBox*>(add(new wxListBox(m_area, wxID_ANY, wxDefaultPosition, wxSize(120, 60), 5, rows)));
        m_choice = static_cast<wxChoice*>(add(new wxChoice(m_area, wxID_ANY, wxDefaultPosition, wxDefaultSize, 5, rows)));
        m_field = static_cast<wxTextCtrl*>(
            add(new ui::NumberField(m_area, wxID_ANY, ui::NumberField::Kind::Float, nullptr, 0.f, 100.f)));
        m_slider = static_cast<wxSlider*>(add(new ui::Trackbar(m_area, wxID_ANY, 0.f, 10.f, wxSize(150, -1))));
        m_radios[0] = static_cast<wxRadioButton*>(add(new wxRadioButton(m_area, wxID_ANY, "one", wxDefaultPosition,
                                                                        wxDefaultSize, wxRB_GROUP)));
        m_radios[1] = static_cast<wxRadioButton*>(add(new wxRadioButton(m_area, wxID_ANY, "two")));
        m_radios[2] = static_cast<wxRadioButton*>(add(new wxRadioButton(m_area, wxID_ANY, "three")));
        m_checks[0] = static_cast<wxCheckBox*>(add(new wxCheckBox(m_area, wxID_ANY, "first")));
        m_checks[1] = static_cast<wxCheckBox*>(add(new wxCheckBox(m_area, wxID_ANY, "second")));
        m_buttons[0] = static_cast<wxButton*>(add(new wxButton(m_area, wxID_ANY, "Apply")));
        m_buttons[1] = static_cast<wxButton*>(add(new wxButton(m_area, wxID_ANY, "Cancel")));
        m_tabs = static_cast<wxNotebook*>(add(new wxNotebook(m_area, wxID_ANY, wxDefaultPosition, wxSize(300, 60))));
        for (const char* page : {"one", "two", "three"}) m_tabs->AddPage(new wxPanel(m_tabs), page);
        add(new wxStaticText(m_area, wxID_ANY, "bottom"))->SetMinSize(wxSize(-1, 300));
        m_area->SetSizer(column);
        m_area->FitInside();
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        m_frame->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive(); }));
        PumpPending();
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
    }

    // Everything a key may change, read back.
    std::string State() const {
        std::ostringstream state;
        state << "focus " << wxWindow::FindFocus() << " scroll " << m_area->GetViewStart().x << ","
              << m_area->GetViewStart().y << " list " << m_list->GetSelection() << " choice " << m_choice->GetSelection()
              << " field " << m_field->GetValue() << "@" << m_field->GetInsertionPoint() << " slider " << m_slider->GetValue()
              << " radios";
        for (const wxRadioButton* radio : m_radios) state << radio->GetValue();
        state << " checks";
        for (const wxCheckBox* check : m_checks) state << check->GetValue();
        state << " page " << m_tabs->GetSelection();
        return state.str();
    }

    // A click on the control, as a user gives it the focus, after the area
    // is scrolled to show it in the middle of its range.
    void Click(wxWindow& control, wxPoint at = wxPoint(-1, -1)) {
        const wxRect rect = control.GetScreenRect();
        if (at.x < 0) at = wxPoint(rect.width / 2, rect.height / 2);
        m_sim.MouseMove(rect.GetPosition() + at);
        PumpPending();
        m_sim.MouseClick();
        PumpUntil([&] { return wxWindow::FindFocus() == &control || control.IsDescendant(wxWindow::FindFocus()); }, 2000);
        PumpPending();
    }

    wxFrame* m_frame = nullptr;
    ui::ScrolledArea* m_area = nullptr;
    wxListBox* m_list = nullptr;
    wxChoice* m_choice = nullptr;
    wxTextCtrl* m_field = nullptr;
    wxSlider* m_slider = nullptr;
    wxRadioButton* m_radios[3] = {};
    wxCheckBox* m_checks[2] = {};
    wxButton* m_buttons[2] = {};
    wxNotebook* m_tabs = nullptr;
    wxUIActionSimulator m_sim;
};

// A key press goes on exactly when the focused control did nothing with
// it: the list box's moves stay in it (Left and Right, which it takes and
// does nothing with, go on), the slider's steps stay in it, and the camera
// keys' letters and digits, which neither does anything with, go on.
TEST_F(KeyTargetTest, AKeyGoesOnExactlyWhenTheControlDidNothingWithIt) {
    UnusedPresses presses;
    const struct {
        const char* name;
        wxWindow* control;
        std::function<void()> middle;
    } kinds[] = {
        {"list box", m_list, [&] { m_list->SetSelection(2); }},
        {"slider", m_slider, [&] { m_slider->SetValue(50); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const Key& key : kKeys) {
            SCOPED_TRACE(key.name);
            m_area->Scroll(0, 10);
            PumpPending();
            Click(*kind.control);
            ASSERT_EQ(wxWindow::FindFocus(), kind.control);
            // A list moves from the row its last move left it on.
            if (kind.control == m_list) {
                for (int move : {WXK_HOME, WXK_DOWN, WXK_DOWN}) m_sim.Char(move);
                ASSERT_TRUE(PumpUntil([&] { return m_list->GetSelection() == 2; }));
            }
            kind.middle();
            PumpPending();
            presses.unused.clear();
            const std::string before = State();
            m_sim.Char(key.code);
            ASSERT_TRUE(PumpUntil([&] { return State() != before || !presses.unused.empty(); }))
                << "the key did nothing";
            PumpPending();
            const bool wentOn = !presses.unused.empty();
            EXPECT_EQ(State() != before, !wentOn) << before << " -> " << State();
            const bool letter = key.code < WXK_START;
            const bool side = key.code == WXK_LEFT || key.code == WXK_RIGHT;
            EXPECT_EQ(wentOn, letter || (kind.control == m_list && side));
            if (wentOn) EXPECT_EQ(presses.unused, std::vector<unsigned>{key.vk});
        }
    }
}

}  // namespace
