#include "tests/2DModeller/ModellerFixture.h"

#include "WJEdit2/2DModeller/CDlgConvert2DTo3D.h"
#include "WJEdit2/2DModeller/CDlgGridOptions.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Shell/CDlgString.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "platform/ui/FileDialog.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFixtures.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/radiobut.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <vector>
#include <string>
#include <functional>

namespace {

void PressButton(wxDialog& dialog, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->ProcessWindowEvent(press);
}

class CommandsTest : public ModellerTest {
protected:
    // Shapes sent to 3D become objects of the world: a paint draws them.
    CommandsTest() { ExpectWorldOfObjectsViews(m_fake); }
    void SetUp() override {
        ModellerTest::SetUp();
        if (HasFatalFailure()) return;
        // As the "2D Modeller" command leaves the engine: imported from the
        // document's world (nothing selected), and the background pack the
        // height-map tool makes.
        m_engine->ImportSelectedPolygonsFrom3D(m_doc->m_pEngine);
        ASSERT_NE(m_world->CreateNewBackgroundTexturePack(), nullptr);
    }
    int ObjectCount() const {
        int n = 0;
        for (CWJObject* o = m_doc->m_pEngine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) ++n;
        return n;
    }
    CWJObject* LastObject() const {
        CWJObject* last = nullptr;
        for (CWJObject* o = m_doc->m_pEngine->world->GetWJObjectList(); o != nullptr; o = o->GetNextNode()) last = o;
        return last;
    }
    // A w x h 24-bit TGA in the fixture folder.
    std::string Tga(const std::string& name, int w, int h) {
        STgaFixture tga;
        tga.width = static_cast<std::uint16_t>(w);
        tga.height = static_cast<std::uint16_t>(h);
        tga.pixels = PatternPixels(w, h, 3);
        EXPECT_TRUE(m_files.Write(name, tga.Bytes()));
        return m_files.File(name);
    }
    // Insert from file with the name typed into the file dialog.
    void InsertFromFile(const std::string& name) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            auto* dialog = dynamic_cast<ui::FileDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            dialog->SetFolder(m_files.Path());
            dynamic_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->SetValue(name);
            PressButton(shown, wxID_OK);
        });
        m_modeller->OnUvBackgroundInsertfromfile();
        EXPECT_EQ(driver.Pending(), 0u);
    }
    CTexture* Background() const { return m_world->m_backgroundTexturePack->GetTexture(0); }

    TempDir m_files;
};

TEST_F(CommandsTest, ExitInDefaultModeAsksTheProjectionAndWritesTheShapesInto3D) {
    struct Case {
        int radio;
        int onlySelected;
        float x, y, z;  // where the 2D point (2, 3) lands
    };
    const Case cases[] = {{0, 0, 2, 0, 3}, {1, 0, 2, 3, 0}, {2, 1, 0, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        m_world->DeleteAll2DShapeObjects();
        C2DPolygon* polygon = AddPolygon(MakeGrid(), {V(2, 3), V(5, 3), V(5, 6)});
        polygon->m_selected = 1;
        const int before = ObjectCount();
        m_modeller->m_nMode = 1;
        m_modeller->ShowModeller(true);
        m_doc->Modify(false);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Convert 2D data to 3D data");
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_XZ))->GetValue());
            dynamic_cast<wxRadioButton*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_XZ + c.radio))->SetValue(true);
            dynamic_cast<wxCheckBox*>(shown.FindWindow(CDlgConvert2DTo3D::IDC_ONLY_SELECTED))->SetValue(c.onlySelected);
            PressButton(shown, wxID_OK);
        });
        m_modeller->OnFileExit();
        EXPECT_EQ(driver.Pending(), 0u);
        EXPECT_FALSE(m_modeller->IsShown());
        ASSERT_EQ(ObjectCount(), before + 1);
        EXPECT_TRUE(m_doc->IsModified());
        CPolygonsGrid* grid = MainGrid(LastObject());
        ASSERT_NE(grid, nullptr);
        bool found = false;
        for (int i = 0; i < grid->GetVertexNum(); ++i)
            found = found || grid->GetVertex(i)->Distance(WorldPoint(c.x, c.y, c.z)) < 1e-4f;
        EXPECT_TRUE(found);
    }
}

