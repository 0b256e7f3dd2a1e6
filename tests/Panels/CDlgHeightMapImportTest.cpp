// The HeightMap panel's show modeller lays the selected ground out in the 2D
// modeller in place of the modeller's drawing: worked as the user works it,
// the panel's buttons clicked, the drawing made with the modeller's tools.
#include "WJEdit2/Panels/CDlgHeightMap.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/2DModeller/ModellerFixture.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class HeightMapImportTest : public ModellerTest {
protected:
    HeightMapImportTest() {
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::UpdateMeshVIB);
    }
    void SetUp() override {
        ModellerTest::SetUp();
        if (HasFatalFailure()) return;
        STgaFixture tga;
        tga.width = 1;
        tga.height = 1;
        tga.pixels = std::string("\x00\xff\x00", 3);  // green, blue first
        ASSERT_TRUE(m_files.Write("one.tga", tga.Bytes()));
        m_ground = AddFlatGridObject(*m_doc->m_pEngine->world, 2, 0.0f, 0.0f, 0.0f);
        ASSERT_NE(m_ground, nullptr);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_container = m_frame->GetToolPanelContainer();
        m_container->ShowPanel(18, 1);  // as its page's button shows it
        m_panel = dynamic_cast<CDlgHeightMap*>(m_container->GetPanel(18));
        ASSERT_NE(m_panel, nullptr);
    }
    void ClickButton(int control) { ClickPanelButton(m_sim, *m_panel, control); }
    void SelectGround(bool on) {
        MainGrid(m_ground)->SelectAll(on ? 1 : 0);
        m_ground->UpdateSelectionFlag();
    }
    // "select the heightmap" clicked; the file dialog shows the fixture
    // folder and the name is typed, then OK.
    void ChooseImage() {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            auto* dialog = dynamic_cast<ui::FileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            dialog->SetFolder(m_files.Path());
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->SetValue("one.tga");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
        ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgHeightMap::kSelect));
        ASSERT_TRUE(PumpUntil([&] { return driver.Pending() == 0u; }));
        ASSERT_NE(m_doc->m_pEngine->heightMapTool->GetHeightImage(), nullptr);
    }
    // Tools > 2D Modeller; the window comes up and takes the pointer.
    void OpenModeller() {
        m_doc->OnTools2DModeller();
        ui::RenderCanvas* area = m_modeller->GetDrawingArea();
        ASSERT_TRUE(PumpUntil([&] { return area->IsShownOnScreen(); }));
        m_sim.MouseMove(area->GetScreenRect().GetPosition() + wxPoint(5, 5));
        m_modeller->Raise();
        ASSERT_TRUE(PumpUntil([&] { return m_modeller->IsActive(); }));
    }
    // A click in the drawing area at the world point.
    void ClickAt(float x, float y) {
        m_sim.MouseMove(m_modeller->GetDrawingArea()->ClientToScreen(Pixel(x, y)));
        PumpPending();
        m_sim.MouseClick();
    }
    // Tools > 2D Modeller, then a quad of shape "drawn" clicked corner by
    // corner with the quad tool.
    void DrawQuad() {
        ASSERT_NO_FATAL_FAILURE(OpenModeller());
        C2DPolygonsGrid* grid = MakeGrid("drawn", "drawn");
        // The view the fixture starts with (a height-map run frames its ground).
        m_camera->centreOrigin = 0;
        m_camera->SetScaleAtCentre(10.0f, 10.0f);
        m_camera->SetRotationAngle(0.0f);
        m_camera->SetScreenOffset(100.0f, 100.0f);
        m_modeller->m_nSnapToGrid = 0;
        m_modeller->m_nSnapToVertex = 0;
        if (!Tools().IsPressed(CDlg2DToolsPanel::IDC_QUAD)) Tools().OnButton(CDlg2DToolsPanel::IDC_QUAD);
        const C2DVertex corners[] = {V(10, 0), V(14, 0), V(14, 4), V(10, 4)};
        for (int k = 0; k < 4; ++k) {
            ClickAt(corners[k].x, corners[k].y);
            ASSERT_TRUE(PumpUntil([&] { return grid->GetVertexNum() == k + 1; })) << "corner " << k;
        }
        ASSERT_EQ(grid->Get2DPolygonNum(), 1);
        Tools().ReleaseDrawingTools();
    }
    // The user drags the modeller, which opens over the panel, off it to
    // reach the run's buttons (the window manager's move).
    void MoveModellerAside() {
        const wxPoint aside(m_panel->GetScreenRect().GetRight() + 40, 0);
        m_modeller->Move(aside);
        ASSERT_TRUE(PumpUntil([&] { return m_modeller->GetScreenPosition() == aside; }));
    }
    // The modeller's frames drawn so far: one more shows it is on the screen.
    std::size_t Frames() const { return KeyCallsOf(&DriverTable::BeginScene).size(); }
    // The drawn quad is in the modeller's drawing.
    bool DrawnKept() const {
        for (C2DShapeObject* s = m_world->Get2DShapeObjectList(); s != nullptr; s = s->GetNextNode())
            if (std::string(s->GetName()) == "drawn" && s->Get2DPolygonsGridList() != nullptr &&
                s->Get2DPolygonsGridList()->Get2DPolygonNum() == 1)
                return true;
        return false;
    }

    wxUIActionSimulator m_sim;
    TempDir m_files;
    CWJObject* m_ground = nullptr;
    CToolPanelContainer* m_container = nullptr;
    CDlgHeightMap* m_panel = nullptr;
};

