// The tool panels on a document the user has just opened, made or switched
// to, through the editor's own windows: the real main frame and panels on
// the fake driver, the application's File commands and idle beat as the
// program runs them, menu commands sent as the menu sends them, the file and
// new-world dialogs scripted, and the panels' and pages' buttons clicked
// with the pointer. Clicks land in a view only in the last two tests: one
// reads what each window shows after such a change, one brings up the
// Polygon panel from a click on the ground.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgObjectManager.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgAdditionalEditTextureBrush.h"
#include "WJEdit2/Panels/CDlgBox.h"
#include "WJEdit2/Panels/CDlgClosedSplineSurface.h"
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"
#include "WJEdit2/Panels/CDlgHeightMap.h"
#include "WJEdit2/Panels/CDlgLathe.h"
#include "WJEdit2/Panels/CDlgManualAlignment.h"
#include "WJEdit2/Panels/CDlgObjectJoinVertexSet.h"
#include "WJEdit2/Panels/CDlgPanelTool.h"
#include "WJEdit2/Panels/CDlgPreWorld.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgShiftBody.h"
#include "WJEdit2/Panels/CDlgSplineSurface.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Panels/CDlgCone.h"
#include "WJEdit2/Panels/CDlgCylinder.h"
#include "WJEdit2/Panels/CDlgMountain.h"
#include "WJEdit2/Panels/CDlgPlane.h"
#include "WJEdit2/Panels/CDlgSelectionBrush.h"
#include "WJEdit2/Panels/CDlgShadowingBrush.h"
#include "WJEdit2/Panels/CDlgSphere.h"
#include "WJEdit2/Panels/CDlgFastEditPatchHeight.h"
#include "WJEdit2/Panels/CDlgFlatness.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CDlgNoise.h"
#include "WJEdit2/Panels/CDlgPolygon.h"
#include "WJEdit2/Panels/CDlgSelection.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Panels/CTransformPanel.h"
#include "WJEdit2/Panels/PressFeedback.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CDlgEditingOptionsBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEdit2/Shell/CWJEditApp.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/AppIdleFrameTest.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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

class ToolStartTest : public AppIdleFrameTest {
protected:
    ToolStartTest() {
        m_frameSize = wxSize(1280, 800);
        // Opened and new worlds are drawn with their ground, sea and sky.
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::DrawPolygon3D).Expect(&DriverTable::UpdateMeshVIB);
    }
    void SetUp() override {
        AppIdleFrameTest::SetUp();
        if (HasFatalFailure()) return;
        PumpPending();
        ASSERT_TRUE(m_frame->GetToolsPanelTab()->ArePagesCreated());
        CWorld world;
        ASSERT_NE(AddFlatGridObject(world, 4, 0.0f, 0.0f, 0.0f), nullptr);
        ASSERT_EQ(world.SaveTo(m_ground.c_str(), -2), 1);
        std::ofstream(m_broken) << "no world";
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
        // Pressed for a world before (its panel stayed shown through a
        // close), the button is released first: the tool is chosen afresh.
        if ((page->GetState(index) & 1) != 0) ClickOn(page->GetButton(index));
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
    // A stroke dragged with the pointer from the middle of the view a tenth
    // of its width to the right; `beforeRelease` runs as the button is still
    // held at the end.
    void StrokeAcross(wxWindow* canvas, const std::function<void()>& beforeRelease = {}) {
        const wxSize size = canvas->GetClientSize();
        const wxPoint from = canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
        const wxPoint to = from + wxPoint(size.x / 10, 0);
        m_sim.MouseMove(from);
        PumpUntil([&] { return wxGetMousePosition() == from; });
        m_sim.MouseDown();
        PumpPending();
        m_sim.MouseMove(to);
        PumpUntil([&] { return wxGetMousePosition() == to; });
        if (beforeRelease) beforeRelease();
        m_sim.MouseUp();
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
        // The press is answered on the status line; the run stays off.
        const std::string why = std::string(tool.name) +
                                ": the world has no ground to work on; open a world or make one with "
                                "World > New Big World";
        ui::BitmapButton* start = panel->GetButton(tool.start);
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->IsEnabled());
        ClickOn(start);
        EXPECT_TRUE(PumpUntil([&] { return PressFeedbackText() == why; }, 3000)) << PressFeedbackText();
        PumpPending();
        EXPECT_NE(panel->GetRunState(), 2);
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
        if (s.viewType != 0) {
            EXPECT_EQ(Doc()->GetCamera(s.view)->GetViewType(), s.viewType);
        }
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

// Select chosen in a second window, which is then closed: in the window
// left (whose own buttons never had Select pressed), Select is pressed while
// its panel stays shown and working; and so it is after that one is closed
// too and a world is opened.
TEST_F(ToolStartTest, SelectAndItsPanelAgreeInTheWindowLeftAndTheNextOpened) {
    CWJEditDoc* first = Doc();
    ASSERT_NE(first, nullptr);
    Command(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && Doc() != first; }));
    ClickTab(0);
    auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
    ClickOn(common->GetButton(CDlgCommonToolBar::kSelectObject));
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    wxWindow* selection = container->GetPanelWindow(51);
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return selection->IsShownOnScreen(); }));
    for (const char* step : {"the window left", "a window opened next"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "the window left") {
            Close();
            ASSERT_TRUE(PumpUntil([&] { return Doc() == first && container->GetDocument() == first; }));
        } else {
            Close();
            ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
            Open(m_ground);
            ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && container->GetDocument() == Doc(); }));
        }
        EXPECT_EQ(common->IsButtonPressed(CDlgCommonToolBar::kSelectObject), selection->IsShownOnScreen());
        EXPECT_EQ(common->GetButton(CDlgCommonToolBar::kSelectObject)->GetState() & 1u,
                  selection->IsShownOnScreen() ? 1u : 0u)
            << "the button drawn as its word says";
        EXPECT_EQ(container->GetToolMode(), selection->IsShownOnScreen() ? 2 : 1);
    }
}

// A tool button of the Tools Panel: its page, its control number and the tool
// it chooses.
namespace {
struct ToolButtonRow {
    const char* name;
    int page;
    int button;
    int tool;
};
}  // namespace

// Every tool a page's button chooses, chosen with a click, then File > Close
// and File > Open: its panel, still shown, has its button pressed (word and
// picture) in the world opened, as the strip and the panel showed before
// the close; no other tool button is pressed.
TEST_F(ToolStartTest, EveryToolButtonAndItsShownPanelAgreeAfterACloseAndAnOpen) {
    using Row = ToolButtonRow;
    const Row rows[] = {
        {"select object", 0, 1001, 51}, {"move object", 0, 1003, 48}, {"rotate object", 0, 1004, 49},
        {"scale object", 0, 1005, 50}, {"create poly line", 0, 1013, 1}, {"create pre world", 0, 1014, 2},
        {"spline surface", 1, 1043, 4}, {"closed spline surface", 1, 1044, 5}, {"fragmentation", 1, 1045, 6},
        {"manual alignment", 1, 1047, 7}, {"hills", 2, 1044, 8}, {"height map", 2, 1045, 18},
        {"noise", 2, 1046, 10}, {"height", 2, 1047, 11}, {"water", 2, 1048, 12}, {"mountains", 2, 1049, 13},
        {"tunnel", 2, 1050, 14}, {"leveling", 2, 1051, 15}, {"panel", 2, 1052, 19}, {"road", 2, 1055, 17},
        {"box", 4, 1046, 32}, {"sphere", 4, 1047, 33}, {"cylinder", 4, 1048, 34}, {"cone", 4, 1049, 35},
        {"plane", 4, 1050, 36}, {"body of rotating", 4, 1051, 37}, {"shift body", 4, 1052, 38},
        {"vertex set", 4, 1053, 39}, {"texture brush", 6, 1052, 40}, {"selection brush", 6, 1053, 41},
        {"shadowing brush", 6, 1054, 42},
    };
    CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    // The tool buttons pressed on every page, as "page:control".
    const auto pressedTools = [&] {
        std::set<std::string> pressed;
        for (const Row& row : rows) {
            CToolsPanelPage* page = tabs->GetPage(row.page);
            const int index = page->FindButtonIndex(row.button);
            if ((page->GetState(index) & 1) != 0 || (page->GetButton(index)->GetState() & 1u) != 0)
                pressed.insert(std::to_string(row.page) + ":" + std::to_string(row.button));
        }
        return pressed;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(m_ground);
        ASSERT_NE(Doc(), nullptr);
        ClickTab(row.page);
        CToolsPanelPage* page = tabs->GetPage(row.page);
        const int index = page->FindButtonIndex(row.button);
        ASSERT_GE(index, 0);
        ClickOn(page->GetButton(index));
        wxWindow* panel = container->GetPanelWindow(row.tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        const std::set<std::string> chosen = {std::to_string(row.page) + ":" + std::to_string(row.button)};
        ASSERT_EQ(pressedTools(), chosen) << "chosen";

        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Open(m_ground);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && container->GetDocument() == Doc(); }));
        PumpPending();
        EXPECT_TRUE(panel->IsShownOnScreen()) << "the panel in view stays for the next world";
        EXPECT_EQ(pressedTools(), panel->IsShownOnScreen() ? chosen : std::set<std::string>{});
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
    }
}

