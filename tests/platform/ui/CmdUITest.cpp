// Menu updates through a chain of two command targets and the frame: the
// update handlers' CmdUI, the rule for items no update handler settled, the
// pass when a menu opens, and accelerators of greyed items.
#include "platform/ui/CmdUI.h"

#include "tests/support/ui/GuiTest.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

// Routes its menu's commands and updates through two targets, then itself.
class RoutingFrame : public wxFrame {
public:
    RoutingFrame() : wxFrame(nullptr, wxID_ANY, "CmdUI", wxPoint(40, 40), wxSize(300, 200)) {}
    // Both targets come before the frame in the chain, m_first ahead of m_second.
    wxEvtHandler m_first;
    wxEvtHandler m_second;

protected:
    // wx calls this ahead of the frame's own handlers, which lets the chain take over menu
    // commands and menu updates. An update event counts as a menu's only if its event object is a
    // wxMenu; other events go the usual way.
    bool TryBefore(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_MENU && !(type == wxEVT_UPDATE_UI && dynamic_cast<wxMenu*>(event.GetEventObject())))
            return wxFrame::TryBefore(event);
        ui::CmdUI::Route(event, {&m_first, &m_second, this});
        // Must follow Route: the rule is for items that no update handler settled, which is known
        // only once the chain has run. It needs the same targets to look for a command handler.
        if (type == wxEVT_UPDATE_UI)
            ui::CmdUI::ApplyAutoEnable(static_cast<wxUpdateUIEvent&>(event), {&m_first, &m_second, this});
        // Ends the processing even if no target took the event. The frame is already in the chain,
        // so going on would offer it the event a second time.
        return true;
    }
};

// The ids must stay consecutive, with kNoHandler first and kAccelerated last, because SetUp makes
// one item for each number between them. kRangeFirst and kRangeLast are also bound as one range.
enum : int {
    kNoHandler = 101,
    kCommandOnly,
    kIdleUpdate,
    kDisabledByUpdate,
    kTickedByUpdate,
    kEnabledWithoutCommand,
    kRangeFirst,
    kRangeLast,
    kSkippedHandler,
    kAccelerated,
};

class CmdUITest : public GuiTest {
protected:
    void SetUp() override {
        m_frame = new RoutingFrame();
        m_menu = new wxMenu();
        for (int id = kNoHandler; id <= kAccelerated; ++id) {
            // The text after the tab is the accelerator. The other items are check items so that
            // the tests can read and set their ticks.
            if (id == kAccelerated) m_menu->Append(id, "Run\tCtrl+R");
            else m_menu->AppendCheckItem(id, "Item " + std::to_string(id));
        }
        auto* bar = new wxMenuBar();
        bar->Append(m_menu, "&Edit");
        m_frame->SetMenuBar(bar);
    }
    // Destroying the frame takes its menu bar and menu along. wx puts off deleting a top-level
    // window, so pending events are pumped before the next test.
    void TearDown() override {
        m_frame->Destroy();
        PumpPending();
    }
    void Record(wxEvtHandler& target, int id, const std::string& name) {
        // The name is captured by value because the handler outlives this call. It doesn't skip
        // the event, so a recorded target keeps the command from those after it.
        target.Bind(wxEVT_MENU, [this, name](wxCommandEvent&) { m_calls.push_back(name); }, id);
    }
    // Every item in the state opposite to the one a pass must give it.
    void Invert(const std::vector<std::pair<int, bool>>& enabled) {
        for (const auto& [id, on] : enabled) m_menu->Enable(id, !on);
    }
    // Sends the opening event directly, so the update pass is done on return and no menu has to
    // appear on the screen.
    void OpenMenu() {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, m_menu);
        m_frame->ProcessWindowEvent(open);
    }

    RoutingFrame* m_frame = nullptr;
    wxMenu* m_menu = nullptr;
    std::vector<std::string> m_calls;
};

