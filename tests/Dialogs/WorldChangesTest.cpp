// Every change a panel or a window makes to the world or its environment
// marks the document modified, so that closing it asks to save; a field left
// as it was, or a window closed without a change, asks nothing. On the real
// main frame with the fake driver: the panels and windows the user opens,
// fields typed and left, boxes ticked, trackbars moved.
#include "WJEdit2/Dialogs/CDlgChangingLighting.h"
#include "WJEdit2/Dialogs/CDlgSkyBoxSunManager.h"
#include "WJEdit2/Dialogs/CDlgWaterManager.h"
#include "WJEdit2/Dialogs/CDlgWJObjectInsertionManager.h"
#include "WJEdit2/Dialogs/CDlgWorldLightEnvironment.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgWater.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CViewInputRouter.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Modelling/CObjectInsertionTool.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/GridList.h"
#include "platform/win32/InputCodes.h"
#include "tests/support/BuildPaths.h"
#include "tests/Dialogs/EnvironmentFixture.h"
#include "tests/support/TempDir.h"

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <functional>

#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

class WorldChangesTest : public EnvironmentTest {
protected:
    void SetUp() override {
        // The picture buttons of the floating windows from the built data.
        m_savedStart = StartDirectory;
        ASSERT_EQ(symlink((std::string(WJ_BIN_DIR) + "/res").c_str(), m_start.File("res").c_str()), 0);
        ASSERT_TRUE(SetStartDirectory(m_start.Path().c_str()));
        EnvironmentTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The views draw the lines the line panel holds.
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
        m_frame->SetActiveDocument(m_doc);
        m_container = m_frame->GetToolPanelContainer();
        ASSERT_NE(m_container, nullptr);
        // The user has clicked into the view: it is the active one.
        FitCameraToView(m_doc->GetCamera(5), &m_centre);
        wxUIActionSimulator sim;
        ASSERT_TRUE(ClickInView(sim, m_doc->GetCamera(5), m_centre));
    }
    void TearDown() override {
        m_frame->m_pSkyBoxSunManager->ShowFloating(false);
        m_frame->m_pWaterManager->ShowFloating(false);
        m_container->HideAllPanelsExcept(0);
        EnvironmentTest::TearDown();
        SetStartDirectory(m_savedStart.c_str());
    }