// The same with a second world open all along: a tool chosen in one world,
// that world saved, closed (the other one shows) and opened again from the
// recent list. The world opened shows the panel still shown with its
// button pressed, and no other tool button; Select agreed before already.
TEST_F(ToolStartTest, ToolButtonAndShownPanelAgreeAfterACloseAndAnOpenWithAnotherWorldOpen) {
    using Row = ToolButtonRow;
    const Row rows[] = {
        {"texture brush", 6, 1052, 40}, {"road", 2, 1055, 17},   {"hills", 2, 1044, 8},
        {"box", 4, 1046, 32},           {"fragmentation", 1, 1045, 6}, {"select object", 0, 1001, 51},
    };
    CWorld other;
    ASSERT_NE(AddFlatGridObject(other, 2, 0.0f, 0.0f, 0.0f), nullptr);
    const std::string otherFile = m_files.File("Other.wjo");
    ASSERT_EQ(other.SaveTo(otherFile.c_str(), -2), 1);
    CToolsPanelTabCtrl* tabs = m_frame->GetToolsPanelTab();
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    const auto pressedTools = [&] {
        std::set<std::string> pressed;
        for (const Row& row : rows) {
            CToolsPanelPage* page = tabs->GetPage(row.page);
            const int index = page->FindButtonIndex(row.button);
            if ((page->GetState(index) & 1) != 0 || (page->GetButton(index)->GetState() & 1u) != 0)
                pressed.insert(row.name);
        }
        return pressed;
    };
    Open(otherFile);
    CWJEditDoc* kept = Doc();
    ASSERT_NE(kept, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(m_ground);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && Doc() != kept && container->GetDocument() == Doc(); }));
        ASSERT_EQ(m_manager->GetDocumentsVector().size(), 2u);
        ClickTab(row.page);
        CToolsPanelPage* page = tabs->GetPage(row.page);
        const int index = page->FindButtonIndex(row.button);
        ASSERT_GE(index, 0);
        if ((page->GetState(index) & 1) != 0) ClickOn(page->GetButton(index));
        ClickOn(page->GetButton(index));
        wxWindow* panel = container->GetPanelWindow(row.tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
        ASSERT_EQ(pressedTools(), std::set<std::string>{row.name}) << "chosen";

        Command(ID_FILE_SAVE);
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == kept && container->GetDocument() == kept; }));
        Command(ID_FILE_MRU_FILE1);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && Doc() != kept && container->GetDocument() == Doc(); }));
        ASSERT_EQ(Doc()->GetFilename().utf8_string(), m_ground) << "the saved world came back";
        PumpPending();
        ASSERT_TRUE(panel->IsShownOnScreen()) << "the panel in view stays";
        EXPECT_EQ(pressedTools(), std::set<std::string>{row.name}) << "the strip shows the panel's tool";
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == kept; }));
    }
}

namespace {

// The clock standing at one reading: a view not redrawn continuously draws
// no second frame while it stands, as when the user acts within the views'
// redraw beat.
std::uint32_t g_standingNow = 0;
std::uint32_t StandingClock() { return g_standingNow; }

// The single line of text that starts with `prefix` among the texts; "" when none.
std::string TextStarting(const std::vector<std::string>& texts, const std::string& prefix) {
    for (const std::string& text : texts)
        if (text.rfind(prefix, 0) == 0) return text;
    return "";
}

}  // namespace