// A polygon of the points in order, left open (no closing corner).
C2DPolygon* AddOpenLine(C2DPolygonsGrid* grid, const std::vector<C2DVertex>& points) {
    C2DPolygon* line = grid->CreateNew2DPolygon();
    for (const C2DVertex& p : points) {
        grid->AddVertex(&p, false);
        line->AddIndex(grid->GetVertexNum() - 1);
    }
    return line;
}

TEST_F(CommandsTest, ExitSendsClosedTrianglesAndQuadsAndSaysHowManyShapesStay) {
    struct Case {
        const char* name;
        int sent;
        const char* message;  // empty: no message
    };
    const Case cases[] = {
        {"triangle and quad", 2, ""},
        {"and an ellipse", 2, "1 shape could not be sent to the 3D world (only closed triangles and quads can be "
                              "sent). It stays in the 2D Modeller."},
        {"and open lines of four and five points", 2,
         "3 shapes could not be sent to the 3D world (only closed triangles and quads can be sent). They stay in "
         "the 2D Modeller."},
    };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        m_world->DeleteAll2DShapeObjects();
        C2DPolygonsGrid* grid = MakeGrid();
        AddPolygon(grid, {V(0, 0), V(1, 0), V(1, 1)});
        AddPolygon(grid, {V(2, 0), V(3, 0), V(3, 1), V(2, 1)});
        grid->CreateNew2DPolygon();  // begun and never given a corner: no shape
        if (i >= 1) {
            std::vector<C2DVertex> ellipse;
            for (int k = 0; k < 8; ++k)
                ellipse.push_back(V(6 + std::cos(k * 0.785398f), std::sin(k * 0.785398f)));
            AddPolygon(grid, ellipse);
        }
        if (i >= 2) {
            AddOpenLine(grid, {V(0, 5), V(1, 5), V(1, 6), V(0, 7)});
            AddOpenLine(grid, {V(3, 5), V(4, 5), V(4, 6), V(3, 7), V(3, 8)});
        }
        const int polygons2D = m_world->Count2DPolygons();
        m_modeller->m_nMode = 1;
        m_modeller->ShowModeller(true);
        MessageBoxScript boxes;
        if (*c.message != 0) boxes.Answer(win32::IDOK);
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, wxID_OK); });
        m_modeller->OnFileExit();
        CPolygonsGrid* grid3D = MainGrid(LastObject());
        ASSERT_NE(grid3D, nullptr);
        EXPECT_EQ(grid3D->GetPolygonNum(), c.sent);
        if (*c.message == 0) {
            EXPECT_TRUE(boxes.Boxes().empty());
            EXPECT_FALSE(m_engine->HasUnsentShapes());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, c.message);
            EXPECT_EQ(boxes.Boxes()[0].caption, "2D Modeller");
            EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OK | win32::MB_ICONWARNING);
            EXPECT_EQ(boxes.Boxes()[0].parent, m_modeller);
            EXPECT_TRUE(m_engine->HasUnsentShapes());
        }
        // Nothing leaves the 2D world.
        EXPECT_EQ(m_world->Count2DPolygons(), polygons2D);
    }
}