TEST_F(CmdUITest, AMenuOpeningSetsEachItemByItsHandlers) {
    Record(m_frame->m_second, kCommandOnly, "command");
    Record(m_frame->m_first, kIdleUpdate, "idle");
    // This update handler settles nothing, so the command handler on m_first decides and the item
    // ends up enabled.
    ui::CmdUI::Bind(m_frame->m_second, kIdleUpdate, [](ui::CmdUI*) {});
    Record(m_frame->m_first, kDisabledByUpdate, "disabled");
    // An explicit Enable(false) wins although a command handler exists; kEnabledWithoutCommand
    // below is the reverse case.
    ui::CmdUI::Bind(m_frame->m_first, kDisabledByUpdate, [](ui::CmdUI* cmdUI) { cmdUI->Enable(false); });
    Record(*m_frame, kTickedByUpdate, "ticked");
    // Setting a tick doesn't settle whether the item is enabled. That still comes from the command
    // handler on the frame, the last target in the chain.
    ui::CmdUI::Bind(m_frame->m_second, kTickedByUpdate, [](ui::CmdUI* cmdUI) { cmdUI->SetCheck(1); });
    ui::CmdUI::Bind(*m_frame, kEnabledWithoutCommand, [](ui::CmdUI* cmdUI) {
        EXPECT_EQ(cmdUI->m_nID, kEnabledWithoutCommand);
        cmdUI->Enable(true);
        cmdUI->SetCheck(0);
    });
    m_frame->m_second.Bind(wxEVT_MENU, [](wxCommandEvent&) {}, kRangeFirst, kRangeLast);
    // A handler that passes the command on takes it all the same: it is there.
    m_frame->m_first.Bind(wxEVT_MENU, [](wxCommandEvent& event) { event.Skip(); }, kSkippedHandler);

    struct Case {
        int id;
        bool enabled;
        bool checked;
    };
    const Case cases[] = {
        {kNoHandler, false, false},            {kCommandOnly, true, false},
        {kIdleUpdate, true, true},             {kDisabledByUpdate, false, false},
        {kTickedByUpdate, true, true},         {kEnabledWithoutCommand, true, false},
        {kRangeFirst, true, false},            {kRangeLast, true, false},
        {kSkippedHandler, true, false},
    };
    std::vector<std::pair<int, bool>> enabled;
    for (const Case& c : cases) enabled.emplace_back(c.id, c.enabled);
    // Starting from the opposite state makes an item that the pass left alone fail its check.
    Invert(enabled);
    m_menu->Check(kIdleUpdate, true);  // a handler doing nothing keeps the tick
    m_menu->Check(kEnabledWithoutCommand, true);

    OpenMenu();
    for (const Case& c : cases) {
        EXPECT_EQ(m_menu->IsEnabled(c.id), c.enabled) << c.id;
        EXPECT_EQ(m_menu->IsChecked(c.id), c.checked) << c.id;
    }
    // The pass ran no command.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(CmdUITest, TheFirstTargetThatTakesACommandWins) {
    Record(m_frame->m_second, kCommandOnly, "second");
    Record(*m_frame, kCommandOnly, "frame");
    m_frame->m_first.Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        m_calls.push_back("first passes");
        event.Skip();
    }, kCommandOnly);
    wxCommandEvent command(wxEVT_MENU, kCommandOnly);
    m_frame->ProcessWindowEvent(command);
    // The first target skips the event and the second takes it, so "frame" must not appear.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first passes", "second"}));
    m_calls.clear();
    wxCommandEvent none(wxEVT_MENU, kNoHandler);
    m_frame->ProcessWindowEvent(none);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(CmdUITest, AGreyedItemsAcceleratorRunsNothing) {
    Record(*m_frame, kAccelerated, "run");
    bool greyed = false;
    // `greyed` is captured by reference, so each round of the loop below changes what the handler
    // answers.
    ui::CmdUI::Bind(m_frame->m_first, kAccelerated, [&](ui::CmdUI* cmdUI) { cmdUI->Enable(!greyed); });
    m_frame->Show();
    m_frame->Raise();
    m_frame->SetFocus();
    // The simulated key goes to whichever window has the keyboard, so the frame must be active
    // first.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen() && m_frame->IsActive(); }));
    wxUIActionSimulator sim;
    // The item is enabled when the key comes: only the update pass before
    // the accelerator acts can grey it.
    for (bool grey : {false, true, false}) {
        greyed = grey;
        m_menu->Enable(kAccelerated, true);
        m_calls.clear();
        sim.Char('r', wxMOD_CONTROL);
        if (!grey) {
            EXPECT_TRUE(PumpUntil([&] { return !m_calls.empty(); })) << "the accelerator ran its command";
        } else {
            // There is no event to wait for when nothing should happen, so a number of pumps gives
            // a wrongly run command time to show up.
            for (int i = 0; i < 20; ++i) PumpPending();
            EXPECT_TRUE(m_calls.empty()) << "a greyed item's accelerator ran its command";
            EXPECT_FALSE(m_menu->IsEnabled(kAccelerated));
        }
    }
}

}  // namespace