// Each window shows the open document's state at once after the change the
// user made: no number, cursor, picture, tick or message left over from the
// world or document before.
TEST_F(ToolStartTest, EachWindowShowsTheOpenDocumentsStateAtOnce) {
    // The lines drawn in the views.
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    CWorld two;
    ASSERT_NE(AddFlatGridObject(two, 2, 0.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(AddFlatGridObject(two, 2, 30.0f, 0.0f, 0.0f), nullptr);
    const std::string twoObjects = m_files.File("Two.wjo");
    ASSERT_EQ(two.SaveTo(twoObjects.c_str(), -2), 1);
    wxStatusBar* bar = m_frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const auto pane = [bar](int n) { return bar->GetStatusText(n).utf8_string(); };
    const auto clickAt = [&](wxWindow* window, wxPoint client, int button = wxMOUSE_BTN_LEFT) {
        const wxPoint at = window->ClientToScreen(client);
        m_sim.MouseMove(at);
        PumpUntil([&] { return wxGetMousePosition() == at; });
        PumpPending();
        m_sim.MouseClick(button);
        PumpPending();
    };
    const auto paneOfType = [&](int type) -> CWJEditSingleView* {
        for (CWJEditView* view : Doc()->m_pSplitViews) {
            auto* single = static_cast<CWJEditSingleView*>(view);
            if (single != nullptr && Doc()->GetCamera(single->m_nViewNumber)->GetViewType() == type) return single;
        }
        return nullptr;
    };
    const auto fieldText = [](wxWindow* window, int id) {
        auto* field = dynamic_cast<wxTextCtrl*>(window->FindWindow(id));
        return field != nullptr ? field->GetValue().utf8_string() : std::string("no field");
    };
    std::string drawnBefore;
    CDlgLine* line = nullptr;
    const auto infoTick = [&] {
        auto* tick = dynamic_cast<wxCheckBox*>(line->FindWindow(1059));
        return tick != nullptr && tick->GetValue() ? std::string("ticked") : std::string("not ticked");
    };
    // The Line panel chosen on the Common page, Create clicked and Info Line
    // ticked: the new line is an info line.
    const auto infoLineDrawn = [&] {
        ClickTab(0);
        auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
        if (!common->IsButtonPressed(CDlgCommonToolBar::kCreatePolyLine))
            ClickOn(common->GetButton(CDlgCommonToolBar::kCreatePolyLine));
        line = dynamic_cast<CDlgLine*>(m_frame->GetToolPanelContainer()->GetPanel(1));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return line->IsShownOnScreen(); }));
        ClickOn(line->GetButton(CDlgLine::kCreate));
        ASSERT_NE(line->GetLine(), nullptr);
        if (infoTick() != "ticked") ClickOn(line->FindWindow(1059));
        ASSERT_TRUE(PumpUntil([&] { return line->GetLine()->infoLine == 1; }));
    };

    struct Row {
        const char* name;
        std::function<void()> change;
        std::function<std::string()> shown;
        std::string expected;
    };
    const Row rows[] = {
        {"the Object Manager opened after World > New Big World shows no count of the world before",
         [&] {
             Open(twoObjects);
             Command(ID_WORLD_OBJECT_MANAGER);
             CDlgObjectManager* manager = m_frame->m_pObjectManager;
             ASSERT_TRUE(PumpUntil([&] { return manager->IsShownOnScreen(); }));
             wxWindow* list = manager->FindWindow(CDlgObjectManager::IDC_LIST);
             clickAt(list, wxPoint(12, 6));
             ASSERT_TRUE(PumpUntil([&] {
                 const std::string polygons = fieldText(manager, CDlgObjectManager::IDC_POLYGON_NUM);
                 return !polygons.empty() && polygons != "0";
             }));
             manager->ShowFloating(false);
             NewBigWorld();
             Command(ID_WORLD_OBJECT_MANAGER);
             ASSERT_TRUE(PumpUntil([&] { return manager->IsShownOnScreen(); }));
         },
         [&] {
             CDlgObjectManager* manager = m_frame->m_pObjectManager;
             std::string shown = fieldText(manager, CDlgObjectManager::IDC_CLASS_NAME) + "|";
             for (int id : {CDlgObjectManager::IDC_PATCH_NUM, CDlgObjectManager::IDC_POLYGON_NUM,
                            CDlgObjectManager::IDC_SEL_POLYGON_NUM, CDlgObjectManager::IDC_INDEX})
                 shown += fieldText(manager, id) + "|";
             manager->ShowFloating(false);
             return shown;
         },
         "|0|0|0|-1|"},
        {"the status bar's cursor panes after File > Close are empty",
         [&] {
             Open(m_ground);
             wxWindow* canvas = static_cast<CWJEditSingleView*>(Doc()->GetFirstView())->GetCanvas();
             const wxSize size = canvas->GetClientSize();
             for (const wxPoint at : {wxPoint(size.x / 2, size.y / 2), wxPoint(size.x / 3, size.y / 3)})
                 m_sim.MouseMove(canvas->ClientToScreen(at));
             ASSERT_TRUE(PumpUntil([&] { return pane(2).rfind("Cursor: ", 0) == 0; })) << pane(2);
             Close();
             ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
         },
         [&] { return pane(1) + "|" + pane(2) + "|" + pane(3); }, "||"},
        {"the status line after a Start refused on an empty world and File > Open says Ready",
         [&] {
             CToolPanel* hills = Choose(kHills);
             ASSERT_NE(hills, nullptr);
             EXPECT_FALSE(Start(hills, kHills));
             ASSERT_EQ(PressFeedbackText().rfind("Hills: ", 0), 0u) << PressFeedbackText();
             Open(m_ground);
         },
         [&] { return PressFeedbackText(); }, "Ready"},
        {"the 3D pane of the split layout after a delete in the Top pane draws the world without it",
         [&] {
             {
                 // The first row made the project's folder.
                 MessageBoxScript overwrite;
                 overwrite.Answer(win32::IDYES);
                 NewBigWorld();
             }
             Command(ID_SPLIT_VIEW);
             CWJEditSingleView* top = paneOfType(CCamera::kTop);
             CWJEditSingleView* perspective = paneOfType(CCamera::kPerspective);
             ASSERT_TRUE(top != nullptr && perspective != nullptr);
             ASSERT_TRUE(PumpUntil([&] {
                 const auto texts = LastFrameTexts();
                 if (texts.count(perspective->Key()) == 0) return false;
                 drawnBefore = TextStarting(texts.at(perspective->Key()), "Objects: ");
                 return !drawnBefore.empty() && drawnBefore != "Objects: 0";
             }));
             clickAt(top->GetCanvas(), wxPoint(20, 20));
             ASSERT_TRUE(PumpUntil([&] { return Doc()->m_nActiveViewport == top->m_nViewNumber; }));
             PumpQuiet();
             g_standingNow = Doc()->GetCamera(perspective->m_nViewNumber)->lastFrameTime + 1;
             win32::SetClockForTests(StandingClock);
             wxMenu* popup = nullptr;
             CWJEditDoc::SetContextMenuHook([&](wxMenu& shown, wxWindow*, const wxPoint&) { popup = &shown; });
             // Every object the 3D pane draws, selected, goes.
             CWorld* world = Doc()->m_pEngine->world;
             world->UnselectAll();
             for (int i = 0; i < world->GetWJObjectNum(); ++i) world->GetWJObject(i)->m_selectedOwn = 1;
             world->UpdateSelectionFlags();
             clickAt(top->GetCanvas(), wxPoint(20, 20), wxMOUSE_BTN_RIGHT);
             CWJEditDoc::SetContextMenuHook(nullptr);
             ASSERT_NE(popup, nullptr);
             MessageBoxScript boxes;
             boxes.Answer(win32::IDYES);
             m_fake.ClearCalls();
             wxCommandEvent chosen(wxEVT_MENU, ID_CONTEXT_2D_DELETE);
             chosen.SetEventObject(popup);
             popup->ProcessEvent(chosen);
             PumpQuiet();
             ASSERT_EQ(world->GetWJObjectNum(), 0);
         },
         [&] {
             const auto texts = LastFrameTexts();
             const CWJEditSingleView* perspective = paneOfType(CCamera::kPerspective);
             win32::SetClockForTests(SteppingClock);
             Command(ID_SINGLE_VIEW);
             return texts.count(perspective->Key()) != 0 ? TextStarting(texts.at(perspective->Key()), "Objects: ")
                                                         : std::string("no frame");
         },
         // Only the project's sea is left to draw: its two objects.
         "Objects: 2"},
        {"the Line panel's Info Line after Apply and Create shows the new line's flag",
         [&] {
             Open(m_ground);
             // Points are placed on space in an orthographic view.
             Command(ID_SPLIT_VIEW);
             infoLineDrawn();
             CWJEditSingleView* top = paneOfType(CCamera::kTop);
             ASSERT_NE(top, nullptr);
             for (const wxPoint at : {wxPoint(30, 30), wxPoint(60, 40)}) clickAt(top->GetCanvas(), at);
             ASSERT_TRUE(PumpUntil([&] { return line->GetLine()->GetPointNum() == 2; }));
             ClickOn(line->GetButton(CDlgLine::kApplyLine));
             ASSERT_TRUE(PumpUntil([&] { return line->GetLine() == nullptr; }));
             ClickOn(line->GetButton(CDlgLine::kCreate));
             ASSERT_NE(line->GetLine(), nullptr);
         },
         [&] {
             const std::string shown = infoTick() + ", the line's flag " + std::to_string(line->GetLine()->infoLine);
             Command(ID_SINGLE_VIEW);
             return shown;
         },
         "not ticked, the line's flag 0"},
        {"the Line panel's Info Line after File > Close and File > Open shows no line's flag",
         [&] {
             Open(m_ground);
             infoLineDrawn();
             Close();
             ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
             Open(m_ground);
         },
         [&] { return infoTick(); }, "not ticked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(row.shown(), row.expected);
        // The next row starts from a window of its own.
        if (Doc() != nullptr) Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

namespace {

constexpr Tool kNoise{"Noise", 10, 2, 1046, CDlgNoise::kStart};

}  // namespace

// A brush run cancelled after strokes in the view leaves the world as it was
// opened: closing it asks nothing, as it asks nothing before the run.
TEST_F(ToolStartTest, ClosingAfterACancelledBrushRunAsksNothing) {
    for (const Tool& tool : {kHills, kNoise, kFlatness}) {
        SCOPED_TRACE(tool.name);
        Open(m_ground);
        ASSERT_NE(Doc(), nullptr);
        ASSERT_FALSE(Doc()->IsModified()) << "as opened";
        CToolPanel* panel = Choose(tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Start(panel, tool));
        StrokeAcross(static_cast<CWJEditSingleView*>(Doc()->GetFirstView())->GetCanvas());
        ASSERT_TRUE(PumpUntil([&] { return Doc()->IsModified(); })) << "the stroke is a change while it runs";
        ClickOn(panel->GetButton(CToolPanel::kCancel));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 1; }));
        MessageBoxScript boxes;
        Command(ID_FILE_CLOSE);
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

// The split layout: a brush stroke in the top pane changes the ground the
// three other panes show, and they show it once the button is let go, with
// no pointer move over them and no other input.
TEST_F(ToolStartTest, AStrokeInOnePaneShowsInEveryPaneAtItsRelease) {
    // The brushes' outlines drawn in the views.
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    for (const Tool& tool : {kHills, kNoise, kFlatness, kHeight}) {
        SCOPED_TRACE(tool.name);
        Open(m_ground);
        ASSERT_NE(Doc(), nullptr);
        Command(ID_SPLIT_VIEW);
        ASSERT_EQ(Doc()->m_nLayout, 1);
        std::map<std::int64_t, int> paneOfKey;
        wxWindow* top = nullptr;
        for (int n = 0; n < 4; ++n) {
            auto* pane = static_cast<CWJEditSingleView*>(Doc()->m_pSplitViews[n]);
            ASSERT_NE(pane, nullptr);
            paneOfKey[pane->Key()] = pane->m_nViewNumber;
            if (Doc()->GetCamera(pane->m_nViewNumber)->GetViewType() == CCamera::kTop) top = pane->GetCanvas();
        }
        ASSERT_NE(top, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return top->IsShownOnScreen(); }));
        CToolPanel* panel = Choose(tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Start(panel, tool));

        // The clock stands: a pane draws a new frame only when something
        // asks it to, never because time moved on while the test ran.
        g_standingNow = win32::timeGetTime();
        win32::SetClockForTests(StandingClock);
        // The stroke, across the middle of the top pane; what is drawn from
        // its release on is what counts.
        StrokeAcross(top, [&] {
            PumpPending();
            ASSERT_EQ(Doc()->GetCamera(Doc()->m_nActiveViewport)->GetViewType(), CCamera::kTop);
            m_fake.ClearCalls();
        });
        ASSERT_TRUE(PumpUntil([&] { return Doc()->IsModified(); })) << "the stroke changed the world";
        // The panes that drew a whole frame after the release.
        std::set<int> drawn;
        const auto panesDrawn = [&] {
            drawn.clear();
            std::int64_t key = 0;
            for (const FakeDriverCall& call : m_fake.Calls()) {
                const std::string name = call.name;
                if (name == "BeginScene") key = call.Int(1);
                if ((name == "Clear" || name == "ClearDefault") && paneOfKey.count(key) != 0)
                    drawn.insert(paneOfKey.at(key));
            }
            return drawn.size() == 4;
        };
        EXPECT_TRUE(PumpUntil(panesDrawn, 3000)) << "panes that drew the change: " << ::testing::PrintToString(drawn);
        win32::SetClockForTests(SteppingClock);

        ClickOn(panel->GetButton(CToolPanel::kCancel));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 1; }));
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