// The ground selected, the image chosen, show modeller clicked: a drawing
// the 3D world has not got is replaced only at the user's Yes. No leaves the
// drawing, the ground, the modeller and the panel as they were; with nothing
// to lose no question comes.
TEST_F(HeightMapImportTest, ShowModellerAsksBeforeItReplacesADrawingThe3DWorldHasNotGot) {
    struct Case {
        const char* name;
        std::function<void()> before;
        bool asks;
        int answer;
        bool kept;
    };
    const auto exitSending = [&] {
        ModalDriver projection;
        projection.RunInNextModal([&](wxDialog& shown) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
        m_modeller->OnFileExit();
        ASSERT_EQ(projection.Pending(), 0u);
        ASSERT_FALSE(m_engine->HasUnsentShapes());
    };
    const Case cases[] = {
        {"a quad drawn, closed with the close box: No", [&] {
             DrawQuad();
             m_modeller->Close();
         }, true, win32::IDNO, true},
        {"a quad drawn, closed with the close box: Yes", [&] {
             DrawQuad();
             m_modeller->Close();
         }, true, win32::IDYES, false},
        // Guards: nothing the 3D world lacks.
        {"nothing drawn", [] {}, false, 0, false},
        {"a quad drawn and sent by Exit", [&] {
             DrawQuad();
             exitSending();
         }, false, 0, false},
    };
    ASSERT_NO_FATAL_FAILURE(ChooseImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty drawing in the default mode, as Tools > 2D Modeller leaves
        // it with nothing selected in 3D.
        SelectGround(false);
        {
            // A drawing the case before kept is given up.
            MessageBoxScript kept;
            if (m_engine->HasUnsentShapes()) kept.Answer(win32::IDYES);
            ASSERT_NO_FATAL_FAILURE(OpenModeller());
        }
        m_modeller->Close();
        ASSERT_EQ(m_world->Count2DPolygons(), 0);
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_FALSE(m_modeller->IsShown());
        SelectGround(true);
        const std::vector<std::uint32_t> terrain = TerrainBits(*m_doc->m_pEngine->world);
        const std::vector<std::int32_t> words = m_panel->GetButtonStates();
        const int mode = m_modeller->m_nMode;

        MessageBoxScript boxes;
        if (c.asks) boxes.Answer(c.answer);
        const std::size_t frames = Frames();
        ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgHeightMap::kShowModeller));
        const bool opens = !c.kept;
        ASSERT_TRUE(PumpUntil([&] { return opens ? Frames() > frames : !boxes.Boxes().empty(); }));
        ASSERT_EQ(boxes.Boxes().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.Boxes()[0].caption, "2D Modeller");
            EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
            EXPECT_EQ(boxes.Boxes()[0].text,
                      "The 2D Modeller holds shapes not yet sent to the 3D world (its File > Exit sends them). "
                      "Replace them with the landscape selected for the height map?");
        }
        EXPECT_EQ(DrawnKept(), c.kept);
        if (c.kept) {
            EXPECT_FALSE(m_modeller->IsShown());
            EXPECT_EQ(m_modeller->m_nMode, mode);
            EXPECT_EQ(m_panel->GetRunState(), 1);
            EXPECT_EQ(m_panel->GetButtonStates(), words);
            EXPECT_EQ(TerrainBits(*m_doc->m_pEngine->world), terrain);
            // The drawing is still the user's to send.
            EXPECT_TRUE(m_engine->HasUnsentShapes());
            continue;
        }
        EXPECT_EQ(m_modeller->m_nMode, 2);
        EXPECT_EQ(m_panel->GetRunState(), 2);
        EXPECT_GT(m_world->Count2DPolygons(), 0) << "the ground laid out";
        ASSERT_NO_FATAL_FAILURE(MoveModellerAside());
        ASSERT_NO_FATAL_FAILURE(ClickButton(CToolPanel::kCancel));
        ASSERT_TRUE(PumpUntil([&] { return !m_modeller->IsShown(); }));
        EXPECT_EQ(TerrainBits(*m_doc->m_pEngine->world), terrain);
    }
}