TEST_F(CommandsTest, TheToolsCommandAsksBeforeAnImportDropsWhatThe3DWorldHasNotGot) {
    // A selected 3D quad that every import brings in.
    CWorld* world3D = m_doc->m_pEngine->world;
    CWJObject* ground = AddGridObject(*world3D, {GroundQuad(0, 0, 2.0f)});
    // A grid ID of its own, as every grid of a world has: a move in the
    // Polygons3D mode finds the grid by it.
    MainGrid(ground)->m_gridID = 7;
    if (world3D->lastPolygonsGridID < 7) world3D->lastPolygonsGridID = 7;
    MainGrid(ground)->GetPolygon(0)->SetSelected(1);
    ground->UpdateSelectionFlag();
    auto drawQuad = [&] { AddPolygon(MakeGrid("drawn", "drawn"), {V(10, 0), V(11, 0), V(11, 1), V(10, 1)}); };
    auto exitWith = [&](int button) {
        ModalDriver driver;
        driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, button); });
        m_modeller->OnFileExit();
    };
    auto drawnKept = [&] {
        for (C2DShapeObject* s = m_world->Get2DShapeObjectList(); s != nullptr; s = s->GetNextNode())
            if (std::string(s->GetName()) == "drawn") return true;
        return false;
    };
    // The drawn quad's corner (10, 0) picked in vertex mode with Select,
    // then, when the move is asked for, dragged two units right with Move.
    auto pickCorner = [&](bool drag) {
        m_engine->m_snapToGrid = 0;
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_VERTEX_MODE)) Bar().OnButton(CDlg2DToolBar::IDC_VERTEX_MODE);
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_SELECT)) Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
        const wxPoint corner = Pixel(10, 0);
        Click(corner.x, corner.y);
        ASSERT_TRUE(m_world->Get2DShapeObjectList()->Get2DPolygonsGridList()->IsVertexSelected(0));
        if (!drag) return;
        Bar().OnButton(CDlg2DToolBar::IDC_MOVE);
        Press(corner.x, corner.y);
        Move(corner.x + 20, corner.y);
        Release(corner.x + 20, corner.y);
        ASSERT_NE(m_world->Get2DShapeObjectList()->Get2DPolygonsGridList()->Get2DPolygon(0)->GetVertex(0)->x, 10.0f);
    };
    // The drawn quad picked in polygon mode and deleted with the popup's
    // "Delete Sel Polygons", OK.
    auto deleteQuad = [&] {
        m_engine->m_snapToGrid = 0;
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_POLYGON_MODE)) Bar().OnButton(CDlg2DToolBar::IDC_POLYGON_MODE);
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_SELECT)) Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
        const wxPoint inside = Pixel(10.5f, 0.5f);
        Click(inside.x, inside.y);
        MessageBoxScript asked;
        asked.Answer(win32::IDOK);
        m_modeller->OnSubmenu1Deleteselpolygons();
        ASSERT_EQ(m_world->Count2DPolygons(), 0);
    };
    // The "2D Modeller" command brings the selected 3D quad in (Polygons3D
    // mode); its first corner, picked in vertex mode, is dragged two units
    // right with Move, in that mode (the 3D quad follows) or after Options >
    // Mode > Switch To Default (the 2D quad alone moves).
    auto bringAndDrag = [&](bool switchToDefault) {
        m_modeller->Close();
        m_doc->OnTools2DModeller();
        ASSERT_EQ(m_modeller->m_nMode, 3);
        if (switchToDefault) m_modeller->OnOptionsModeSwitchtodefault();
        C2DPolygonsGrid* grid = m_world->Get2DShapeObjectList()->Get2DPolygonsGridList();
        const C2DVertex at = *grid->Get2DPolygon(0)->GetVertex(0);
        m_engine->m_snapToGrid = 0;
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_VERTEX_MODE)) Bar().OnButton(CDlg2DToolBar::IDC_VERTEX_MODE);
        if (!Bar().IsPressed(CDlg2DToolBar::IDC_SELECT)) Bar().OnButton(CDlg2DToolBar::IDC_SELECT);
        const wxPoint corner = Pixel(at.x, at.y);
        Click(corner.x, corner.y);
        Bar().OnButton(CDlg2DToolBar::IDC_MOVE);
        Press(corner.x, corner.y);
        Move(corner.x + 20, corner.y);
        Release(corner.x + 20, corner.y);
        ASSERT_NE(grid->Get2DPolygon(0)->GetVertex(0)->x, at.x);
        m_modeller->Close();
    };
    // The brought quad differs from the 3D quad: a change kept in 2D.
    auto broughtChangeKept = [&] {
        const C2DPolygon* flat = m_world->Get2DShapeObjectList() != nullptr &&
                                         m_world->Get2DShapeObjectList()->Get2DPolygonsGridList() != nullptr
                                     ? m_world->Get2DShapeObjectList()->Get2DPolygonsGridList()->Get2DPolygon(0)
                                     : nullptr;
        const CPolygon* quad = MainGrid(ground)->GetPolygon(0);
        if (flat == nullptr || flat->m_indexCount != 5) return false;
        for (int k = 0; k < 4; ++k) {
            CSpaceVertex turned = *quad->GetSpaceVertex(k);
            m_engine->GetImportRotation().TransformVector(&turned);
            if (std::fabs(turned.x - flat->GetVertex(k)->x) > 1e-3f || std::fabs(turned.y - flat->GetVertex(k)->y) > 1e-3f)
                return true;
        }
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // with the modeller open in mode 1
        bool asks;
        int answer;
        bool kept;
        const char* says;  // a part of the question
        bool brought = false;  // what is kept is a change to the quad brought from 3D
    };
    const Case cases[] = {
        {"nothing drawn", [&] { m_modeller->Close(); }, false, 0, false, ""},
        {"a quad drawn, closed with the close box: No", [&] { drawQuad(); m_modeller->Close(); }, true, win32::IDNO,
         true, "not yet sent"},
        {"a quad drawn, Exit cancelled: Yes", [&] { drawQuad(); exitWith(wxID_CANCEL); }, true, win32::IDYES, false,
         "not yet sent"},
        {"a quad drawn and sent by Exit", [&] { drawQuad(); exitWith(wxID_OK); }, false, 0, false, ""},
        // Sent once; a pick changes nothing the 3D world lacks.
        {"a quad sent, then picked", [&] {
             drawQuad();
             exitWith(wxID_OK);
             m_modeller->ShowModeller(true);
             pickCorner(false);
             m_modeller->Close();
         }, false, 0, false, ""},
        // Moved after it was sent, the quad holds a change the 3D world has
        // not got: the import asks before it drops it.
        {"a quad sent, then moved: No", [&] {
             drawQuad();
             exitWith(wxID_OK);
             m_modeller->ShowModeller(true);
             pickCorner(true);
             m_modeller->Close();
         }, true, win32::IDNO, true, "changed after they were sent"},
        {"a quad sent, then moved: Yes", [&] {
             drawQuad();
             exitWith(wxID_OK);
             m_modeller->ShowModeller(true);
             pickCorner(true);
             m_modeller->Close();
         }, true, win32::IDYES, false, "changed after they were sent"},
        // Deleted after it was sent: the 3D world keeps it, and the import
        // asks before it drops the deletion.
        {"a quad sent, then deleted: No", [&] {
             drawQuad();
             exitWith(wxID_OK);
             m_modeller->ShowModeller(true);
             deleteQuad();
             m_modeller->Close();
         }, true, win32::IDNO, true, "deleted in the 2D Modeller"},
        {"a quad sent, then deleted: Yes", [&] {
             drawQuad();
             exitWith(wxID_OK);
             m_modeller->ShowModeller(true);
             deleteQuad();
             m_modeller->Close();
         }, true, win32::IDYES, false, "deleted in the 2D Modeller"},
        // Brought from 3D and moved in 2D alone: the import asks before it
        // drops the move; moved with its 3D quad, nothing is lost.
        {"the 3D quad brought in, then moved in 2D: No", [&] { bringAndDrag(true); }, true, win32::IDNO, true,
         "changed after they were brought", true},
        {"the 3D quad brought in, then moved in 2D: Yes", [&] { bringAndDrag(true); }, true, win32::IDYES, false,
         "changed after they were brought", true},
        {"the 3D quad brought in, then moved with it", [&] { bringAndDrag(false); }, false, 0, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty 2D world of the document's engine, in mode 1.
        m_modeller->ShowModeller(false);
        MainGrid(ground)->GetPolygon(0)->SetSelected(0);
        ground->UpdateSelectionFlag();
        ASSERT_EQ(m_engine->ImportSelectedPolygonsFrom3D(m_doc->m_pEngine), 0);
        MainGrid(ground)->GetPolygon(0)->SetSelected(1);
        ground->UpdateSelectionFlag();
        m_modeller->m_nMode = 1;
        m_modeller->ShowModeller(true);
        c.before();
        ASSERT_FALSE(m_modeller->IsShown());
        MessageBoxScript boxes;
        if (c.asks) boxes.Answer(c.answer);
        m_doc->OnTools2DModeller();
        ASSERT_EQ(boxes.Boxes().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(boxes.Boxes()[0].caption, "2D Modeller");
            EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
            EXPECT_NE(boxes.Boxes()[0].text.find(c.says), std::string::npos) << boxes.Boxes()[0].text;
        }
        EXPECT_TRUE(m_modeller->IsShown());
        EXPECT_EQ(c.brought ? broughtChangeKept() : drawnKept(), c.kept);
        // Kept, the drawing shows in its own mode; replaced, the selected
        // quad came in.
        EXPECT_EQ(m_modeller->m_nMode, c.kept ? 1 : 3);
    }
}

