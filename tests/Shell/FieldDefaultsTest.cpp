// Every numeric field of the docked panels and of the windows that hold such
// fields starts inside the range it accepts: its default, typed back by the
// user and committed with Return, stays as it is.
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"
#include "WJEdit2/Dialogs/CDlgLightProperties.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgTireTraceWheelSpray.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/ToolsPagesFixture.h"

#include <wx/bookctrl.h>
#include <wx/eventfilter.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shown numeric fields of a window, at any depth, in the order they
// were made (each tab page of a book in turn shown by the caller).
void NumberFields(wxWindow* window, std::vector<ui::NumberField*>& into) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto* field = dynamic_cast<ui::NumberField*>(child)) into.push_back(field);
        NumberFields(child, into);
    }
}

// Counts the Return key presses the program handles: the commit a Return
// causes has run once its press is counted and handled.
class ReturnPresses : public wxEventFilter {
public:
    ReturnPresses() { wxEvtHandler::AddFilter(this); }
    ~ReturnPresses() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_DOWN && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_RETURN)
            ++count;
        return Event_Skip;
    }
    int count = 0;
};

// The window the toolkit has given the keyboard focus, as its focus events
// say. The window's HasFocus() is true as soon as the focus is asked for,
// before the toolkit moves it (a panel just shown takes it when it is on
// screen) and before the field that had it is left and committed: keys sent
// then reach another field, or a late commit rewrites the one typed in.
class ToolkitFocus : public wxEventFilter {
public:
    ToolkitFocus() { wxEvtHandler::AddFilter(this); }
    ~ToolkitFocus() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SET_FOCUS) holder = event.GetEventObject();
        else if (event.GetEventType() == wxEVT_KILL_FOCUS && holder == event.GetEventObject()) holder = nullptr;
        return Event_Skip;
    }
    const wxObject* holder = nullptr;
};

class FieldDefaultsTest : public ToolsPagesTest {
protected:
    void SetUp() override {
        // What the tools say about a commit is not the point (a panel made
        // usable without a run may say what it misses); an exchange
        // message about the typed value is.
        m_previousBoxes = ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned) {
            m_boxes.push_back(text);
            return win32::IDOK;
        });
        ToolsPagesTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(ShowFrameOn1280x800());
    }
    void TearDown() override {
        ToolsPagesTest::TearDown();
        ui::SetMessageBoxHandler(std::move(m_previousBoxes));
    }
    CToolPanelContainer::Panel MakePanel(wxWindow* parent, int tool) override { return RealPanel(parent, tool); }

    // The field's text typed back into it (the field cleared first), then
    // Return, once the toolkit has given it the focus; the text it shows
    // after its commit. A greyed field (a panel's
    // while its tool does not run) is made usable first: what is typed, not
    // when the field may be typed in, is the point.
    std::string TypeBack(ui::NumberField* field) {
        const wxString shown = field->GetValue();
        field->Enable();
        field->SetFocus();
        if (!PumpUntil([&] { return m_focus.holder == field; })) return "<no focus>";
        field->SetSelection(-1, -1);
        m_sim.Char(WXK_BACK);
        if (!PumpUntil([&] { return field->GetValue().empty(); })) return "<not cleared>";
        m_sim.Text(shown.utf8_string().c_str());
        if (!PumpUntil([&] { return field->GetValue() == shown; }))
            return "<not typed: the field shows \"" + field->GetValue().utf8_string() + "\">";
        const int returns = m_returns.count;
        const std::size_t boxes = m_boxes.size();
        m_sim.Char(WXK_RETURN);
        if (!PumpUntil([&] { return m_returns.count > returns; })) return "<no Return>";
        const wxString committed = field->GetValue();
        for (std::size_t i = boxes; i < m_boxes.size(); ++i)
            if (m_boxes[i].rfind("Enter ", 0) == 0) return "<" + m_boxes[i] + ">";
        field->ChangeValue(shown);
        return committed.utf8_string();
    }
    // Every numeric field of the window typed back; the faults.
    std::vector<std::string> Faults(const std::string& name, wxWindow* window) {
        std::vector<std::string> faults;
        std::vector<ui::NumberField*> fields;
        NumberFields(window, fields);
        for (ui::NumberField* field : fields) {
            if (!field->IsShownOnScreen()) continue;
            const std::string shown = field->GetValue().utf8_string();
            const std::string committed = TypeBack(field);
            if (committed != shown)
                faults.push_back(name + " field " + std::to_string(field->GetId()) + ": \"" + shown + "\" typed back gives \"" +
                                 committed + "\"");
        }
        return faults;
    }
    // The same for each page of every book of the window.
    std::vector<std::string> FaultsOnEveryPage(const std::string& name, wxWindow* window) {
        std::vector<std::string> faults = Faults(name, window);
        std::vector<wxBookCtrlBase*> books;
        std::function<void(wxWindow*)> find = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) books.push_back(book);
                if (!child->IsTopLevel()) find(child);
            }
        };
        find(window);
        for (wxBookCtrlBase* book : books)
            for (std::size_t page = 1; page < book->GetPageCount(); ++page) {
                book->SetSelection(page);
                PumpPending();
                for (const std::string& fault : Faults(name + " page " + std::to_string(page), book->GetPage(page)))
                    faults.push_back(fault);
            }
        return faults;
    }

    wxUIActionSimulator m_sim;
    ReturnPresses m_returns;
    ToolkitFocus m_focus;
    std::vector<std::string> m_boxes;
    ui::MessageBoxHandler m_previousBoxes;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