    // The panel of the tool, chosen in the Tools Panel.
    template <class Panel>
    Panel& Choose(int tool) {
        m_container->ShowPanel(tool, 1);
        auto* panel = dynamic_cast<Panel*>(m_container->GetPanel(tool));
        EXPECT_NE(panel, nullptr) << tool;
        return *panel;
    }
    static void PressPicture(CToolPanel& panel, int control) {
        ui::BitmapButton* button = panel.GetButton(control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled()) << control;
        Send(button, wxEVT_BUTTON);
    }
    static void Tick(wxWindow& window, int id, bool on) {
        auto* box = dynamic_cast<wxCheckBox*>(Control(window, id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }
    static void Leave(wxWindow& window, int id) {
        wxFocusEvent left(wxEVT_KILL_FOCUS, id);
        left.SetEventObject(Control(window, id));
        Control(window, id)->ProcessWindowEvent(left);
    }
    // The water panel running, as after its Start.
    CDlgWater& StartedWater() {
        CDlgWater& water = Choose<CDlgWater>(12);
        PressPicture(water, CDlgWater::kStart);
        EXPECT_EQ(water.GetRunState(), 2);
        return water;
    }
    // The line panel holding a line of three points.
    CDlgLine& LineInHand(bool aiPath) {
        CDlgLine& panel = Choose<CDlgLine>(1);
        CLine* line = AddWorldLine(*m_world, {WorldPoint(0, 0, 0), WorldPoint(2, 0, 0), WorldPoint(4, 0, 1)});
        if (aiPath) {
            line->AllocateMemForAIPath();
            line->aiPath = 1;
        }
        panel.EditLine(line);
        return panel;
    }
    // A modal environment window of the menus, run with the script, then
    // closed with its "Close" (wxID_OK).
    void RunMenuWindow(int command, const std::function<void(wxDialog&)>& script) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            script(shown);
            Press(shown, wxID_OK);
        });
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, command));
        PumpPending();
        EXPECT_EQ(driver.Pending(), 0u);
    }
    // A menu command as the menu sends it, its questions answered Yes.
    void MenuCommand(int command, int questions = 0) {
        MessageBoxScript boxes;
        for (int i = 0; i < questions; ++i) boxes.Answer(win32::IDYES);
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, command));
        PumpPending();
    }
    CDlgSkyBoxSunManager& SkyBoxSun() {
        m_frame->m_pSkyBoxSunManager->SetDocument(m_doc);
        m_frame->m_pSkyBoxSunManager->ShowFloating(true);
        return *m_frame->m_pSkyBoxSunManager;
    }
    CDlgWaterManager& WaterManager() {
        m_frame->m_pWaterManager->SetDocument(m_doc);
        m_frame->m_pWaterManager->ShowFloating(true);
        return *m_frame->m_pWaterManager;
    }
    // What closing the document does first: true when it asks to save (the
    // question answered Cancel, the document stays). A question where none
    // is scripted fails the test.
    bool CloseAsks() {
        MessageBoxScript boxes;
        if (m_doc->IsModified()) boxes.Answer(win32::IDCANCEL);
        const bool closes = m_doc->OnSaveModified();
        const bool asked = !boxes.Boxes().empty();
        if (asked) {
            EXPECT_EQ(boxes.Boxes()[0].text, "Save changes to \"" + m_doc->GetUserReadableName().utf8_string() + "\"?");
        }
        EXPECT_EQ(closes, !asked);
        boxes.Clear();
        return asked;
    }

    CDlgWJObjectInsertionManager& InsertionManager() {
        m_container->ShowPanel(64, 1);
        return *m_frame->m_pInsertionManager;
    }
    // The insertion manager's set holding one flat object file, its row
    // selected, and Create Insertion pressed.
    CDlgWJObjectInsertionManager& InsertionRunning() {
        // Opened once (the row's start does it): opening it again hides the
        // other panels again.
        CDlgWJObjectInsertionManager& manager =
            m_frame->m_pInsertionManager->IsShown() ? *m_frame->m_pInsertionManager : InsertionManager();
        CObjectInsertionTool* tool = m_engine->objectInsertionTool;
        EXPECT_NE(tool, nullptr);
        if (tool->GetObjectSetEntryNum() == 0) {
            const std::string path = m_files.File("stone.wjo");
            CWorld file;
            AddGridObject(file, FlatQuads(1, 1))->m_objectType = CWJObject::kInserted;
            EXPECT_TRUE(file.SaveWJOFile(path.c_str()));
            tool->InsertWJObject(path.c_str());
            manager.RefreshObjectList();
        }
        // The row ticked: its object is one the insertion places.
        manager.GetObjectList()->SetCheck(0, true);
        Press(manager, CDlgWJObjectInsertionManager::IDC_CREATE_INSERTION);
        EXPECT_EQ(manager.GetMode(), 2);
        return manager;
    }

    // The pixel of the single view over the ground object's point (its
    // quads span x and z 0 to 2), the view's camera looking straight down on
    // the object's middle, the insertion manager moved off the view.
    wxPoint GroundInView(float x, float z) {
        CCamera* camera = m_doc->GetCamera(5);
        const CSpaceVertex middle = WorldPoint(1.0f, 0.0f, 1.0f);
        const CSpaceVertex point = WorldPoint(x, 0.0f, z);
        if (camera->GetViewType() == 1) {
            camera->position = WorldPoint(1.0f, 6.0f, 1.0f);
            const CVector3 down(0.0f, -1.0f, 0.0f);
            const CVector3 side(1.0f, 0.0f, 0.0f);
            camera->SetOrientation(&down, &side);
            camera->UpdateViewMatrix();
            camera->UpdateProjectionMatrix();
        } else {
            camera->CentreOn(&middle);
        }
        float sx = 0.0f;
        float sy = 0.0f;
        camera->WorldToScreen(&point, &sx, &sy);
        const wxPoint at(static_cast<int>(sx), static_cast<int>(sy));
        const wxRect view = m_view->GetCanvas()->GetScreenRect();
        EXPECT_TRUE(wxRect(view.GetSize()).Contains(at)) << at.x << ", " << at.y;
        CDlgWJObjectInsertionManager* manager = m_frame->m_pInsertionManager;
        if (manager->IsShown() && manager->GetScreenRect().Intersects(view)) {
            const wxPoint aside(view.GetRight() + 1, view.y);
            manager->Move(aside);
            EXPECT_TRUE(PumpUntil([&] { return !manager->GetScreenRect().Intersects(view); }));
        }
        return at;
    }
    // The insertion manager opened, the windows other rows left open closed.
    void InsertionOpened() {
        m_frame->m_pSkyBoxSunManager->ShowFloating(false);
        m_frame->m_pWaterManager->ShowFloating(false);
        InsertionManager();
        PumpPending();
    }
    // A real click on the ground at (x, z) with the insertion running; true
    // when it placed an object. Rows click apart: two clicks on one spot
    // would be a double click.
    bool PlaceOnGround(float x, float z) {
        const int objects = m_world->GetWJObjectNum();
        const CWJObject* last = m_engine->objectInsertionTool->GetLastInserted();
        const wxPoint at = GroundInView(x, z);
        EXPECT_EQ(wxFindWindowAtPoint(m_view->GetCanvas()->ClientToScreen(at)), m_view->GetCanvas());
        wxUIActionSimulator sim;
        EXPECT_TRUE(ClickInView(sim, m_doc->GetCamera(5), at));
        return m_world->GetWJObjectNum() > objects || m_engine->objectInsertionTool->GetLastInserted() != last;
    }

    // Create Insertion, a click on the ground at each (x, z) given, then the
    // button that ends the run.
    void InsertionEndedBy(int button, std::vector<std::pair<float, float>> clicks) {
        CDlgWJObjectInsertionManager& manager = InsertionRunning();
        for (const auto& [x, z] : clicks) EXPECT_TRUE(PlaceOnGround(x, z));
        Press(manager, button);
    }

    CToolPanelContainer* m_container = nullptr;
    wxPoint m_centre;
    TempDir m_start;
    std::string m_savedStart;
    TempDir m_files;
};