TEST_F(CommandsTest, TheQuestionsForAShapeObjectAndAGridStandInFrontOfTheModellerAndTakeEnter) {
    m_modeller->ShowModeller(true);
    ASSERT_TRUE(PumpUntil([&] { return m_modeller->IsShownOnScreen(); }));
    Tools().OnButton(CDlg2DToolsPanel::IDC_QUAD);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDYES);
    boxes.Answer(win32::IDYES);
    ModalDriver driver;
    // Each name prompt: in front of the modeller, the name typed, Enter.
    wxUIActionSimulator sim;
    std::vector<wxWindow*> promptParents;
    for (const char* name : {"hull", "deck"}) {
        driver.RunInNextModal([&, name](wxDialog& shown) {
            promptParents.push_back(shown.GetParent());
            auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING));
            ASSERT_NE(field, nullptr);
            field->ChangeValue(name);
            sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(4, 4));
            shown.Raise();
            ASSERT_TRUE(PumpUntil([&] { return shown.IsActive(); }));
            field->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }));
            sim.Char(WXK_RETURN);
            EXPECT_TRUE(PumpUntil([&] { return !shown.IsModal(); })) << "Enter took no prompt";
        });
    }
    const wxPoint at = Pixel(1, 1);
    Click(at.x, at.y);
    EXPECT_EQ(driver.Pending(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("You have not got a current 2DShapeObject", 0), 0u);
    EXPECT_EQ(boxes.Boxes()[1].text.rfind("You have not got a current 2DPolygonsGrid", 0), 0u);
    for (const RecordedMessageBox& box : boxes.Boxes()) EXPECT_EQ(box.parent, m_modeller) << box.text;
    EXPECT_EQ(promptParents, (std::vector<wxWindow*>{m_modeller, m_modeller}));
    ASSERT_NE(m_world->m_currentShapeObject, nullptr);
    EXPECT_STREQ(m_world->m_currentShapeObject->GetName(), "hull");
    ASSERT_NE(m_world->m_currentPolygonsGrid, nullptr);
    EXPECT_STREQ(m_world->m_currentPolygonsGrid->GetName(), "deck");
    // The click that asked goes on to the first corner.
    EXPECT_EQ(m_world->m_currentPolygonsGrid->GetVertexNum(), 1);
}