TEST_F(FieldDefaultsTest, EveryDockedPanelsNumbersTypedBackStayAsTheyAre) {
    std::vector<std::string> faults;
    for (const CToolPanelContainer::ToolEntry& entry : CToolPanelContainer::kTools) {
        m_container->ShowPanel(entry.tool, 1);
        PumpPending();
        for (const std::string& fault : Faults(entry.className, m_container->GetPanelWindow(entry.tool)))
            faults.push_back(fault);
        m_container->HideAllPanelsExcept(0);
    }
    EXPECT_TRUE(faults.empty()) << Join(faults);
}

TEST_F(FieldDefaultsTest, EveryWindowsNumbersTypedBackStayAsTheyAre) {
    struct Window {
        const char* name;
        std::function<ui::Dialog*()> show;
    };
    CWorld* world = m_doc->m_pEngine->world;
    std::vector<std::unique_ptr<ui::Dialog>> made;
    auto modeless = [&](ui::Dialog* dialog) {
        made.emplace_back(dialog);
        dialog->Create();
        dialog->Show();
        return dialog;
    };
    const Window windows[] = {
        {"CDlgWaterManager",
         [&] {
             auto* dialog = new CDlgWaterManager(m_main);
             dialog->SetDocument(m_doc.get());
             return modeless(dialog);
         }},
        {"CDlgSkyBoxSunManager",
         [&] {
             auto* dialog = new CDlgSkyBoxSunManager(m_main);
             dialog->SetDocument(m_doc.get());
             return modeless(dialog);
         }},
        {"CDlgWJObjectInsertionManager",
         [&] {
             auto* dialog = new CDlgWJObjectInsertionManager(m_main);
             dialog->SetDocument(m_doc.get());
             return modeless(dialog);
         }},
        {"CDlgTireTraceWheelSpray", [&] { return modeless(new CDlgTireTraceWheelSpray(m_main)); }},
        {"CDlgChangingLighting", [&] { return modeless(new CDlgChangingLighting(m_main)); }},
        {"CDlgWorldLightEnvironment", [&] { return modeless(new CDlgWorldLightEnvironment(m_main)); }},
        {"CDlgLightProperties",
         [&] {
             auto* dialog = new CDlgLightProperties(m_main);
             dialog->SetDocument(m_doc.get());
             dialog->SetLight(world->CreateNewLight());
             return modeless(dialog);
         }},
    };
    std::vector<std::string> faults;
    for (const Window& window : windows) {
        ui::Dialog* dialog = window.show();
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); })) << window.name;
        for (const std::string& fault : FaultsOnEveryPage(window.name, dialog)) faults.push_back(fault);
        dialog->Hide();
    }
    EXPECT_TRUE(faults.empty()) << Join(faults);
}

}  // namespace