TEST_F(WorldChangesTest, EveryChangeToTheWorldAsksToSaveAndNothingElseDoes) {
    struct Row {
        const char* what;
        // What the user did before (its changes are not the row's).
        std::function<void()> before;
        std::function<void()> change;
        bool asks;
    };
    CDlgWater* water = nullptr;
    CDlgLine* line = nullptr;
    const Row rows[] = {
        {"water panel: Height Level typed, another panel chosen",
         [&] { water = &StartedWater(); },
         [&] {
             Type(*water, 1131, "5");
             Choose<CDlgLine>(1);
             EXPECT_EQ(m_world->waterHeightLevel, 5.0f);
         },
         true},
        {"water panel: Height Level trackbar moved", [&] { water = &StartedWater(); },
         [&] { Slide(*water, 1128, 80); }, true},
        {"water panel: Height Level typed as it is",
         [&] {
             water = &StartedWater();
             Type(*water, 1131, "5");
         },
         [&] { Type(*water, 1131, "5"); }, false},
        {"line panel: Info Line ticked", [&] { line = &LineInHand(false); }, [&] { Tick(*line, 1059, true); }, true},
        {"line panel: AI Path ticked", [&] { line = &LineInHand(false); }, [&] { Tick(*line, 1064, true); }, true},
        {"line panel: AI Path Number typed", [&] { line = &LineInHand(true); },
         [&] {
             static_cast<wxTextCtrl*>(Control(*line, 1040))->ChangeValue("7");
             Leave(*line, 1040);
         },
         true},
        {"line panel: AI flag Start ticked", [&] { line = &LineInHand(true); }, [&] { Tick(*line, 1416, true); }, true},
        {"line panel: a line held for editing and left as it was, other panels chosen",
         [&] { line = &LineInHand(false); },
         [&] {
             Choose<CDlgWater>(12);
             Choose<CDlgLine>(1);
             Choose<CDlgWater>(12);
         },
         false},
        {"sky box and sun: Radius typed", [] {}, [&] { Type(SkyBoxSun(), CDlgSkyBoxSunManager::IDC_RADIUS, "75"); },
         true},
        {"water manager: Sea Level typed", [] {}, [&] { Type(WaterManager(), CDlgWaterManager::IDC_SEA_LEVEL, "-4"); },
         true},
        {"global lighting: Power typed", [] {},
         [&] {
             RunMenuWindow(ID_MATERIALS_GLOBAL_LIGHTING,
                           [](wxDialog& d) { Type(d, CDlgWorldLightEnvironment::IDC_POWER, "33"); });
         },
         true},
        {"global lighting: closed without a change", [] {},
         [&] { RunMenuWindow(ID_MATERIALS_GLOBAL_LIGHTING, [](wxDialog&) {}); }, false},
        {"offset lighting: a field left as it is", [] {},
         [&] {
             RunMenuWindow(ID_MATERIALS_OFFSET_LIGHTING, [](wxDialog& d) {
                 Type(d, CDlgChangingLighting::IDC_RED, Text(d, CDlgChangingLighting::IDC_RED));
             });
         },
         false},
        {"World > Delete All Roads in a world without roads", [] {},
         [&] { MenuCommand(ID_WORLD_DELETE_ALL_ROADS, 1); }, false},
        {"World > Add Marker", [] {}, [&] { MenuCommand(ID_WORLD_ADD_MARKER); }, true},
        {"Lights > Add Light", [] {}, [&] { MenuCommand(ID_LIGHTS_ADD_LIGHT); }, true},
        {"Lights > Update Normals > All", [] {}, [&] { MenuCommand(ID_LIGHTS_UPDATE_NORMALS_ALL); }, true},
        {"insertion manager: Create Insertion, a click on the ground, Apply", [&] { InsertionOpened(); },
         [&] { InsertionEndedBy(CDlgWJObjectInsertionManager::IDC_APPLY_CHANGES, {{0.5f, 0.5f}}); }, true},
        {"insertion manager: Create Insertion, a click on the ground, Cancel", [&] { InsertionOpened(); },
         [&] { InsertionEndedBy(CDlgWJObjectInsertionManager::IDC_CANCEL_CHANGES, {{1.5f, 1.5f}}); }, false},
        {"insertion manager: Create Insertion, Apply without placing", [&] { InsertionOpened(); },
         [&] { InsertionEndedBy(CDlgWJObjectInsertionManager::IDC_APPLY_CHANGES, {}); }, false},
        {"insertion manager: Create Insertion, Cancel", [&] { InsertionOpened(); },
         [&] { InsertionEndedBy(CDlgWJObjectInsertionManager::IDC_CANCEL_CHANGES, {}); }, false},
        // A Cancel takes back its own run only: a light added meanwhile stays.
        {"insertion manager: Create Insertion, a click on the ground, Lights > Add Light, Cancel",
         [&] { InsertionOpened(); },
         [&] {
             CDlgWJObjectInsertionManager& manager = InsertionRunning();
             EXPECT_TRUE(PlaceOnGround(0.5f, 1.5f));
             MenuCommand(ID_LIGHTS_ADD_LIGHT);
             Press(manager, CDlgWJObjectInsertionManager::IDC_CANCEL_CHANGES);
         },
         true},
        {"insertion manager: Create Insertion, Lights > Add Light, Cancel", [&] { InsertionOpened(); },
         [&] {
             CDlgWJObjectInsertionManager& manager = InsertionRunning();
             MenuCommand(ID_LIGHTS_ADD_LIGHT);
             Press(manager, CDlgWJObjectInsertionManager::IDC_CANCEL_CHANGES);
         },
         true},
        {"Operations > Default Main Tex Coords on the selection", [] {},
         [&] {
             MessageBoxScript boxes;
             boxes.Answer(win32::IDYES);
             RunMenuWindow(ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS, [](wxDialog&) {});
         },
         true},
    };
    std::vector<Row> table(std::begin(rows), std::end(rows));
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        // What the row before left running ends first; the user works in
        // the view.
        m_container->HideAllPanelsExcept(0);
        m_view->GetCanvas()->SetFocus();
        PumpPending();
        row.before();
        m_doc->Modify(false);
        row.change();
        EXPECT_EQ(CloseAsks(), row.asks);
    }
}

}  // namespace