TEST_F(CommandsTest, ExitWithoutAQuestionInOtherModesAnEmptyWorldOrOnCancel) {
    // An empty world in mode 1, and modes 2 and 3: no dialog (an unscripted
    // one fails the test), nothing written.
    const int before = ObjectCount();
    for (int mode : {1, 2, 3}) {
        if (mode == 2) AddPolygon(MakeGrid(), {V(0, 0), V(1, 0), V(1, 1)});
        m_modeller->m_nMode = mode;
        m_modeller->ShowModeller(true);
        m_modeller->OnFileExit();
        EXPECT_FALSE(m_modeller->IsShown()) << mode;
    }
    m_modeller->m_nMode = 1;
    m_modeller->ShowModeller(true);
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, wxID_CANCEL); });
    m_modeller->OnFileExit();
    EXPECT_FALSE(m_modeller->IsShown());
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(CommandsTest, BackgroundsFromFilesAskOnlyWhenBothSidesChange) {
    ASSERT_NE(m_world->m_backgroundTexturePack, nullptr);
    Tga("a.tga", 256, 256);
    Tga("wide.tga", 512, 256);
    Tga("small.tga", 128, 128);
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(1, 1), V(2, 1), V(2, 2)});
    MessageBoxScript boxes;

    InsertFromFile("a.tga");
    EXPECT_EQ(m_engine->m_backgroundWidth, 256);
    EXPECT_EQ(m_engine->m_backgroundHeight, 256);
    ASSERT_NE(Background(), nullptr);
    EXPECT_STREQ(Background()->GetName(), "a.tga");

    InsertFromFile("wide.tga");  // only the width differs: no question
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(m_engine->m_backgroundWidth, 512);
    EXPECT_EQ(m_world->m_backgroundTexturePack->GetTextureNum(), 1);

    boxes.Answer(win32::IDOK);
    InsertFromFile("small.tga");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Would you like to auto scale all vertexes, according to new size of texture");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Question");
    EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OKCANCEL);
    EXPECT_FLOAT_EQ(grid->m_vertices[1].x, 2.0f * 128.0f / 512.0f);
    EXPECT_FLOAT_EQ(grid->m_vertices[1].y, 1.0f * 128.0f / 256.0f);
    EXPECT_EQ(m_engine->m_backgroundWidth, 128);
    EXPECT_EQ(m_engine->m_backgroundHeight, 128);
}

