// The tool panels on a document the user has just opened, made or switched
// to, through the editor's own windows: the real main frame and panels on
// the fake driver, the application's File commands and idle beat as the
// program runs them, menu commands sent as the menu sends them, the file and
// new-world dialogs scripted, and the panels' and pages' buttons clicked
// with the pointer. No click ever lands in a view.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"
#include "WJEdit2/Panels/CDlgFlatness.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CDlgSelection.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Panels/PressFeedback.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/WorldFixtures.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

// Where a tool's panel is chosen and what starts it.
struct Tool {
    const char* name;
    int number;
    int page;
    int pageButton;
    int start;
};

// The Fast Edit Patch tools whose Start works on the ground through a view.
constexpr Tool kHills{"Hills", 8, 2, 1044, CDlgHills::kStart};
constexpr Tool kHeight{"Height", 11, 2, 1047, CDlgFastEditPatchHeight::kStart};
constexpr Tool kWater{"Water", 12, 2, 1048, CDlgWater::kStart};
constexpr Tool kFlatness{"Flatness", 15, 2, 1051, CDlgFlatness::kStart};

class ToolStartTest : public FakeDriverFrameTest {
protected:
    ToolStartTest() {
        m_frameSize = wxSize(1280, 800);
        // Opened and new worlds are drawn with their ground, sea and sky.
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawPolygon3D).Expect(&DriverTable::UpdateMeshVIB);
    }
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        App().m_pMainFrame = m_frame;
        App().m_pDocManager = m_manager;
        App().m_pActiveDoc = nullptr;
        App().BindFrameCommands();
        m_frame->Bind(wxEVT_IDLE, &ToolStartTest::OnIdle);
        PumpPending();
        ASSERT_TRUE(m_frame->GetToolsPanelTab()->ArePagesCreated());
        CWorld world;
        ASSERT_NE(AddFlatGridObject(world, 4, 0.0f, 0.0f, 0.0f), nullptr);
        ASSERT_EQ(world.SaveTo(m_ground.c_str(), -2), 1);
        std::ofstream(m_broken) << "no world";
    }
    void TearDown() override {
        m_frame->Unbind(wxEVT_IDLE, &ToolStartTest::OnIdle);
        for (wxDocument* doc : m_manager->GetDocumentsVector()) doc->Modify(false);
        App().m_pMainFrame = nullptr;
        App().m_pDocManager = nullptr;
        App().m_pActiveDoc = nullptr;
        FakeDriverFrameTest::TearDown();
    }
    // Kept for the program: an application object takes toolkit state with it.
    static CWJEditApp& App() {
        static CWJEditApp* app = MakeAppAside<CWJEditApp>();
        return *app;
    }
    static void OnIdle(wxIdleEvent& event) {
        App().OnIdlePass();
        event.Skip();
    }

    CWJEditDoc* Doc() const { return m_frame->GetActiveDocument(); }

    // A menu command as the menu sends it, and what it leads to handled.
    void Command(int id) {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, id));
        PumpPending();
    }
    // File > Open of the path, typed into the file dialog.
    void Open(const std::string& path) {
        m_modal.RunInNextModal([path](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_OPEN);
        EXPECT_EQ(m_modal.Pending(), 0u);
        PumpPending();
    }
    // World > New Big World at the dialog's sizes, in a folder of the test's.
    void NewBigWorld() {
        const std::string location = m_files.Path();
        m_modal.RunInNextModal([location](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Track");
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(location);
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        EXPECT_EQ(m_modal.Pending(), 0u);
        PumpPending();
    }
    // File > Close, the question about changes answered No.
    void Close() {
        MessageBoxScript boxes;
        if (Doc() != nullptr && Doc()->IsModified()) boxes.Answer(win32::IDNO);
        Command(ID_FILE_CLOSE);
    }
    static void Press(wxDialog& shown, int id) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(shown.FindWindow(id));
        shown.FindWindow(id)->ProcessWindowEvent(press);
    }

    // A click with the pointer in the middle of the window.
    void ClickOn(wxWindow* window) {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
        const wxRect rect = window->GetScreenRect();
        const wxPoint centre = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        m_sim.MouseMove(centre);
        PumpUntil([&] { return wxGetMousePosition() == centre; });
        PumpPending();
        m_sim.MouseClick();
        PumpPending();
    }
    // The Tools Panel's tab clicked, where the tab control says it is.
    void ClickTab(int tab) {
        CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
        if (tabs->GetCurrentTab() == tab) return;
        wxPoint at(-1, -1);
        for (int y = 2; y < 60 && at.x < 0; y += 4)
            for (int x = 2; x < tabs->GetSize().x && at.x < 0; x += 4)
                if (tabs->HitTest(wxPoint(x, y)) == tab) at = wxPoint(x + 4, y + 2);
        ASSERT_GE(at.x, 0) << "tab " << tab;
        m_sim.MouseMove(tabs->ClientToScreen(at));
        PumpUntil([&] { return wxGetMousePosition() == tabs->ClientToScreen(at); });
        m_sim.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return tabs->GetCurrentTab() == tab; })) << "tab " << tab;
    }
    // The tool's panel chosen on its page, as the user chooses it.
    CToolPanel* Choose(const Tool& tool) {
        ClickTab(tool.page);
        CToolsPanelPage* page = m_frame->GetToolsPanelTab()->GetPage(tool.page);
        const int index = page != nullptr ? page->FindButtonIndex(tool.pageButton) : -1;
        EXPECT_GE(index, 0) << tool.name;
        if (index < 0) return nullptr;
        ClickOn(page->GetButton(index));
        auto* panel = dynamic_cast<CToolPanel*>(m_frame->GetToolPanelContainer()->GetPanel(tool.number));
        EXPECT_TRUE(PumpUntil([&] { return panel != nullptr && panel->IsShownOnScreen(); })) << tool.name;
        return panel;
    }
    // The panel's Start clicked; true when its run began, which brings up
    // Apply and the fields.
    bool Start(CToolPanel* panel, const Tool& tool) {
        ui::BitmapButton* start = panel->GetButton(tool.start);
        if (start == nullptr || !start->IsEnabled()) return false;
        ClickOn(start);
        return PumpUntil([&] { return panel->GetRunState() == 2; }, 3000) &&
               panel->GetButton(CToolPanel::kApply)->IsEnabled() && EnabledFields(*panel) > 0;
    }
    static int EnabledFields(const wxWindow& window) {
        int enabled = 0;
        for (const wxWindow* child : window.GetChildren()) {
            if (dynamic_cast<const wxTextCtrl*>(child) != nullptr && child->IsEnabled()) ++enabled;
            enabled += EnabledFields(*child);
        }
        return enabled;
    }

    TempDir m_files;
    const std::string m_ground = m_files.File("Ground.wjo");
    const std::string m_broken = m_files.File("Broken.wjo");
    ModalDriver m_modal;
    wxUIActionSimulator m_sim;
};

}  // namespace