namespace {

constexpr Tool kLine{"Line", 1, 0, 1013, CDlgLine::kCreate};
constexpr Tool kMountain{"Mountain", 13, 2, 1049, CDlgMountain::kContour};
constexpr Tool kShadowing{"Shadowing brush", 42, 6, 1054, CDlgShadowingBrush::kStart};
constexpr Tool kTextureBrush{"Texture brush", 40, 6, 1052, CDlgAdditionalEditTextureBrush::kStart};
constexpr Tool kSelectionBrush{"Selection brush", 41, 6, 1053, CDlgSelectionBrush::kStart};
constexpr Tool kBox{"Box", 32, 4, 1046, CDlgBox::kStart};
constexpr Tool kSphere{"Sphere", 33, 4, 1047, CDlgSphere::kStart};
constexpr Tool kCylinder{"Cylinder", 34, 4, 1048, CDlgCylinder::kStart};
constexpr Tool kCone{"Cone", 35, 4, 1049, CDlgCone::kStart};
constexpr Tool kPlane{"Plane", 36, 4, 1050, CDlgPlane::kStart};
constexpr Tool kPreWorld{"PreWorld", 2, 0, 1014, CDlgPreWorld::kNewSpline};
constexpr Tool kSplineSurface{"Spline surface", 4, 1, 1043, CDlgSplineSurface::kStart};
constexpr Tool kClosedSurface{"Closed spline surface", 5, 1, 1044, CDlgClosedSplineSurface::kStart};
constexpr Tool kFragmentation{"Fragmentation", 6, 1, 1045, CDlgFragmentationSplineSurface::kSelect};
constexpr Tool kAlignment{"Manual alignment", 7, 1, 1047, CDlgManualAlignment::kVertex};
constexpr Tool kTunnel{"Tunnel", 14, 2, 1050, CDlgTunnel::kFirstContour};
constexpr Tool kHeightMap{"HeightMap", 18, 2, 1045, CDlgHeightMap::kSelect};
constexpr Tool kRoad{"Road", 17, 2, 1055, CDlgRoad::kSelectLine};
constexpr Tool kPanelTool{"Panel", 19, 2, 1052, CDlgPanelTool::kSelectLine};
constexpr Tool kLathe{"Lathe", 37, 4, 1051, CDlgLathe::kGetContour};
constexpr Tool kShiftBody{"Shift Body", 38, 4, 1052, CDlgShiftBody::kGetFirstContour};
constexpr Tool kJointSets{"Join vertex set", 39, 4, 1053, CDlgObjectJoinVertexSet::kSelectObject};

// The lines of the small worlds the rows work on (a ground of 4 x 4 unit
// quads from the origin): a closed square on the ground, the same square
// unselected, a line across the ground's middle, and a tunnel's square
// cross-section standing at z = 1 with its path along x = 2 (selected: each
// pick selects the line it finds alone, so the last pick leaves the
// selection as it was).
const SmallProjectLine kSelectedSquare{{WorldPoint(1, 0, 1), WorldPoint(3, 0, 1), WorldPoint(3, 0, 3),
                                        WorldPoint(1, 0, 3), WorldPoint(1, 0, 1)},
                                       true};
const SmallProjectLine kUnselectedSquare{kSelectedSquare.points, false};
const SmallProjectLine kSelectedMiddle{{WorldPoint(1, 0, 2), WorldPoint(3, 0, 2)}, true};
// A ring of four lines of three points around the square (1..3) x (1..3),
// the last selected.
const SmallProjectLine kRing[4] = {
    {{WorldPoint(1, 0, 1), WorldPoint(2, 0, 1), WorldPoint(3, 0, 1)}, false},
    {{WorldPoint(3, 0, 1), WorldPoint(3, 0, 2), WorldPoint(3, 0, 3)}, false},
    {{WorldPoint(3, 0, 3), WorldPoint(2, 0, 3), WorldPoint(1, 0, 3)}, false},
    {{WorldPoint(1, 0, 3), WorldPoint(1, 0, 2), WorldPoint(1, 0, 1)}, true}};
const SmallProjectLine kTunnelSection{{WorldPoint(1.5f, -0.5f, 1), WorldPoint(1.5f, 0.5f, 1), WorldPoint(2.5f, 0.5f, 1),
                                       WorldPoint(2.5f, -0.5f, 1), WorldPoint(1.5f, -0.5f, 1)},
                                      false};
const SmallProjectLine kTunnelPath{{WorldPoint(2, 0, 1), WorldPoint(2, 0, 2), WorldPoint(2, 0, 3)}, true};

// Each file under the folder, by its path there, byte for byte.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The paths whose bytes differ between the two sets, or that only one holds.
std::string Differing(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [path, bytes] : a)
        if (b.count(path) == 0 || b.at(path) != bytes) {
            names += " " + path;
            if (b.count(path) != 0) {
                const std::string& other = b.at(path);
                std::size_t at = 0;
                while (at < bytes.size() && at < other.size() && bytes[at] == other[at]) ++at;
                names += " (from byte " + std::to_string(at) + " of " + std::to_string(bytes.size()) + ", now " +
                         std::to_string(other.size()) + ")";
            }
        }
    for (const auto& [path, bytes] : b)
        if (a.count(path) == 0) names += " " + path;
    return names;
}

}  // namespace

// A generator started in the new empty document the editor opens with makes
// its object where the single view looks: whole in the view and in front of
// the eye, not around it.
TEST_F(ToolStartTest, AnObjectStartedInANewEmptyDocumentLiesWholeInTheView) {
    // A preview object is drawn with its box's lines.
    m_fake.Expect(&DriverTable::DrawLine3D);
    ASSERT_NE(Doc(), nullptr);
    CWorld* world = Doc()->m_pEngine->world;
    ASSERT_EQ(world->GetWJObjectNum(), 0);
    const CCamera* camera = Doc()->GetCamera(5);
    for (const Tool& tool : {kBox, kSphere, kCylinder, kCone, kPlane}) {
        SCOPED_TRACE(tool.name);
        CToolPanel* panel = Choose(tool);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(Start(panel, tool));
        ASSERT_EQ(world->GetWJObjectNum(), 1);
        const CWJObject* made = world->GetWJObject(0);
        for (int corner = 0; corner < 8; ++corner) {
            CSpaceVertex at;
            at.Set((corner & 1) != 0 ? made->m_boxMax.x : made->m_boxMin.x,
                   (corner & 2) != 0 ? made->m_boxMax.y : made->m_boxMin.y,
                   (corner & 4) != 0 ? made->m_boxMax.z : made->m_boxMin.z);
            float x = 0.0f, y = 0.0f;
            EXPECT_EQ(camera->WorldToScreen(&at, &x, &y), 1)
                << "corner " << at.x << ", " << at.y << ", " << at.z << " at pixel " << x << ", " << y;
        }
        ClickOn(panel->GetButton(CToolPanel::kCancel));
        ASSERT_EQ(world->GetWJObjectNum(), 0);
    }
}

// A Cancel takes back its own run and nothing else, and never both keeps a
// value and drops the mark. Each row opens a small saved world project,
// starts a run on it, works it as the user does (typing into its fields
// with Return, ticking, dragging trackbars and the selection, stroking the
// ground, placing points, picking lines and vertices) and cancels it; then
// File > Close. What a Save would write (observed: the project saved in place
// at the run's start and after the Cancel) either is byte for byte what it
// was at the start and the close asks nothing (unless something before the
// run marked the world), or differs and the close asks. Where the tool's
// Cancel keeps a value the run set (the water level, a road's first stage,
// the selection the files keep: a Cancel that unselects everything, a pick
// that selects its line), the row says so. The plain runs also go with a
// light added from the menu while the run is on: it stays and is asked about.
//
// The table is as long as a shard of the program by itself: it runs in parts,
// each taking every kCancelTableParts-th row, so that each part runs in a
// process of its own beside the others.
constexpr int kCancelTableParts = 4;
class ToolStartCancelTest : public ToolStartTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Part, ToolStartCancelTest, ::testing::Range(0, kCancelTableParts));