// A file that is no usable image is named with the reason, as the Texture
// Manager's Insert names it, and the background and its size stay.
TEST_F(CommandsTest, AFileThatIsNoUsableImageIsNamedWithWhyAndKeepsTheBackground) {
    Tga("a.tga", 256, 128);
    InsertFromFile("a.tga");
    ASSERT_NE(Background(), nullptr);
    for (const SRefusedImage& refused : RefusedImages()) {
        SCOPED_TRACE(refused.name);
        ASSERT_TRUE(m_files.Write(refused.name, refused.bytes));
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        InsertFromFile(refused.name);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "Cannot insert \"" + m_files.File(refused.name) + "\": " + refused.reason + ".");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_EQ(boxes.Boxes()[0].type, win32::MB_OK | win32::MB_ICONERROR);
        EXPECT_EQ(boxes.Boxes()[0].parent, m_modeller);
        EXPECT_STREQ(Background()->GetName(), "a.tga");
        EXPECT_EQ(m_world->m_backgroundTexturePack->GetTextureNum(), 1);
        EXPECT_EQ(m_engine->m_backgroundWidth, 256);
        EXPECT_EQ(m_engine->m_backgroundHeight, 128);
    }
}

TEST_F(CommandsTest, TheScaleQuestionCancelledKeepsTheVertices) {
    Tga("a.tga", 256, 256);
    Tga("small.tga", 128, 64);
    C2DPolygonsGrid* grid = MakeGrid();
    AddPolygon(grid, {V(1, 1), V(2, 1), V(2, 2)});
    InsertFromFile("a.tga");
    MessageBoxScript boxes;
    boxes.Answer(win32::IDCANCEL);
    InsertFromFile("small.tga");
    EXPECT_FLOAT_EQ(grid->m_vertices[1].x, 2.0f);
    EXPECT_EQ(m_engine->m_backgroundWidth, 128);
    EXPECT_EQ(m_engine->m_backgroundHeight, 64);
}

TEST_F(CommandsTest, TheTextureManagersCurrentTextureBecomesTheBackground) {
    CWorld* world3D = m_doc->m_pEngine->world;
    CTexturePack* pack = world3D->CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    CTexture* rock = AddRaw(*pack, "rock.tga", 32, 16, 32);
    CDlgTextureManager& manager = *m_frame->m_pTextureManager;
    manager.SetDocument(m_doc);
    manager.SelectTexture(rock);
    ASSERT_EQ(manager.GetSelTexxture(), rock);
    m_modeller->OnUvBackgroundGetcurrentfromtexturemanager();
    ASSERT_NE(Background(), nullptr);
    EXPECT_EQ(Background()->m_width, 32u);
    EXPECT_EQ(m_engine->m_backgroundWidth, 32);
    EXPECT_EQ(m_engine->m_backgroundHeight, 16);

    // Without a current texture nothing changes.
    manager.SelectTexture(nullptr);
    m_modeller->OnUvBackgroundGetcurrentfromtexturemanager();
    EXPECT_NE(Background(), nullptr);
    EXPECT_EQ(m_engine->m_backgroundWidth, 32);
}

TEST_F(CommandsTest, ApplyCurTextureWithoutACurrentTextureShowsItsBox) {
    AddPolygon(MakeGrid(), {V(0, 0), V(1, 0), V(1, 1)})->m_selected = 1;
    m_frame->m_pTextureManager->SetDocument(m_doc);
    m_frame->m_pTextureManager->SelectTexture(nullptr);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    m_modeller->OnSubmenu1Applycurtexture();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
}