// Each tool whose Start works through a view, after each way a world comes
// into the window the user starts with: Start runs at once on the view the
// user sees (the single 3D view), with no click in it first.
TEST_F(ToolStartTest, StartRunsOnTheShownViewWithNoClickInAView) {
    struct Way {
        const char* name;
        std::function<void()> bring;
    };
    const Way ways[] = {
        {"File > Open", [&] { Open(m_ground); }},
        {"World > New Big World", [&] { NewBigWorld(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.bring();
        ASSERT_NE(Doc(), nullptr);
        ASSERT_GT(Doc()->m_pEngine->world->GetWJObjectNum(), 0);
        for (const Tool& tool : {kHills, kHeight, kWater, kFlatness}) {
            SCOPED_TRACE(tool.name);
            CToolPanel* panel = Choose(tool);
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(Start(panel, tool));
            EXPECT_EQ(Doc()->GetCamera(Doc()->m_nActiveViewport), Doc()->GetCamera(5)) << "the single view's camera";
            // Cancelled: the next tool starts on the same ground.
            ClickOn(panel->GetButton(CToolPanel::kCancel));
            EXPECT_TRUE(PumpUntil([&] { return panel->GetRunState() == 1; }));
        }
        // The next way starts from a window of its own.
        Close();
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

// Where a Start cannot run, the status line says why and the run stays off.
TEST_F(ToolStartTest, AStartThatCannotRunSaysWhyOnTheStatusLine) {
    // The window the editor starts with holds no ground yet.
    ASSERT_EQ(Doc()->m_pEngine->world->GetWJObjectList(), nullptr);
    for (const Tool& tool : {kHills, kHeight, kWater, kFlatness}) {
        SCOPED_TRACE(tool.name);
        CToolPanel* panel = Choose(tool);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(Start(panel, tool));
        EXPECT_NE(panel->GetRunState(), 2);
        EXPECT_EQ(PressFeedbackText(), std::string(tool.name) +
                                           ": the world has no ground to work on; open a world or make one with "
                                           "World > New Big World");
    }
    // With ground, the reason goes once a Start runs.
    Open(m_ground);
    CToolPanel* panel = Choose(kHills);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Start(panel, kHills));
    EXPECT_EQ(PressFeedbackText().find("Hills: "), std::string::npos) << PressFeedbackText();
}

// The tools work on a view the user sees after a layout switch too: the
// split's pane of the single view's kind, and back in the single layout the
// single view.
TEST_F(ToolStartTest, StartRunsOnAShownViewAfterEachLayoutSwitch) {
    Open(m_ground);
    struct Switch {
        int command;
        int viewType;  // of the camera the tools work on
        int view;
    };
    for (const Switch& s : {Switch{ID_SPLIT_VIEW, CCamera::kPerspective, 4}, Switch{ID_SINGLE_VIEW, 0, 5}}) {
        SCOPED_TRACE(s.command);
        Command(s.command);
        CToolPanel* panel = Choose(kHills);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Start(panel, kHills));
        ASSERT_EQ(Doc()->m_nActiveViewport, s.view);
        if (s.viewType != 0) EXPECT_EQ(Doc()->GetCamera(s.view)->GetViewType(), s.viewType);
        ClickOn(panel->GetButton(CToolPanel::kCancel));
    }
}

// The panel in view when a document goes and another comes works with the
// new one at once: Start and every field as when its tool was chosen.
TEST_F(ToolStartTest, TheShownPanelWorksWithTheNextDocument) {
    struct Row {
        const char* name;
        Tool tool;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"File > Close, then File > Open", kWater,
         [&] {
             Close();
             ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
             Open(m_ground);
         }},
        {"a failed File > Open, then File > Open", kHills,
         [&] {
             MessageBoxScript boxes;
             boxes.Answer(win32::IDOK);
             Open(m_broken);
             EXPECT_EQ(boxes.Boxes().size(), 1u) << "the open says it failed";
             Open(m_ground);
         }},
        {"File > Close, File > New, then World > New Big World", kFlatness,
         [&] {
             Close();
             ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
             Command(ID_FILE_NEW);
             ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
             NewBigWorld();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(m_ground);
        CToolPanel* panel = Choose(row.tool);
        ASSERT_NE(panel, nullptr);
        row.change();
        ASSERT_NE(Doc(), nullptr);
        ASSERT_TRUE(panel->IsShownOnScreen());
        EXPECT_TRUE(Start(panel, row.tool));
        ClickOn(panel->GetButton(CToolPanel::kCancel));
        Close();
        Command(ID_FILE_NEW);
    }
}

// The Selection panel in view across a failed open and a reopen keeps
// selecting: its button up and the views' clicks its own.
TEST_F(ToolStartTest, TheSelectionPanelKeepsSelectingAcrossAFailedOpenAndAReopen) {
    Open(m_ground);
    ClickTab(0);
    auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
    ClickOn(common->GetButton(CDlgCommonToolBar::kSelectObject));
    auto* selection = dynamic_cast<CDlgSelection*>(m_frame->GetToolPanelContainer()->GetPanel(51));
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return selection->IsShownOnScreen(); }));
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    for (const char* step : {"a failed open", "a reopen"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "a failed open") {
            MessageBoxScript boxes;
            boxes.Answer(win32::IDOK);
            Open(m_broken);
        } else {
            Close();
            ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
            Open(m_ground);
        }
        ASSERT_NE(Doc(), nullptr);
        EXPECT_EQ(container->GetDocument(), Doc());
        EXPECT_TRUE(selection->GetButton(CDlgSelection::kZeroSelection)->IsEnabled());
        EXPECT_EQ(container->GetToolMode(), 2) << "the views' clicks go to the selection";
    }
}