TEST_P(ToolStartCancelTest, ACancelTakesBackItsOwnRunAndKeepsAChangeMadeMeanwhile) {
    // The lines, contours and lights drawn in the views; the height map's
    // image behind the ground the 2D modeller lays out.
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::Reserved76);
    wxWindow* canvas = nullptr;
    int viewNumber = 0;
    // A point of the view worked in, in tenths of its size from its middle.
    const auto inView = [&](int dx, int dy) {
        const wxSize size = canvas->GetClientSize();
        return canvas->ClientToScreen(wxPoint(size.x / 2 + size.x * dx / 10, size.y / 2 + size.y * dy / 10));
    };
    const auto moveTo = [&](wxPoint at) {
        m_sim.MouseMove(at);
        PumpUntil([&] { return wxGetMousePosition() == at; });
        PumpPending();
    };
    const auto clickIn = [&](wxPoint at) {
        moveTo(at);
        m_sim.MouseClick();
        PumpPending();
    };
    // The left button dragged from one point to another in steps.
    const auto dragIn = [&](wxPoint from, wxPoint to) {
        moveTo(from);
        m_sim.MouseDown();
        PumpPending();
        for (int step = 1; step <= 4; ++step) moveTo(from + (to - from) * step / 4);
        m_sim.MouseUp();
        PumpPending();
    };
    const auto stroke = [&] { dragIn(inView(0, 0), inView(1, 0)); };
    CToolPanel* panel = nullptr;
    // The tool chosen on its page and its Start clicked; the run is on.
    const auto started = [&](const Tool& tool) {
        panel = Choose(tool);
        ASSERT_NE(panel, nullptr);
        ClickOn(panel->GetButton(tool.start));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() >= 2; })) << tool.name << " did not start";
    };
    const auto cancelled = [&] {
        ClickOn(panel->GetButton(CToolPanel::kCancel));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() <= 1; }));
    };
    const auto applied = [&] {
        ClickOn(panel->GetButton(CToolPanel::kApply));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() <= 1; }));
    };
    const auto marks = [&] { return Doc()->IsModified(); };
    const auto world = [&]() -> CWorld& { return *Doc()->m_pEngine->world; };
    // A value typed into the panel's field, then Return.
    const auto typed = [&](int id, const char* text) {
        auto* field = dynamic_cast<wxTextCtrl*>(panel->FindWindow(id));
        ASSERT_NE(field, nullptr) << id;
        ASSERT_TRUE(field->IsEnabled()) << id;
        // A click into the field. Without a window manager the toolkit may
        // not move the focus on a click; the focus goes where the click
        // would put it.
        ClickOn(field);
        if (!field->HasFocus()) field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); })) << id;
        field->SelectAll();
        m_sim.Text(text);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == text; })) << id;
        m_sim.Char(WXK_RETURN);
        PumpPending();
    };
    // The panel's trackbar clicked at three quarters of its length: the
    // handle jumps there.
    const auto dragged = [&](int id) {
        wxWindow* bar = panel->FindWindow(id);
        ASSERT_NE(bar, nullptr) << id;
        ASSERT_TRUE(bar->IsEnabled()) << id;
        const wxRect rect = bar->GetScreenRect();
        clickIn(rect.GetPosition() + wxPoint(rect.width * 3 / 4, rect.height / 2));
    };
    const auto ticked = [&](int id) {
        wxWindow* box = panel->FindWindow(id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(box->IsEnabled()) << id;
        ClickOn(box);
    };
    // Points on space are placed in an orthographic view: the split
    // layout's top pane becomes the view worked in.
    const auto topPane = [&] {
        Command(ID_SPLIT_VIEW);
        for (CWJEditView* view : Doc()->m_pSplitViews) {
            auto* single = static_cast<CWJEditSingleView*>(view);
            if (single != nullptr && Doc()->GetCamera(single->m_nViewNumber)->GetViewType() == CCamera::kTop) {
                canvas = single->GetCanvas();
                viewNumber = single->m_nViewNumber;
            }
        }
        ASSERT_TRUE(PumpUntil([&] { return canvas->IsShownOnScreen(); }));
    };
    // Where a point of the world shows in the view worked in: the pixel
    // whose pick ray (the one the view's clicks pick along) passes nearest.
    const auto shownAt = [&](const CSpaceVertex& point) {
        CCamera* camera = Doc()->GetCamera(viewNumber);
        const auto miss = [&](int x, int y) {
            camera->BuildPickRay(static_cast<float>(x), static_cast<float>(y));
            const CSpaceVertex& a = camera->pickRay[0];
            const CSpaceVertex& b = camera->pickRay[1];
            const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
            const double w[3] = {point.x - a.x, point.y - a.y, point.z - a.z};
            const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const double t = dd > 0.0 ? (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd : 0.0;
            double sum = 0.0;
            for (int i = 0; i < 3; ++i) sum += (w[i] - t * d[i]) * (w[i] - t * d[i]);
            return sum;
        };
        const wxSize size = canvas->GetClientSize();
        wxPoint best(size.x / 2, size.y / 2);
        double nearest = miss(best.x, best.y);
        for (int step : {8, 1}) {
            const wxPoint from = step == 8 ? wxPoint(0, 0) : best - wxPoint(8, 8);
            const wxPoint to = step == 8 ? wxPoint(size.x, size.y) : best + wxPoint(9, 9);
            for (int y = std::max(from.y, 0); y < std::min(to.y, size.y); y += step)
                for (int x = std::max(from.x, 0); x < std::min(to.x, size.x); x += step) {
                    const double each = miss(x, y);
                    if (each < nearest) {
                        nearest = each;
                        best = wxPoint(x, y);
                    }
                }
        }
        return canvas->ClientToScreen(best);
    };
    const auto onView = [&](float x, float z) { return shownAt(WorldPoint(x, 0.0f, z)); };
    const auto press = [&](int id) {
        ui::BitmapButton* button = panel->GetButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->IsEnabled()) << id;
        ClickOn(button);
    };
    // The tool chosen in the top pane, its picking button pressed and the
    // line through the ground point clicked.
    const auto linePicked = [&](const Tool& tool, float x, float z) {
        topPane();
        started(tool);
        clickIn(onView(x, z));
    };
    const auto brushRun = [&](const Tool& tool) {
        return [&, tool] {
            started(tool);
            stroke();
            EXPECT_TRUE(marks()) << "the stroke is a change while the run is on";
        };
    };
    const auto startOnly = [&](const Tool& tool) { return [&, tool] { started(tool); }; };
    // The Common page's move, rotate or scale button pressed: its panel
    // comes up idle, and a drag in a view works on the selection.
    const auto transform = [&](int button, int number) {
        ClickTab(0);
        auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
        panel = dynamic_cast<CToolPanel*>(m_frame->GetToolPanelContainer()->GetPanel(number));
        ASSERT_NE(panel, nullptr);
        // Pressed for the row before, the button is released first.
        if (common->IsButtonPressed(button)) ClickOn(common->GetButton(button));
        ClickOn(common->GetButton(button));
        ASSERT_TRUE(common->IsButtonPressed(button));
        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }));
    };
    // The selected line dragged in the top pane with the transform panel.
    const auto transformDrag = [&](int button, int number) {
        topPane();
        transform(button, number);
        CLine* line = world().GetLineList();
        ASSERT_NE(line, nullptr);
        const CSpaceVertex before = *line->GetPoint(0);
        dragIn(inView(0, 1), inView(2, 2));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 3; })) << "the drag changed the selection";
        const CSpaceVertex after = *line->GetPoint(0);
        EXPECT_TRUE(before.x != after.x || before.z != after.z) << "the line moved";
    };

    struct Row {
        const char* name;
        std::function<void()> run;
        std::function<void()> cancel;
        // The tool's Cancel keeps a value the run gave the world.
        bool keeps = false;
        // What comes before the run: an Apply the run's Cancel leaves alone.
        std::function<void()> before = {};
        // The world holds a selected line.
        bool line = false;
        // Also run with a light added from the menu while the run is on.
        bool meanwhile = true;
        // The world's lines, where not the one of `line`.
        std::vector<SmallProjectLine> lines = {};
        // The top view shows the ground, where the run picks on it there.
        bool framed = false;
        // A spline-surface object lies over the ground's middle.
        bool surface = false;
    };
    const Row rows[] = {
        {"Line: Start, Cancel", startOnly(kLine), cancelled},
        {"Line: Start, two points, Cancel",
         [&] {
             topPane();
             started(kLine);
             for (const wxPoint at : {inView(-1, 0), inView(1, 1)}) clickIn(at);
             ASSERT_TRUE(PumpUntil([&] { return static_cast<CDlgLine*>(panel)->GetLine()->GetPointNum() == 2; }));
         },
         cancelled},
        {"Hills: Start, a stroke, Cancel", brushRun(kHills), cancelled},
        {"Hills: Start, Radius and Depth typed, a stroke, Cancel",
         [&] {
             started(kHills);
             typed(1007, "3");
             typed(1039, "-2");
             stroke();
             EXPECT_TRUE(marks());
         },
         cancelled, false, {}, false, false},
        {"Noise: Start, a stroke, Cancel", brushRun(kNoise), cancelled},
        {"Flatness: Start, a stroke, Cancel", brushRun(kFlatness), cancelled},
        {"Height: Start, a stroke, Cancel", brushRun(kHeight), cancelled},
        {"Shadowing brush: Start, Cancel", startOnly(kShadowing), cancelled},
        {"Texture brush: Start, Cancel", startOnly(kTextureBrush), cancelled},
        {"Selection brush: Start, Cancel", startOnly(kSelectionBrush), cancelled},
        {"Water: Start, Cancel", startOnly(kWater), cancelled},
        {"Water: Start, Height Level typed, Cancel",
         [&] {
             started(kWater);
             typed(1131, "7");
             ASSERT_EQ(world().waterHeightLevel, 7.0f);
             EXPECT_TRUE(marks()) << "the level is the world's at once";
         },
         cancelled, true, {}, false, false},
        {"Water: Start, Height Level dragged, Cancel",
         [&] {
             started(kWater);
             dragged(1128);
             ASSERT_NE(world().waterHeightLevel, 0.0f);
         },
         cancelled, true, {}, false, false},
        {"Water: Start, Height Level typed and typed back, Cancel",
         [&] {
             started(kWater);
             const float level = world().waterHeightLevel;
             typed(1131, "7");
             typed(1131, std::to_string(static_cast<int>(level)).c_str());
             ASSERT_EQ(world().waterHeightLevel, level);
         },
         cancelled, false, {}, false, false},
        {"Water: Start, Width Seg typed, Waves ticked, Height Seg dragged, Cancel",
         [&] {
             started(kWater);
             typed(1448, "4");
             ticked(1059);
             dragged(1137);
         },
         cancelled, false, {}, false, false},
        {"Box: Start, Width typed, Cancel",
         [&] {
             started(kBox);
             typed(1210, "3");
         },
         cancelled, false, {}, false, false},
        {"Sphere: Start, Cancel", startOnly(kSphere), cancelled},
        {"Cylinder: Start, Cancel", startOnly(kCylinder), cancelled},
        {"Cone: Start, Cancel", startOnly(kCone), cancelled},
        {"Plane: Start, Cancel", startOnly(kPlane), cancelled},
        // Its Cancel unselects everything: the ground's stored selection
        // changes, and so the close asks.
        {"Mountain: a contour on the selected ground, Fractal, Cancel",
         [&] {
             topPane();
             started(kMountain);
             for (const wxPoint at : {inView(-1, -1), inView(1, -1), inView(1, 1), inView(-1, 1)}) clickIn(at);
             ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 3; })) << "the contour closed";
             ClickOn(panel->GetButton(CDlgMountain::kFractal));
             ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 5; })) << "the fractal built";
         },
         cancelled, true, [&] { Command(ID_EDIT_SELECT_ALL_PATCHES); }},
        {"Moving: the selected line dragged, Cancel",
         [&] { transformDrag(CDlgCommonToolBar::kMoveObject, 48); }, cancelled, false, {}, true, false},
        {"Moving: Start, X typed, Move, Cancel",
         [&] {
             transform(CDlgCommonToolBar::kMoveObject, 48);
             ClickOn(panel->GetButton(CTransformPanel::kStart));
             ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 2; }));
             typed(1007, "2");
             ClickOn(panel->FindWindow(CTransformPanel::kTyped));
             EXPECT_TRUE(marks());
         },
         cancelled, false, {}, true, false},
        {"Moving: the selected line dragged and applied; Scaling: dragged, Cancel",
         [&] { transformDrag(CDlgCommonToolBar::kScaleObject, 50); }, cancelled, false,
         [&] {
             transformDrag(CDlgCommonToolBar::kMoveObject, 48);
             applied();
         },
         true, false},
        {.name = "Water: Start, three points on the ground (a water object), Cancel",
         .run =
             [&] {
                 topPane();
                 started(kWater);
                 for (const auto& [x, z] : {std::pair{1.0f, 1.0f}, {3.0f, 1.0f}, {3.0f, 3.0f}}) clickIn(onView(x, z));
                 ASSERT_EQ(world().GetWJObjectNum(), 2) << "the water object";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .framed = true},
        // The Cancels that unselect everything: the line's stored selection
        // changes, and so the close asks.
        {.name = "Water: a selected line; Start, Cancel",
         .run = startOnly(kWater),
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        {.name = "Texture brush: a selected line; Start, Cancel",
         .run = startOnly(kTextureBrush),
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        {.name = "Lathe: the selected square picked as its contour, Start, Angle typed, Cancel",
         .run =
             [&] {
                 linePicked(kLathe, 2.0f, 1.0f);
                 ASSERT_NE(static_cast<CDlgLathe*>(panel)->GetContour(), nullptr);
                 press(CDlgLathe::kStart);
                 typed(1242, "180");
                 EXPECT_TRUE(marks()) << "the body built";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kSelectedSquare},
         .framed = true},
        // The pick selects the line; held, it is stored unselected; let go,
        // it is stored selected.
        {.name = "Lathe: an unselected square picked as its contour, Start, Cancel",
         .run =
             [&] {
                 linePicked(kLathe, 2.0f, 1.0f);
                 ASSERT_NE(static_cast<CDlgLathe*>(panel)->GetContour(), nullptr);
                 press(CDlgLathe::kStart);
             },
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kUnselectedSquare},
         .framed = true},
        {.name = "Shift Body: the selected square picked, Create, Along Y ticked, Segment Num typed, Cancel",
         .run =
             [&] {
                 linePicked(kShiftBody, 2.0f, 1.0f);
                 ASSERT_NE(static_cast<CDlgShiftBody*>(panel)->GetContour(), nullptr);
                 press(CDlgShiftBody::kCreate);
                 ticked(1246);
                 typed(1245, "3");
                 EXPECT_TRUE(marks()) << "the body built";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kSelectedSquare},
         .framed = true},
        {.name = "Shift Body: an unselected square picked, Create, Cancel",
         .run =
             [&] {
                 linePicked(kShiftBody, 2.0f, 1.0f);
                 ASSERT_NE(static_cast<CDlgShiftBody*>(panel)->GetContour(), nullptr);
                 press(CDlgShiftBody::kCreate);
             },
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kUnselectedSquare},
         .framed = true},
        // The panel keeps holding its line after the Cancel: a held line is
        // stored unselected.
        {.name = "Panel: the selected square picked, create the panel, Cancel",
         .run =
             [&] {
                 linePicked(kPanelTool, 2.0f, 1.0f);
                 press(CDlgPanelTool::kCreatePanel);
                 EXPECT_TRUE(marks()) << "the panel built";
             },
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kSelectedSquare},
         .framed = true},
        {.name = "Panel: an unselected square picked, create the panel, Cancel",
         .run =
             [&] {
                 linePicked(kPanelTool, 2.0f, 1.0f);
                 press(CDlgPanelTool::kCreatePanel);
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kUnselectedSquare},
         .framed = true},
        {.name = "Rotation: Start, Angle typed, Y ticked, Rotate, Cancel",
         .run =
             [&] {
                 transform(CDlgCommonToolBar::kRotateObject, 49);
                 press(CTransformPanel::kStart);
                 ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 2; }));
                 typed(1009, "30");
                 ticked(1060);
                 ClickOn(panel->FindWindow(CTransformPanel::kTyped));
                 EXPECT_TRUE(marks()) << "the line turned";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        // In the top view a drag turns the selection about the view's normal.
        {.name = "Rotation: the selected line dragged in the top view, Cancel",
         .run =
             [&] {
                 topPane();
                 transform(CDlgCommonToolBar::kRotateObject, 49);
                 CLine* line = world().GetLineList();
                 ASSERT_NE(line, nullptr);
                 const CSpaceVertex before = *line->GetPoint(0);
                 const wxPoint from = onView(2.5f, 3.0f);
                 dragIn(from, from + wxPoint(40, 0));
                 ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 3; })) << "the drag turned the selection";
                 const CSpaceVertex after = *line->GetPoint(0);
                 EXPECT_TRUE(before.x != after.x || before.z != after.z) << "the line turned";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        {.name = "Manual alignment: a vertex snapped onto another, Cancel",
         .run =
             [&] {
                 topPane();
                 panel = Choose(kAlignment);
                 ASSERT_NE(panel, nullptr);
                 press(CDlgManualAlignment::kVertex);
                 clickIn(onView(1.0f, 1.0f));
                 press(CDlgManualAlignment::kReference);
                 clickIn(onView(2.0f, 2.0f));
                 EXPECT_TRUE(marks()) << "the vertex snapped";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .framed = true},
        {.name = "Tunnel: cross-section and path picked, Length typed (a tunnel), Cancel",
         .run =
             [&] {
                 linePicked(kTunnel, 1.7f, 1.0f);
                 press(CDlgTunnel::kPath);
                 clickIn(onView(2.0f, 2.5f));
                 press(CDlgTunnel::kPath);
                 typed(1009, "0.5");
                 EXPECT_TRUE(marks()) << "the tunnel built";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kTunnelSection, kTunnelPath},
         .framed = true},
        {.name = "Road: the selected line picked, create the road, first stage, Cancel",
         .run =
             [&] {
                 linePicked(kRoad, 2.0f, 2.0f);
                 press(CDlgRoad::kCreateRoad);
                 press(CDlgRoad::kFirstStage);
                 EXPECT_TRUE(marks()) << "the road's side lines";
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        // The Cancel takes back the last stage only: the road stays at its
        // first stage.
        {.name = "Road: the selected line picked, create the road, first and second stage, Cancel",
         .run =
             [&] {
                 linePicked(kRoad, 2.0f, 2.0f);
                 press(CDlgRoad::kCreateRoad);
                 press(CDlgRoad::kFirstStage);
                 press(CDlgRoad::kSecondStage);
                 EXPECT_TRUE(marks()) << "the road's polygons";
             },
         .cancel = cancelled,
         .keeps = true,
         .meanwhile = false,
         .lines = {kSelectedMiddle},
         .framed = true},
        {.name = "Closed spline surface: Start, a ring of four lines picked (a preview), Depth typed, Cancel",
         .run =
             [&] {
                 linePicked(kClosedSurface, 1.5f, 1.0f);
                 for (const auto& [x, z] : {std::pair{3.0f, 1.5f}, {2.5f, 3.0f}, {1.0f, 2.5f}}) clickIn(onView(x, z));
                 EXPECT_TRUE(marks()) << "the preview";
                 typed(1039, "4");
             },
         .cancel = cancelled,
         .meanwhile = false,
         .lines = {kRing[0], kRing[1], kRing[2], kRing[3]},
         .framed = true},
        {.name = "Fragmentation: a square dragged over the ground, Create, Width typed, Cancel",
         .run =
             [&] {
                 topPane();
                 started(kFragmentation);
                 dragIn(onView(0.5f, 0.5f), onView(3.5f, 3.5f));
                 press(CDlgFragmentationSplineSurface::kCreate);
                 ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 3; })) << "the preview";
                 typed(1007, "4");
             },
         .cancel = cancelled,
         .meanwhile = false,
         .framed = true},
        {.name = "Spline surface: Start, a click, Cancel",
         .run =
             [&] {
                 started(kSplineSurface);
                 clickIn(inView(0, 0));
             },
         .cancel = cancelled,
         .meanwhile = false},
        {.name = "HeightMap: the ground selected, an image chosen, the modeller shown, Function typed, Cancel",
         .run =
             [&] {
                 STgaFixture image;
                 image.width = 2;
                 image.height = 2;
                 image.pixels = std::string(12, '\x80');
                 ASSERT_TRUE(m_files.Write("height.tga", image.Bytes()));
                 const std::string path = m_files.File("height.tga");
                 panel = Choose(kHeightMap);
                 ASSERT_NE(panel, nullptr);
                 m_modal.RunInNextModal([path](wxDialog& shown) {
                     static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
                     Press(shown, wxID_OK);
                 });
                 press(CDlgHeightMap::kSelect);
                 EXPECT_EQ(m_modal.Pending(), 0u);
                 press(CDlgHeightMap::kShowModeller);
                 ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 2; }));
                 typed(1278, "0.5");
             },
         .cancel = cancelled,
         .before = [&] { Command(ID_EDIT_SELECT_ALL_POLYGONS); },
         .meanwhile = false},
        {.name = "PreWorld: a new spline of two points, Cancel",
         .run =
             [&] {
                 topPane();
                 started(kPreWorld);
                 for (const wxPoint at : {onView(1.0f, 1.0f), onView(3.0f, 3.0f)}) clickIn(at);
                 CLine* spline = static_cast<CDlgPreWorld*>(panel)->GetSplineLine();
                 ASSERT_NE(spline, nullptr);
                 EXPECT_EQ(spline->GetPointNum(), 2);
             },
         .cancel = cancelled,
         .meanwhile = false,
         .framed = true},
        // No Cancel: what the panel makes is kept at once, and marked.
        {.name = "Join vertex set: the ground picked, a set created",
         .run =
             [&] {
                 topPane();
                 panel = Choose(kJointSets);
                 ASSERT_NE(panel, nullptr);
                 press(CDlgObjectJoinVertexSet::kSelectObject);
                 clickIn(onView(2.0f, 2.0f));
                 press(CDlgObjectJoinVertexSet::kCreateSet);
             },
         .cancel = [] {},
         .keeps = true,
         .meanwhile = false,
         .framed = true},
        // The Select tool's click on the surface, "auto toggle" pressed,
        // brings the panel up editing it (before the save of the start). Its
        // Cancel gives back what the items' edit mode keeps a backup of; the
        // new resolution of the grid stays, and is asked about. Last: the
        // Select button stays pressed.
        {.name = "Spline surface: editing the surface picked, Polygons Width typed, Bezier chosen, Cancel",
         .run =
             [&] {
                 panel = dynamic_cast<CToolPanel*>(m_frame->GetToolPanelContainer()->GetPanel(kSplineSurface.number));
                 ASSERT_NE(panel, nullptr);
                 ASSERT_EQ(panel->GetRunState(), 3) << "editing the surface";
                 typed(1007, "6");
                 ticked(1068);
                 EXPECT_TRUE(marks());
             },
         .cancel = cancelled,
         .keeps = true,
         .before =
             [&] {
                 topPane();
                 CToolPanelContainer* container = m_frame->GetToolPanelContainer();
                 ClickOn(container->GetOptionsStrip()->GetButton(CDlgEditingOptionsBar::kAutoToggle));
                 ASSERT_EQ(Doc()->m_nAutoToggleDialog, 1);
                 ClickTab(0);
                 auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
                 if (!common->IsButtonPressed(CDlgCommonToolBar::kSelectObject))
                     ClickOn(common->GetButton(CDlgCommonToolBar::kSelectObject));
                 clickIn(onView(2.0f, 2.0f));
                 auto* surface = dynamic_cast<wxWindow*>(container->GetPanel(kSplineSurface.number));
                 ASSERT_NE(surface, nullptr);
                 ASSERT_TRUE(PumpUntil([&] { return surface->IsShownOnScreen(); })) << "the Spline surface panel";
             },
         .meanwhile = false,
         .framed = true,
         .surface = true},
    };
    int made = 0;
    int index = 0;
    for (const Row& row : rows) {
        if (index++ % kCancelTableParts != GetParam()) continue;
        for (const bool lightAdded : {false, true}) {
            if (lightAdded && !row.meanwhile) continue;
            SCOPED_TRACE(std::string(row.name) + (lightAdded ? ", a light added meanwhile" : ""));
            const std::string folder = m_files.File("world" + std::to_string(made++));
            const std::string project =
                row.lines.empty() && !row.framed
                    ? WriteSmallProject(folder, 4, 0.0f, 0.0f, row.line)
                    : WriteSmallProject(folder, 4, 0.0f, 0.0f, row.lines, row.framed, row.surface);
            ASSERT_FALSE(project.empty());
            Open(project);
            ASSERT_NE(Doc(), nullptr);
            ASSERT_FALSE(Doc()->IsModified()) << "as opened";
            Command(ID_SINGLE_VIEW);
            canvas = static_cast<CWJEditSingleView*>(Doc()->GetFirstView())->GetCanvas();
            viewNumber = static_cast<CWJEditSingleView*>(Doc()->GetFirstView())->m_nViewNumber;
            if (row.before) row.before();
            const bool markedAtStart = Doc()->IsModified();
            ASSERT_EQ(world().SaveProject(), 1);
            const auto atStart = FilesUnder(folder);
            row.run();
            if (lightAdded) Command(ID_LIGHTS_ADD_LIGHT);
            row.cancel();
            ASSERT_EQ(world().SaveProject(), 1);
            const std::string differing = Differing(atStart, FilesUnder(folder));
            if (!lightAdded) {
                EXPECT_EQ(!differing.empty(), row.keeps)
                    << (row.keeps ? "the value the run set is gone" : "changed by the cancelled run:" + differing);
            }
            // File > Close asks exactly when a Save would write something else.
            const bool asks = !differing.empty() || markedAtStart;
            {
                MessageBoxScript boxes;
                if (asks) boxes.Answer(win32::IDNO);
                Command(ID_FILE_CLOSE);
                if (asks) {
                    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the close asks; changed:" << differing;
                    if (!boxes.Boxes().empty()) {
                        EXPECT_EQ(boxes.Boxes()[0].text.rfind("Save changes", 0), 0u);
                    }
                }
            }
            // The next row opens its world into a window of its own.
            if (Doc() != nullptr) Close();
            ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        }
    }
}