TEST_F(CommandsTest, GridOptionsWriteCameraSixWithItsRotation) {
    m_camera->gridStep = 10.0f;
    m_camera->subgridStep = 2.0f;
    m_camera->SetRotationAngle(30.7f);
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* dialog = dynamic_cast<CDlgGridOptions*>(&shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->m_fAngle, 30.0f);  // truncated to whole degrees
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP))->SetValue("5");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_SUBGRID_STEP))->SetValue("1");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_ANGLE))->SetValue("90");
        PressButton(shown, wxID_OK);
    });
    m_modeller->OnOptionsGrid();
    EXPECT_FLOAT_EQ(m_camera->gridStep, 5.0f);
    EXPECT_FLOAT_EQ(m_camera->subgridStep, 1.0f);
    EXPECT_FLOAT_EQ(m_camera->GetRotationAngle(), 90.0f);
    EXPECT_NEAR(m_camera->rotationCos, 0.0f, 1e-6f);
    EXPECT_NEAR(m_camera->rotationSin, 1.0f, 1e-6f);

    driver.RunInNextModal([&](wxDialog& shown) { PressButton(shown, wxID_CANCEL); });
    m_modeller->OnOptionsGrid();
    EXPECT_FLOAT_EQ(m_camera->gridStep, 5.0f);
}

TEST_F(CommandsTest, TheExpressionPromptKeepsOrReplacesTheText) {
    EXPECT_EQ(m_modeller->m_strMountainExpression, "1*r + 1.5*g + 2*b");
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* prompt = dynamic_cast<CDlgString*>(&shown);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->m_strPrompt, "(r-Red, g-Green and b-Blue)");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->SetValue("2*g");
        PressButton(shown, wxID_CANCEL);
    });
    m_modeller->OnUvMountainExpression();
    EXPECT_EQ(m_modeller->m_strMountainExpression, "1*r + 1.5*g + 2*b");
    driver.RunInNextModal([&](wxDialog& shown) {
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->GetValue(),
                  "1*r + 1.5*g + 2*b");
        dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->SetValue("2*g");
        PressButton(shown, wxID_OK);
    });
    m_modeller->OnUvMountainExpression();
    EXPECT_EQ(m_modeller->m_strMountainExpression, "2*g");
}

TEST_F(CommandsTest, GridOptionsFieldsAndTrackbarsFollowTheirRules) {
    CDlgGridOptions dialog(m_modeller);
    dialog.m_fGridStep = 3.0f;
    dialog.m_fSubgridStep = 1.0f;
    dialog.m_fAngle = 90.0f;
    ModalDriver driver;
    driver.RunInNextModal([&](wxDialog& shown) {
        auto* field = dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP));
        struct Case {
            const char* typed;
            const char* shown;
            float value;
        };
        for (const Case& c : {Case{"2.5", "3.00", 3.0f}, Case{"12", "10.00", 10.0f}, Case{"-4", "0.00", 0.0f},
                              Case{"abc", "0.00", 0.0f}, Case{"7", "7.00", 7.0f}}) {
            field->SetValue(c.typed);
            dialog.OnFieldKillFocus(CDlgGridOptions::IDC_GRID_STEP);
            EXPECT_EQ(field->GetValue(), c.shown) << c.typed;
            EXPECT_FLOAT_EQ(dialog.m_fGridStep, c.value) << c.typed;
        }
        auto* slider = dynamic_cast<wxSlider*>(shown.FindWindow(CDlgGridOptions::IDC_GRID_STEP_SLIDER));
        EXPECT_EQ(slider->GetValue(), 70);
        EXPECT_EQ(dynamic_cast<wxSlider*>(shown.FindWindow(CDlgGridOptions::IDC_ANGLE_SLIDER))->GetValue(), 50);
        slider->SetValue(100);
        dialog.OnSliderScroll();
        EXPECT_NEAR(dialog.m_fGridStep, 10.0f, 1e-4f);
        EXPECT_NEAR(dialog.m_fAngle, 90.0f, 1e-3f);  // angle 90 -> position 50 -> 90
        PressButton(shown, wxID_CANCEL);
    });
    dialog.DoModal();
}

}  // namespace