// Ground brought in by Tools > 2D Modeller and one of its polygons deleted
// there: show modeller asks, and after Yes the deletion is gone with the
// drawing it replaced; the run applied, Tools > 2D Modeller asks nothing.
TEST_F(HeightMapImportTest, ADeletionGivenUpAtShowModellerIsNotAskedAboutAgain) {
    ASSERT_NO_FATAL_FAILURE(ChooseImage());
    SelectGround(true);
    ASSERT_NO_FATAL_FAILURE(OpenModeller());
    ASSERT_EQ(m_modeller->m_nMode, 3);
    // A polygon picked in polygon mode with Select, then the popup's
    // "Delete Sel Polygons", OK.
    C2DPolygonsGrid* grid = m_world->Get2DShapeObjectList()->Get2DPolygonsGridList();
    const int polygons = m_world->Count2DPolygons();
    const C2DPolygon* first = grid->Get2DPolygon(0);
    float x = 0.0f;
    float y = 0.0f;
    for (int k = 0; k < 4; ++k) x += first->GetVertex(k)->x / 4.0f, y += first->GetVertex(k)->y / 4.0f;
    m_engine->m_snapToGrid = 0;
    if (!Bar().IsPressed(CDlg2DToolBar::IDC_POLYGON_MODE)) Bar().OnButton(CDlg2DToolBar::IDC_POLYGON_MODE);
    if (!Bar().IsPressed(CDlg2DToolBar::IDC_SELECT)) Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
    ClickAt(x, y);
    ASSERT_TRUE(PumpUntil([&] { return first->m_selected != 0; }));
    {
        MessageBoxScript asked;
        asked.Answer(win32::IDOK);
        m_modeller->OnSubmenu1Deleteselpolygons();
    }
    ASSERT_EQ(m_world->Count2DPolygons(), polygons - 1);
    ASSERT_TRUE(m_engine->HasDeletedShapesOf3D());
    m_modeller->Close();

    MessageBoxScript boxes;
    boxes.Answer(win32::IDYES);
    const std::size_t frames = Frames();
    ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgHeightMap::kShowModeller));
    ASSERT_TRUE(PumpUntil([&] { return Frames() > frames; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Shapes the 3D world has were deleted in the 2D Modeller; the 3D world keeps them. Replace the 2D "
              "Modeller's shapes with the landscape selected for the height map?");
    EXPECT_EQ(m_world->Count2DPolygons(), polygons + 1) << "the whole ground laid out, and the image under it";
    ASSERT_NO_FATAL_FAILURE(MoveModellerAside());
    ASSERT_NO_FATAL_FAILURE(ClickButton(CToolPanel::kApply));
    ASSERT_TRUE(PumpUntil([&] { return !m_modeller->IsShown(); }));

    m_doc->OnTools2DModeller();
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "no question after the first";
    EXPECT_TRUE(m_modeller->IsShown());
}

}  // namespace