// A run saved in its middle and then cancelled leaves the world as it was
// before the run, while its file holds the run's stroke: the close asks.
TEST_F(ToolStartTest, ACancelAfterASaveInTheMiddleOfItsRunAsksOnClose) {
    Open(m_ground);
    ASSERT_NE(Doc(), nullptr);
    Command(ID_SINGLE_VIEW);
    wxWindow* canvas = static_cast<CWJEditSingleView*>(Doc()->GetFirstView())->GetCanvas();
    const wxSize size = canvas->GetClientSize();
    const auto moveTo = [&](wxPoint at) {
        m_sim.MouseMove(at);
        PumpUntil([&] { return wxGetMousePosition() == at; });
        PumpPending();
    };
    CToolPanel* panel = Choose(kHills);
    ASSERT_NE(panel, nullptr);
    ClickOn(panel->GetButton(kHills.start));
    ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() >= 2; }));
    moveTo(canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    m_sim.MouseDown();
    PumpPending();
    moveTo(canvas->ClientToScreen(wxPoint(size.x / 2 + size.x / 10, size.y / 2)));
    m_sim.MouseUp();
    PumpPending();
    ASSERT_TRUE(Doc()->IsModified()) << "the stroke";
    Command(ID_FILE_SAVE);
    ASSERT_FALSE(Doc()->IsModified()) << "saved with the stroke";
    ClickOn(panel->GetButton(CToolPanel::kCancel));
    ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() <= 1; }));
    MessageBoxScript boxes;
    boxes.Answer(win32::IDNO);
    Command(ID_FILE_CLOSE);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the close asks";
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("Save changes", 0), 0u);
}