// Each shape is sent once and a drawing stays with its document: a
// rectangle sent by File > Exit is not sent again by a later Exit, though
// another document was made and closed meanwhile with the modeller open;
// that document's drawing goes with it and comes back in no other modeller.
TEST_F(CommandsTest, AShapeIsSentOnceAndADrawingStaysWithItsDocument) {
    const CWJEditDoc* first = m_doc;
    auto tools2DModeller = [&] {
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_TOOLS_2D_MODELLER));
        PumpPending();
        ASSERT_TRUE(PumpUntil([&] { return m_modeller->IsShown(); }));
    };
    // The rectangle tool dragged in the drawing area; a world without a
    // current shape object asks for one and a grid, answered Yes and named.
    auto drawRectangle = [&](C2DWorld* world, const char* name) {
        if (!Tools().IsPressed(CDlg2DToolsPanel::IDC_RECTANGLE)) Tools().OnButton(CDlg2DToolsPanel::IDC_RECTANGLE);
        MessageBoxScript boxes;
        ModalDriver names;
        if (world->m_currentShapeObject == nullptr) {
            boxes.Answer(win32::IDYES);
            boxes.Answer(win32::IDYES);
            for (int prompt = 0; prompt < 2; ++prompt) {
                names.RunInNextModal([name](wxDialog& shown) {
                    dynamic_cast<wxTextCtrl*>(shown.FindWindow(CDlgString::IDC_STRING))->ChangeValue(name);
                    PressButton(shown, wxID_OK);
                });
            }
        }
        const int before = world->Count2DPolygons();
        Press(40, 40);
        Move(90, 70);
        Release(90, 70);
        ASSERT_EQ(world->Count2DPolygons(), before + 1);
        EXPECT_EQ(names.Pending(), 0u);
    };
    // File > Exit, the projection asked for (and answered Ok) or not.
    auto fileExit = [&](bool asked) {
        ModalDriver projection;
        if (asked) projection.RunInNextModal([](wxDialog& shown) { PressButton(shown, wxID_OK); });
        wxCommandEvent command(wxEVT_MENU, CDlg2DModeller::ID_FILE_EXIT);
        m_modeller->ProcessWindowEvent(command);
        EXPECT_FALSE(m_modeller->IsShown());
    };
    auto newDocument = [&] {
        auto* made = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        EXPECT_NE(made, nullptr);
        m_frame->SetActiveDocument(made);
        return made;
    };

    // The first world: a rectangle drawn and sent.
    tools2DModeller();
    drawRectangle(m_world, "drawn");
    const int before = ObjectCount();
    fileExit(true);
    ASSERT_EQ(ObjectCount(), before + 1);

    // Another document, its own modeller (empty, no question), a rectangle
    // drawn there; the document closed with the modeller open.
    MessageBoxScript noBoxes;
    CWJEditDoc* second = newDocument();
    tools2DModeller();
    EXPECT_TRUE(noBoxes.Boxes().empty());
    EXPECT_EQ(second->m_p2DMEngine->m_2DWorld->Count2DPolygons(), 0);
    drawRectangle(second->m_p2DMEngine->m_2DWorld, "other");
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_CLOSE));
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().size() == 1u; }));
    // The application's idle pass hands the remaining document out.
    m_frame->SetActiveDocument(m_doc);
    ASSERT_EQ(m_modeller->GetDocument(), first);
    // The open modeller names the first world's shapes, none of the closed one.
    EXPECT_EQ(Bar().GetShapeObjectCombo()->GetValue(), "drawn");

    // The modeller again in the first world, File > Exit, nothing drawn:
    // nothing is left to send, and nothing is sent twice.
    tools2DModeller();
    EXPECT_EQ(m_world->Count2DPolygons(), 1) << "the first world's own drawing";
    fileExit(false);
    EXPECT_EQ(ObjectCount(), before + 1);
    EXPECT_FALSE(m_engine->HasUnsentShapes());

    // A third document's modeller starts empty.
    CWJEditDoc* third = newDocument();
    tools2DModeller();
    EXPECT_EQ(third->m_p2DMEngine->m_2DWorld->Count2DPolygons(), 0);
    EXPECT_TRUE(noBoxes.Boxes().empty());
}