// A value typed into a field, with neither Return nor a move out of it, is
// applied when the document is closed: the close asks to save it, and the
// world holds it. In a window without Cancel the title bar's close box
// applies it too.
TEST_F(ToolStartTest, AValueTypedWithoutReturnIsAppliedWhenTheDocumentCloses) {
    struct Row {
        const char* name;
        // Brings up the window and gives the field.
        std::function<wxTextCtrl*()> field;
        const char* typed;
        // What the world holds of the field.
        std::function<float()> held;
        // Whether the window's close box is used before File > Close.
        bool closeBox;
        // Whether the world is a new big world (with its sea) rather than
        // an opened ground.
        bool bigWorld = false;
    };
    const auto waterPanel = [&]() -> wxTextCtrl* {
        CToolPanel* panel = Choose(kWater);
        if (panel == nullptr || !Start(panel, kWater)) return nullptr;
        return dynamic_cast<wxTextCtrl*>(panel->FindWindow(1131));
    };
    const auto floating = [&](int command, wxWindow* window, int id) -> wxTextCtrl* {
        Command(command);
        if (!PumpUntil([&] { return window->IsShownOnScreen(); })) return nullptr;
        return dynamic_cast<wxTextCtrl*>(window->FindWindow(id));
    };
    const auto world = [&]() -> CWorld& { return *Doc()->m_pEngine->world; };
    const Row rows[] = {
        {"water panel: Height Level", waterPanel, "7", [&] { return world().waterHeightLevel; }, false},
        {"water manager: Sea Level",
         [&] { return floating(ID_MATERIALS_WATER, m_frame->m_pWaterManager, CDlgWaterManager::IDC_SEA_LEVEL); }, "-4",
         [&] { return world().seaLevel; }, false, true},
        {"water manager: Sea Level, the close box",
         [&] { return floating(ID_MATERIALS_WATER, m_frame->m_pWaterManager, CDlgWaterManager::IDC_SEA_LEVEL); }, "-4",
         [&] { return world().seaLevel; }, true, true},
        {"sky box and sun: Radius",
         [&] { return floating(ID_WORLD_SKYBOX_SUN, m_frame->m_pSkyBoxSunManager, CDlgSkyBoxSunManager::IDC_RADIUS); },
         "75", [&] { return world().sunRadius; }, false},
        {"sky box and sun: Radius, the close box",
         [&] { return floating(ID_WORLD_SKYBOX_SUN, m_frame->m_pSkyBoxSunManager, CDlgSkyBoxSunManager::IDC_RADIUS); },
         "75", [&] { return world().sunRadius; }, true},
    };
    int bigWorlds = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bigWorld) {
            // The first made the project's folder.
            MessageBoxScript overwrite;
            if (bigWorlds++ > 0) overwrite.Answer(win32::IDYES);
            NewBigWorld();
        } else {
            Open(m_ground);
        }
        ASSERT_NE(Doc(), nullptr);
        ASSERT_FALSE(Doc()->IsModified()) << "as opened";
        wxTextCtrl* field = row.field();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->IsEnabled());
        // A click into the field. Without a window manager the toolkit may
        // not move the focus into another top-level window on a click; the
        // focus goes where the click would put it.
        ClickOn(field);
        if (!field->HasFocus()) field->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }));
        field->SelectAll();
        m_sim.Text(row.typed);
        ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == row.typed; }));
        ASSERT_FALSE(Doc()->IsModified()) << "typed, not yet applied";
        if (row.closeBox) {
            wxWindow* window = wxGetTopLevelParent(field);
            window->Close();
            ASSERT_TRUE(PumpUntil([&] { return !window->IsShown(); }));
        }
        {
            MessageBoxScript boxes;
            boxes.Answer(win32::IDCANCEL);
            Command(ID_FILE_CLOSE);
            ASSERT_EQ(boxes.Boxes().size(), 1u) << "the close asks";
            EXPECT_EQ(boxes.Boxes()[0].text, "Save changes to \"" + Doc()->GetUserReadableName().utf8_string() + "\"?");
        }
        ASSERT_NE(Doc(), nullptr) << "the close cancelled";
        EXPECT_EQ(row.held(), std::stof(row.typed));
        m_frame->m_pWaterManager->ShowFloating(false);
        m_frame->m_pSkyBoxSunManager->ShowFloating(false);
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

namespace {

// The red lines (the selection's colour) the last frame of each view drew.
std::map<std::int64_t, std::set<std::vector<std::int64_t>>> LastFrameRedLines(const FakeDriver& fake) {
    std::map<std::int64_t, std::set<std::vector<std::int64_t>>> last;
    std::int64_t key = 0;
    std::set<std::vector<std::int64_t>> lines;
    for (const FakeDriverCall& call : fake.Calls()) {
        const std::string name = call.name;
        if (name == "BeginScene") {
            key = call.Int(1);
            lines.clear();
        } else if (name == "DrawLine2D" && call.Int(5) == 255 && call.Int(6) == 10 && call.Int(7) == 10) {
            lines.insert({call.Int(0), call.Int(1), call.Int(2), call.Int(3)});
        } else if (name == "Present") {
            last[key] = lines;
        }
    }
    return last;
}

// The indices of the render sets the perspective view draws of the grid.
int RenderSetIndices(const CPolygonsGrid& grid) {
    int indices = 0;
    for (const SRenderSet* set : grid.m_renderSets)
        if (set != nullptr) indices += set->m_indexCount;
    return indices;
}

}  // namespace

// The Polygon panel as the user reaches it: "auto toggle necessary dialog"
// pressed on the options strip, polygon mode on the Common page (with
// "select object" pressed or not), a click on the ground in the 3D view or
// in the Top pane. The panel comes up holding the clicked polygon, which
// alone is marked, and its "Closed" tick shows in the drawing at once.
TEST_F(ToolStartTest, APolygonClickedInPolygonModeComesUpInThePolygonPanel) {
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::DrawLine2D)
        .Expect(&DriverTable::DrawPoint2D);
    struct Row {
        const char* name;
        bool select;
        bool split;
    };
    const Row rows[] = {
        {"Select released, the 3D view", false, false},
        {"Select pressed, the 3D view", true, false},
        {"Select released, the Top pane", false, true},
        {"Select pressed, the Top pane", true, true},
    };
    bool folderMade = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            MessageBoxScript overwrite;
            if (folderMade) overwrite.Answer(win32::IDYES);
            NewBigWorld();
            folderMade = true;
        }
        ASSERT_NE(Doc(), nullptr);
        CToolPanelContainer* container = m_frame->GetToolPanelContainer();
        ClickOn(container->GetOptionsStrip()->GetButton(CDlgEditingOptionsBar::kAutoToggle));
        ASSERT_EQ(Doc()->m_nAutoToggleDialog, 1);
        ClickTab(0);
        auto* common = static_cast<CDlgCommonToolBar*>(m_frame->GetToolsPanelTab()->GetPage(0));
        ClickOn(common->GetButton(CDlgCommonToolBar::kPolygonMode));
        ASSERT_TRUE(common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode));
        if (row.select) {
            ClickOn(common->GetButton(CDlgCommonToolBar::kSelectObject));
            ASSERT_TRUE(PumpUntil([&] { return container->GetToolMode() == 2; })) << "the Selection panel's clicks";
        }
        auto* panel = dynamic_cast<CDlgPolygon*>(container->GetPanel(3));
        ASSERT_NE(panel, nullptr);
        wxWindow* closed = panel->FindWindow(CDlgPolygon::kClosed);
        ASSERT_NE(closed, nullptr);
        EXPECT_FALSE(closed->IsThisEnabled()) << "no polygon to close";

        if (row.split) Command(ID_SPLIT_VIEW);
        CWJEditSingleView* view = nullptr;
        for (CWJEditView* each : Doc()->m_pSplitViews) {
            auto* single = static_cast<CWJEditSingleView*>(each);
            if (single != nullptr && single->GetCanvas()->IsShownOnScreen() &&
                Doc()->GetCamera(single->m_nViewNumber)->GetViewType() ==
                    (row.split ? CCamera::kTop : CCamera::kPerspective))
                view = single;
        }
        if (!row.split) view = static_cast<CWJEditSingleView*>(Doc()->GetFirstView());
        ASSERT_NE(view, nullptr);
        ClickOn(view->GetCanvas());

        ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen() && panel->GetPolygon() != nullptr; }));
        CPolygon* polygon = panel->GetPolygon();
        auto* id = dynamic_cast<wxTextCtrl*>(panel->FindWindow(1040));
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->GetValue().utf8_string(), std::to_string(static_cast<std::uint32_t>(polygon->m_polygonID)));
        EXPECT_TRUE(closed->IsThisEnabled());
        // That polygon alone is selected: neither its patch nor another polygon.
        CWorld* world = Doc()->m_pEngine->world;
        CWJObject* object = world->FindWJObjectByPolygon(polygon);
        ASSERT_NE(object, nullptr);
        int selected = 0;
        CPolygonsGrid* grid = nullptr;
        for (int o = 0; o < world->GetWJObjectNum(); ++o)
            for (CPatch* patch = world->GetWJObject(o)->GetPatchList(); patch != nullptr; patch = patch->GetNextPatch()) {
                EXPECT_EQ(patch->IsSelected(), 0);
                CPolygonsGrid* each = patch->GetPolygonsGrid();
                if (each == nullptr) continue;
                for (int i = 0; i < each->GetPolygonNum(); ++i) selected += each->GetPolygon(i)->IsSelected() != 0;
                if (each->ContainsPolygon(polygon) != 0) grid = each;
            }
        EXPECT_EQ(selected, 1);
        EXPECT_NE(polygon->IsSelected(), 0);
        ASSERT_NE(grid, nullptr);
        if (row.split) {
            // The Top pane's selection colour covers that polygon's lines only.
            m_fake.ClearCalls();
            view->GetCanvas()->Refresh();
            ASSERT_TRUE(PumpUntil([&] { return LastFrameRedLines(m_fake).count(view->Key()) != 0; }));
            const std::size_t red = LastFrameRedLines(m_fake).at(view->Key()).size();
            EXPECT_GT(red, 0u);
            EXPECT_LE(red, static_cast<std::size_t>(3 * polygon->GetTriangleNum() + polygon->GetVertexNum()));
        }

        // "Closed" takes the polygon out of what the views draw at once.
        // The views make an object's render sets once it has stayed in view
        // a moment, and let them go once it has been out of view a while:
        // the test's stepping clock lets neither come about, so the clock
        // stands from the last frame on and the sets are made here as the
        // views make them.
        g_standingNow = win32::timeGetTime();
        object->m_lastDrawnTime = g_standingNow;
        win32::SetClockForTests(StandingClock);
        if (object->m_renderSetPrepared == 0) object->PrepeareRenderSet();
        const int before = RenderSetIndices(*grid);
        ASSERT_GT(before, 0);
        ClickOn(closed);
        ASSERT_TRUE(PumpUntil([&] { return polygon->m_closed == 1; }));
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(RenderSetIndices(*grid), before - 3 * polygon->GetTriangleNum());
        win32::SetClockForTests(SteppingClock);

        if (row.split) Command(ID_SINGLE_VIEW);
        Close();
        ASSERT_TRUE(PumpUntil([&] { return Doc() == nullptr; }));
        Command(ID_FILE_NEW);
        ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr; }));
    }
}

// The Water panel in view shows the water level of the world of the window
// in front (the one its environment file keeps), whichever way that world
// came: opened in the window the editor starts with, opened beside another
// one, its window's tab clicked, or left in front by File > Close.
TEST_F(ToolStartTest, TheWaterPanelShowsTheLevelOfTheWorldInFront) {
    // Two projects whose environments keep the levels 5 and 2.
    const auto project = [&](const char* name, float level) {
        const std::string folder = m_files.File(name);
        std::filesystem::create_directories(folder);
        const std::string path = WriteSmallProject(folder, 4, 0.0f, 0.0f);
        CWorld world;
        EXPECT_EQ(world.OpenWorldEnvironment((folder + "/track.we").c_str()), 1);
        world.waterHeightLevel = level;
        EXPECT_EQ(world.SaveWorldEnvironment((folder + "/track.we").c_str()), 1);
        return path;
    };
    const std::string five = project("Five", 5.0f);
    const std::string two = project("Two", 2.0f);
    ASSERT_FALSE(HasFailure());
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    const auto handed = [&](CWJEditDoc* doc) {
        return PumpUntil([&] { return Doc() == doc && container->GetDocument() == doc; });
    };
    const auto levelShown = [&](CToolPanel* panel) {
        auto* field = dynamic_cast<wxTextCtrl*>(panel->FindWindow(1131));
        return field != nullptr ? field->GetValue().utf8_string() : std::string("no field");
    };

    // The panel chosen on the window the editor starts with (a new world's
    // level, -3), then a world opened into that window.
    CToolPanel* panel = Choose(kWater);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(levelShown(panel), "-3.0000");
    CWJEditDoc* first = Doc();
    Open(five);
    ASSERT_TRUE(handed(first));
    ASSERT_EQ(first->m_pEngine->world->waterHeightLevel, 5.0f);
    EXPECT_EQ(levelShown(panel), "5.0000") << "opened in the first window";

    // The other world opened beside it, in a window of its own.
    Open(two);
    ASSERT_TRUE(PumpUntil([&] { return Doc() != nullptr && Doc() != first; }));
    CWJEditDoc* second = Doc();
    ASSERT_TRUE(handed(second));
    EXPECT_EQ(levelShown(panel), "2.0000") << "opened beside";

    // The first window's tab clicked.
    wxAuiNotebook* book = m_frame->GetDocumentNotebook();
    const wxPoint tab = book->ClientToScreen(wxPoint(30, book->GetTabCtrlHeight() / 2));
    m_sim.MouseMove(tab);
    PumpUntil([&] { return wxGetMousePosition() == tab; });
    m_sim.MouseClick();
    ASSERT_TRUE(handed(first));
    EXPECT_EQ(levelShown(panel), "5.0000") << "its tab clicked";

    // File > Close: the other window is in front again.
    Close();
    ASSERT_TRUE(handed(second));
    ASSERT_TRUE(panel->IsShownOnScreen());
    EXPECT_EQ(levelShown(panel), "2.0000") << "left in front by a close";
}
