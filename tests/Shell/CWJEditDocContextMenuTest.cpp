// The views' right-click menus on the real main frame with the fake driver:
// the popups seen through the document's hook before they would show, their
// items' states from the selection, and their commands posted as the popup
// routes them, with dialogs and boxes scripted.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgObjectProperties.h"
#include "WJEdit2/Dialogs/CDlgSelectObjectByName.h"
#include "WJEdit2/Panels/CDlgLine.h"
#include "WJEdit2/Panels/CDlgMountain.h"
#include "WJEdit2/Panels/CDlgRoad.h"
#include "WJEdit2/Panels/CDlgTunnel.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Panels/CDlgSceneCamera.h"
#include "WJEdit2/Shell/CDlgCommonToolBar.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelPage.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/World/CRoadCut.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/ToolPanelPresses.h"
#include "tests/Shell/WorldCommandsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

class ContextMenuTest : public WorldCommandsFixture {
protected:
    void SetUp() override {
        WorldCommandsFixture::SetUp();
        if (HasFatalFailure()) return;
        m_a = AddGridObject(*m_world, FlatQuads(2, 1));
        m_b = AddGridObject(*m_world, FlatQuads(2, 1, 5.f, 0.f));
        ASSERT_NE(m_a, nullptr);
        ASSERT_NE(m_b, nullptr);
        m_a->SetName("Alpha");
        m_b->SetName("Beta");
        m_a->SetClassName("Rock");
        m_b->SetClassName("Tree");
        m_a->m_blockNumber = 2;
        m_b->m_blockNumber = 2;
        CWJEditDoc::SetContextMenuHook([this](wxMenu& popup, wxWindow* window, const wxPoint& point) {
            // The update pass the toolkit runs while it tracks a popup.
            popup.UpdateUI(window->GetEventHandler());
            m_shown = &popup;
            m_window = window;
            m_point = point;
        });
    }
    void TearDown() override {
        CWJEditDoc::SetContextMenuHook(nullptr);
        WorldCommandsFixture::TearDown();
    }
    // A right click in the single view at (x, y) as the toolkit delivers it:
    // the press (the perspective view's menu), then the release (the
    // orthographic views').
    void RightPress(int x, int y) {
        for (const wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
            wxMouseEvent event(type);
            event.m_x = x;
            event.m_y = y;
            event.m_rightDown = type == wxEVT_RIGHT_DOWN;
            event.SetEventObject(m_view->GetCanvas());
            m_view->GetCanvas()->ProcessWindowEvent(event);
        }
    }
    // The popup's item chosen: the command as the popup routes it.
    void Choose(wxMenu& popup, int id) {
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetEventObject(&popup);
        popup.ProcessEvent(chosen);
        PumpPending();
    }
    bool ItemEnabled(wxMenu* popup, int id) {
        wxMenuItem* item = popup->FindItem(id);
        EXPECT_NE(item, nullptr) << id;
        return item != nullptr && item->IsEnabled();
    }
    // The next file dialog answered with the typed name.
    void ChooseFile(const std::string& typed) {
        m_driver.RunInNextModal([typed](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(typed);
            Press(shown, wxID_OK);
        });
    }

    CWJObject* m_a = nullptr;
    CWJObject* m_b = nullptr;
    wxMenu* m_shown = nullptr;
    wxWindow* m_window = nullptr;
    wxPoint m_point;
    TempDir m_files;
};

}  // namespace

TEST_F(ContextMenuTest, GuardedItemsFollowTheSelectionCountsInBothPopups) {
    CLine* line = AddWorldLine(*m_world, {WorldPoint(0, 0, 0), WorldPoint(1, 0, 0)});
    CLight* light = m_world->CreateNewLight();
    CMarker* marker = m_world->CreateNewMarker();
    CSceneCamera* camera = m_world->CreateNewSceneCamera();
    ASSERT_TRUE(line && light && marker && camera);
    struct Case {
        int lines, objects, lights, markers, cameras;
        bool autoDialog, properties3D, texturing, delete3D, flags, properties2D, delete2D;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, false, false, false, false, false, false},
        {1, 0, 0, 0, 0, true, false, false, true, false, false, true},
        {0, 1, 0, 0, 0, true, true, true, true, true, true, true},
        {1, 1, 0, 0, 0, false, true, true, true, true, true, true},
        {0, 2, 0, 0, 0, false, false, true, true, false, false, true},
        {0, 0, 1, 0, 0, false, true, false, true, false, true, true},
        {0, 0, 0, 1, 0, false, true, false, true, false, true, true},
        {0, 0, 0, 0, 1, false, true, false, true, false, true, true},
        {0, 1, 1, 0, 0, true, false, true, true, true, false, true},
        {0, 0, 0, 1, 1, false, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << c.objects << c.lights << c.markers << c.cameras);
        SelectObjects({});
        line->SelectAllPoints(static_cast<std::uint8_t>(c.lines));
        if (c.objects >= 1) m_a->m_selectedOwn = 1;
        if (c.objects >= 2) m_b->m_selectedOwn = 1;
        m_world->UpdateSelectionFlags();
        light->m_selected = static_cast<std::uint8_t>(c.lights);
        marker->m_selected = static_cast<std::uint8_t>(c.markers);
        camera->m_selected = static_cast<std::uint8_t>(c.cameras);
        m_doc->EnableContextItems();
        wxMenu* menu3D = m_doc->m_pContextMenu3D;
        wxMenu* menu2D = m_doc->m_pContextMenu2D;
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_AUTO_DIALOG), c.autoDialog);
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_PROPERTIES), c.properties3D);
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_TEXTURING), c.texturing);
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_DELETE), c.delete3D);
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_EXPORT_FLAGS_JVS), c.flags);
        EXPECT_EQ(ItemEnabled(menu3D, ID_CONTEXT_IMPORT_FLAGS_JVS), c.flags);
        EXPECT_EQ(ItemEnabled(menu2D, ID_CONTEXT_2D_PROPERTIES), c.properties2D);
        EXPECT_EQ(ItemEnabled(menu2D, ID_CONTEXT_2D_DELETE), c.delete2D);
        // Unguarded items stay enabled whatever is selected.
        for (int id : {ID_CONTEXT_INSERT_FROM_FILE, ID_CONTEXT_EXPORT_MARKERS, ID_CONTEXT_IMPORT_MATERIALS,
                       ID_CONTEXT_SELECT_EQUAL_NAME, ID_CONTEXT_ADD_CHECK_POINTS})
            EXPECT_TRUE(ItemEnabled(menu3D, id)) << id;
        EXPECT_TRUE(ItemEnabled(menu2D, ID_CONTEXT_NORMALIZE_AT_MAIN_CURSOR));
    }
}

TEST_F(ContextMenuTest, ARightPressShowsThePopupOfThePanesCameraKindAtThePress) {
    // The pane under the press decides, not the active one (none before the
    // first left press, or another pane).
    CCamera* shown = m_doc->GetCamera(m_view->m_nViewNumber);
    ASSERT_NE(shown, nullptr);
    const int kind = shown->GetViewType();
    m_doc->m_nActiveViewport = -1;
    shown->SetViewType(CCamera::kTop);
    RightPress(30, 40);
    ASSERT_EQ(m_shown, m_doc->m_pContextMenu2D);

    // A top camera: the 2D popup, where a lone scene camera is deleted and
    // opened as in the 3D one.
    CSceneCamera* camera = m_world->CreateNewSceneCamera();
    ASSERT_NE(camera, nullptr);
    camera->m_selected = 1;
    m_doc->m_nActiveViewport = 4;
    ASSERT_EQ(m_doc->GetCamera(4)->GetViewType(), CCamera::kPerspective);
    RightPress(30, 40);
    ASSERT_EQ(m_shown, m_doc->m_pContextMenu2D);
    EXPECT_EQ(m_window, m_view->GetCanvas());
    EXPECT_EQ(m_point, m_view->GetCanvas()->ClientToScreen(wxPoint(30, 40)));
    EXPECT_TRUE(ItemEnabled(m_shown, ID_CONTEXT_2D_PROPERTIES));
    EXPECT_TRUE(ItemEnabled(m_shown, ID_CONTEXT_2D_DELETE));

    // One object and one light grey Properties in both popups (the update
    // pass while the popup shows leaves the states).
    camera->m_selected = 0;
    SelectObjects({m_a});
    ASSERT_NE(m_world->CreateNewLight(), nullptr);
    m_world->GetLight(0)->m_selected = 1;
    RightPress(5, 5);
    ASSERT_EQ(m_shown, m_doc->m_pContextMenu2D);
    EXPECT_FALSE(ItemEnabled(m_shown, ID_CONTEXT_2D_PROPERTIES));
    shown->SetViewType(CCamera::kPerspective);
    m_doc->m_nActiveViewport = 1;
    m_shown = nullptr;
    RightPress(5, 5);
    ASSERT_EQ(m_shown, m_doc->m_pContextMenu3D);
    EXPECT_FALSE(ItemEnabled(m_shown, ID_CONTEXT_PROPERTIES));
    shown->SetViewType(kind);

    // Without a world nothing shows.
    m_shown = nullptr;
    m_doc->m_pEngine->world = nullptr;
    RightPress(5, 5);
    m_doc->m_pEngine->world = m_world;
    EXPECT_EQ(m_shown, nullptr);
}

TEST_F(ContextMenuTest, DeleteAsksAndDeletesOnlyOnYes) {
    SelectObjects({m_a});
    m_doc->m_nActiveViewport = 5;
    RightPress(5, 5);
    ASSERT_EQ(m_shown, m_doc->m_pContextMenu3D);
    m_boxes.Answer(win32::IDNO);
    Choose(*m_shown, ID_CONTEXT_DELETE);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Would you like to delete selected elements");
    EXPECT_EQ(m_world->GetWJObjectNum(), 2);
    EXPECT_FALSE(m_doc->IsModified());
    // The 2D popup's item does the same.
    m_boxes.Answer(win32::IDYES);
    Choose(*m_doc->m_pContextMenu2D, ID_CONTEXT_2D_DELETE);
    EXPECT_EQ(m_world->GetWJObjectNum(), 1);
    EXPECT_EQ(m_world->GetWJObject(0), m_b);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ContextMenuTest, PropertiesOpensTheWindowOfTheFirstKindWithOneSelected) {
    CLight* light = m_world->CreateNewLight();
    CMarker* marker = m_world->CreateNewMarker();
    CSceneCamera* camera = m_world->CreateNewSceneCamera();
    ASSERT_TRUE(light && marker && camera);
    // Object before light before marker before scene camera.
    struct Case {
        bool object, light, marker, camera;
        const char* title;  // null: the scene camera window
    };
    const Case cases[] = {
        {true, true, true, true, "Object Properties"},
        {false, true, true, true, "Light Properties"},
        {false, false, true, true, "Marker Properties"},
        {false, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title != nullptr ? c.title : "scene camera");
        SelectObjects({});
        if (c.object) SelectObjects({m_a});
        light->m_selected = c.light;
        marker->m_selected = c.marker;
        camera->m_selected = c.camera;
        std::string seen;
        if (c.title != nullptr) {
            m_driver.RunInNextModal([&seen](wxDialog& shown) {
                seen = shown.GetTitle().utf8_string();
                shown.EndModal(wxID_CANCEL);
            });
        }
        Command(ID_CONTEXT_PROPERTIES);
        EXPECT_EQ(m_driver.Pending(), 0u);
        if (c.title != nullptr) {
            EXPECT_EQ(seen, c.title);
        } else {
            EXPECT_EQ(m_frame->m_pSceneCameraWnd->GetSceneCamera(), camera);
            EXPECT_EQ(m_frame->m_pSceneCameraWnd->GetDocument(), m_doc);
            EXPECT_TRUE(m_frame->m_pSceneCameraWnd->IsShown());
        }
        // The object keeps its own selected flag; the dialogs closed with
        // Cancel changed nothing.
        EXPECT_EQ(m_a->m_selectedOwn, c.object ? 1 : 0);
        EXPECT_FALSE(m_doc->IsModified());
    }
    m_frame->m_pSceneCameraWnd->Hide();
}

TEST_F(ContextMenuTest, FilesRoundTripByFullPathAndANameWithoutExtensionGetsIt) {
    CMarker* marker = m_world->CreateNewMarker();
    ASSERT_NE(marker, nullptr);
    marker->SetPosition(WorldPoint(1, 2, 3));
    SelectObjects({m_a});
    struct Case {
        int exportId, importId;
        const char* extension;
        const char* folderOption;
    };
    const Case cases[] = {
        {ID_CONTEXT_EXPORT_MARKERS, ID_CONTEXT_IMPORT_MARKERS, ".mss", "LastMarkerSetFile"},
        {ID_CONTEXT_EXPORT_CAR_OBJECT_FLAGS, ID_CONTEXT_IMPORT_CAR_OBJECT_FLAGS, ".oms", "LastMarkerSetFile"},
        {ID_CONTEXT_EXPORT_MATERIALS, ID_CONTEXT_IMPORT_MATERIALS, ".mtl", "LastMarkerSetFile"},
        {ID_CONTEXT_EXPORT_FLAGS_JVS, ID_CONTEXT_IMPORT_FLAGS_JVS, ".fgs", "LastJointVertexSetFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string typed = m_files.File(std::string("set") + (c.extension + 1));
        ChooseFile(typed);
        Command(c.exportId);
        const std::string written = typed + c.extension;
        ASSERT_TRUE(std::filesystem::exists(written));
        EXPECT_FALSE(std::filesystem::exists(typed));
        EXPECT_EQ(Stored(c.folderOption), m_files.Path());
        EXPECT_FALSE(m_doc->IsModified());
        ChooseFile(written);
        Command(c.importId);
        EXPECT_TRUE(m_doc->IsModified());
        m_doc->Modify(false);
    }
    // The imports added the files' markers as they were written.
    ASSERT_NE(m_world->GetMarkerList(), nullptr);
    EXPECT_GE(m_world->GetMarkerList()->CalcMarkerNum(), 2);
    EXPECT_EQ(m_world->GetMarkerList()->FindLast()->m_position.y, 2.0f);

    // The flags commands need exactly one object: no dialog with two.
    SelectObjects({m_a, m_b});
    Command(ID_CONTEXT_EXPORT_FLAGS_JVS);
    EXPECT_EQ(m_driver.Pending(), 0u);
}

// A file an import refuses (here cut short) is told, naming the file, as
// File > Import tells; the world and the modified flag stay as they were.
TEST_F(ContextMenuTest, ARefusedImportIsToldAndChangesNothing) {
    CMarker* marker = m_world->CreateNewMarker();
    ASSERT_NE(marker, nullptr);
    marker->SetPosition(WorldPoint(4, 5, 6));
    SelectObjects({m_a});
    const struct {
        int exportId, importId;
        const char* extension;
    } cases[] = {
        {ID_CONTEXT_EXPORT_MARKERS, ID_CONTEXT_IMPORT_MARKERS, ".mss"},
        {ID_CONTEXT_EXPORT_CAR_OBJECT_FLAGS, ID_CONTEXT_IMPORT_CAR_OBJECT_FLAGS, ".oms"},
        {ID_CONTEXT_EXPORT_MATERIALS, ID_CONTEXT_IMPORT_MATERIALS, ".mtl"},
        {ID_CONTEXT_EXPORT_FLAGS_JVS, ID_CONTEXT_IMPORT_FLAGS_JVS, ".fgs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string whole = m_files.File(std::string("whole") + c.extension);
        ChooseFile(whole);
        Command(c.exportId);
        const std::string bytes = TempDir::Read(whole);
        ASSERT_GT(bytes.size(), 8u);
        const std::string cut = m_files.File(std::string("cut") + c.extension);
        ASSERT_TRUE(m_files.Write(std::string("cut") + c.extension, bytes.substr(0, bytes.size() - 3)));
        marker->SetPosition(WorldPoint(7, 8, 9));
        m_doc->Modify(false);
        m_boxes.Clear();
        m_boxes.Answer(win32::IDOK);
        LogCapture log;
        ChooseFile(cut);
        Command(c.importId);
        EXPECT_FALSE(log.Lines().empty());
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, "Cannot open \"" + cut + "\".\nThe reason is in wjedit2.log.");
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(m_world->GetMarkerList(), marker);
        EXPECT_EQ(marker->CalcMarkerNum(), 1);
        EXPECT_EQ(marker->m_position.x, 7.0f);
    }
}

TEST_F(ContextMenuTest, InsertFromFilePlacesTheFilesObjectsAtTheSmallCursor) {
    const std::string path = m_files.File("one.wjo");
    {
        CWorld source;
        ASSERT_NE(AddGridObject(source, FlatQuads(1, 1)), nullptr);
        ASSERT_TRUE(source.SaveWJOFile(path.c_str()));
    }
    m_doc->m_pEngine->pickedWorldPoint = WorldPoint(10, 0, 20);
    ChooseFile(path);
    Command(ID_CONTEXT_INSERT_FROM_FILE);
    ASSERT_EQ(m_world->GetWJObjectNum(), 3);
    const CWJObject* inserted = m_world->GetWJObject(2);
    const CSpaceVertex* corner = MainGrid(inserted)->GetVertex(0);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->x, 10.0f, 1e-4);
    EXPECT_NEAR(corner->z, 20.0f, 1e-4);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Stored("LastInsertedFile"), m_files.Path());
}

TEST_F(ContextMenuTest, TheOthersSelectionSelectsLikeTheOneSelectedObject) {
    CWJObject* c = AddGridObject(*m_world, FlatQuads(1, 1, 9.f, 0.f));
    ASSERT_NE(c, nullptr);
    c->SetName("alpha");
    c->SetClassName("Tree");
    c->m_blockNumber = 7;
    struct Case {
        int id;
        bool selectsA, selectsB, selectsC;
    };
    // m_a "Alpha" "Rock" block 2, m_b "Beta" "Tree" 2, c "alpha" "Tree" 7.
    const Case fromB[] = {
        {ID_CONTEXT_SELECT_EQUAL_NAME, false, true, false},
        {ID_CONTEXT_SELECT_EQUAL_CLASS, false, true, true},
        {ID_CONTEXT_SELECT_EQUAL_BLOCK, true, true, false},
    };
    for (const Case& k : fromB) {
        SCOPED_TRACE(k.id);
        SelectObjects({m_b});
        Command(k.id);
        EXPECT_EQ(m_a->m_selectedOwn != 0, k.selectsA);
        EXPECT_EQ(m_b->m_selectedOwn != 0, k.selectsB);
        EXPECT_EQ(c->m_selectedOwn != 0, k.selectsC);
    }
    SelectObjects({m_a});
    Command(ID_CONTEXT_SELECT_EQUAL_NAME);
    EXPECT_TRUE(c->m_selectedOwn != 0);
    // Two selected: nothing changes and nothing is shown.
    SelectObjects({m_a, m_b});
    for (int id : {ID_CONTEXT_SELECT_EQUAL_NAME, ID_CONTEXT_SELECT_EQUAL_CLASS, ID_CONTEXT_SELECT_EQUAL_BLOCK}) {
        Command(id);
        EXPECT_FALSE(c->m_selectedOwn != 0);
    }
    // The texture selections need one object, else the message.
    m_boxes.Answer(win32::IDOK);
    Command(ID_CONTEXT_SELECT_OBJECTS_WITH_TEXTURE);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "One object must be selected only");
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ContextMenuTest, AddCheckPointsAndNormalizeUseTheCursors) {
    m_doc->m_nCurrentRace = 3;
    m_doc->m_pEngine->pickedWorldPoint = WorldPoint(4, 5, 6);
    Command(ID_CONTEXT_ADD_CHECK_POINTS);
    CMarker* point = m_world->GetMarkerList();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->m_raceNumber, 3);
    EXPECT_EQ(point->m_position.x, 4.0f);
    EXPECT_EQ(point->m_position.z, 6.0f);
    EXPECT_TRUE(m_doc->IsModified());

    // The top camera pans so that the main cursor lies at the view's centre.
    m_doc->m_nActiveViewport = 1;
    CCamera* top = m_doc->GetCamera(1);
    top->SetViewportWidth(200);
    top->SetViewportHeight(100);
    // The view's mappings, as the view's sizing builds them.
    top->SetScreenOffset(0, 0);
    m_doc->m_pEngine->mainCursor = WorldPoint(30, 0, -40);
    float x = 0;
    float y = 0;
    top->WorldToScreen(&m_doc->m_pEngine->mainCursor, &x, &y);
    ASSERT_FALSE(std::fabs(x - 100.0f) < 1.0f && std::fabs(y - 50.0f) < 1.0f);
    Command(ID_CONTEXT_NORMALIZE_AT_MAIN_CURSOR);
    top->WorldToScreen(&m_doc->m_pEngine->mainCursor, &x, &y);
    EXPECT_NEAR(x, 100.0f, 0.5f);
    EXPECT_NEAR(y, 50.0f, 0.5f);
}

TEST_F(ContextMenuTest, PropertiesInPolygonModeGivesTheDialogTheFirstSelectedPolygon) {
    m_world->UnselectAll();
    CPolygon* polygon = MainGrid(m_a)->GetPolygon(1);
    polygon->m_selected = 1;
    m_world->UpdateSelectionFlags();
    ASSERT_EQ(m_world->GetSelectedWJObjectNum(), 1);
    // The Tools Panel's pages, as the first idle pass makes them.
    m_frame->GetToolsPanelTab()->CreatePages(m_doc);
    m_frame->SetActiveDocument(m_doc);
    CDlgCommonToolBar* common = m_frame->GetToolsPanelTab()->GetCommonPage();
    ASSERT_NE(common, nullptr);
    for (bool polygonMode : {false, true}) {
        SCOPED_TRACE(polygonMode);
        if (common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode) != polygonMode)
            common->PressButton(CDlgCommonToolBar::kPolygonMode);
        ASSERT_EQ(common->IsButtonPressed(CDlgCommonToolBar::kPolygonMode), polygonMode);
        const CPolygon* given = nullptr;
        const CPolygonsGrid* grid = nullptr;
        const CWJObject* object = nullptr;
        m_driver.RunInNextModal([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<CDlgObjectProperties&>(shown);
            given = dialog.GetPolygon();
            grid = dialog.GetPolygonsGrid();
            object = dialog.m_pObject;
            shown.EndModal(wxID_CANCEL);
        });
        Command(ID_CONTEXT_PROPERTIES);
        EXPECT_EQ(m_driver.Pending(), 0u);
        EXPECT_EQ(object, m_a);
        EXPECT_EQ(given, polygonMode ? polygon : nullptr);
        EXPECT_EQ(grid, polygonMode ? MainGrid(m_a) : nullptr);
    }
}

namespace {

// A new world's ground and what the builders make on it, seen through the
// single (perspective) view: clicks and held moves as the canvas gets them,
// the builders' panels pressed, the made object deleted with the view's
// right-click menu, then saved and opened again.
class BuiltGroundTest : public ContextMenuTest {
protected:
    // The contours the builders draw over the views, and the meshes of
    // what they make renewed while it is drawn.
    BuiltGroundTest() {
        m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D).Expect(&DriverTable::UpdateMeshVIB);
    }
    void SetUp() override {
        ContextMenuTest::SetUp();
        if (HasFatalFailure()) return;
        // The Tools Panel's pages, as the first idle pass makes them.
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_frame->SetActiveDocument(m_doc);
    }
    CWorld& World() const { return *m_doc->m_pEngine->world; }
    CWJObject* Ground() const { return World().GetWJObject(0); }
    // World > New Big World with the dialog's sizes, named as given in the
    // location; a click into the view's corner makes it the active view.
    void NewBigWorld(const std::string& name) {
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(name);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                ->ChangeValue(m_location.Path());
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        ASSERT_EQ(m_driver.Pending(), 0u);
        ASSERT_NE(Ground(), nullptr);
        const CPolygonsGrid* grid = MainGrid(Ground());
        ASSERT_NE(grid, nullptr);
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            minX = std::min(minX, grid->GetVertex(i)->x), maxX = std::max(maxX, grid->GetVertex(i)->x);
            minZ = std::min(minZ, grid->GetVertex(i)->z), maxZ = std::max(maxZ, grid->GetVertex(i)->z);
        }
        m_cx = 0.5f * (minX + maxX);
        m_cz = 0.5f * (minZ + maxZ);
        m_span = maxX - minX;
        Click(wxPoint(2, 2));
        ASSERT_EQ(m_doc->m_nActiveViewport, m_view->m_nViewNumber);
    }
    // The view's pixel of a world point.
    wxPoint Pixel(float x, float y, float z) const {
        CSpaceVertex p;
        p.Set(x, y, z);
        float sx = 0.0f, sy = 0.0f;
        m_doc->GetCamera(m_view->m_nViewNumber)->WorldToScreen(&p, &sx, &sy);
        return wxPoint(static_cast<int>(sx + 0.5f), static_cast<int>(sy + 0.5f));
    }
    void Mouse(wxEventType type, wxPoint at, bool held) {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = held;
        event.SetEventObject(m_view->GetCanvas());
        m_view->GetCanvas()->ProcessWindowEvent(event);
    }
    void Click(wxPoint at) {
        Mouse(wxEVT_MOTION, at, false);
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_LEFT_UP, at, false);
        PumpPending();
    }
    // A click with the Common page's "select object" pressed: what is under
    // the cursor becomes the selection. The user looks at the view first:
    // it draws a frame with the objects' visibility found afresh (the engine
    // refreshes it every fifth frame of the program).
    void SelectAt(wxPoint at) {
        LookAtTheView();
        PageButton(0, 1001);
        Click(at);
        PageButton(0, 1001);
    }
    // A frame of the view drawn, as the user sees it.
    void LookAtTheView() {
        CEngine::dispatchCounter = 0;
        CEngine::levelOfDetailCalls = 0;
        m_fake.ClearCalls();
        m_doc->InvalidateAllViews();
        PumpUntil([&] { return !m_fake.CallsOf(&DriverTable::Present).empty(); });
    }
    void PageButton(int page, int control) { PressPageButton(*m_frame, page, control); }
    CToolPanel* Panel(int tool) const { return ToolPanelOf(*m_frame, tool); }
    // The ground's polygons its grid shows (not hidden).
    int GroundShown() const {
        const CPolygonsGrid* grid = Ground() != nullptr ? MainGrid(Ground()) : nullptr;
        int shown = 0;
        for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) shown += grid->GetPolygon(i)->m_closed == 0;
        return shown;
    }
    static int PolygonsOf(const CWJObject* object) {
        int n = 0;
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p)
            if (const CPolygonsGrid* grid = object->GetPatch(p)->GetPolygonsGrid()) n += grid->GetPolygonNum();
        return n;
    }
    double GroundShownArea() const {
        return ShownAreaFromAbove(Ground() != nullptr ? MainGrid(Ground()) : nullptr);
    }
    // The whole ground, its grid all shown, and a click on the spot selects
    // it.
    void ExpectGroundBack(double groundArea, const CSpaceVertex& spot) {
        ASSERT_NE(Ground(), nullptr);
        EXPECT_NEAR(GroundShownArea(), groundArea, 1e-3 * groundArea) << "the ground's polygons are shown";
        World().UnselectAll();
        SelectAt(Pixel(spot.x, spot.y, spot.z));
        EXPECT_EQ(World().GetSelectedWJObjectNum(), 1) << "a click on the ground picks it";
        if (World().GetSelectedWJObjectNum() == 1) {
            EXPECT_EQ(World().GetSelectedWJObject(0), Ground());
        }
        World().UnselectAll();
    }

    // The ground as the user can tell it, and the triangles its render sets
    // hold (what the perspective view draws of it).
    struct GroundState : SGridGround {
        int drawn = 0;
    };
    // The ground now as it was: its polygons, their hidden flags, its
    // vertices and what is drawn of it.
    // (The drawn triangles only where given: the world lets go of the render
    // sets of what was not drawn for a while.)
    void ExpectGround(const GroundState& was, bool drawnToo = true) const {
        const GroundState now = GroundNow();
        EXPECT_EQ(now.polygons, was.polygons) << "the ground's polygons";
        EXPECT_EQ(now.hidden, was.hidden) << "the ground's hidden polygons";
        EXPECT_EQ(now.positions, was.positions) << "the ground's vertices";
        if (drawnToo) {
            EXPECT_EQ(now.drawn, was.drawn) << "the ground's drawn triangles";
        }
    }
    GroundState GroundNow() const {
        GroundState state;
        for (int p = 0; Ground() != nullptr && p < Ground()->GetPatchNum(); ++p) {
            const CPolygonsGrid* grid = Ground()->GetPatch(p)->GetPolygonsGrid();
            if (grid == nullptr) continue;
            AddGridGround(*grid, state);
            for (int r = 0; r < grid->GetRenderSetNum(); ++r)
                if (const SRenderSet* set = grid->GetRenderSet(r)) state.drawn += set->m_indexCount / 3;
        }
        return state;
    }
    // Edit > Select Object By Name with the name ticked and typed, Select.
    void SelectByName(const std::string& name) {
        m_driver.RunInNextModal([&](wxDialog& shown) {
            auto* byName = static_cast<wxCheckBox*>(shown.FindWindow(CDlgSelectObjectByName::IDC_BY_NAME));
            byName->SetValue(true);
            wxCommandEvent tick(wxEVT_CHECKBOX, CDlgSelectObjectByName::IDC_BY_NAME);
            tick.SetEventObject(byName);
            tick.SetInt(1);
            byName->ProcessWindowEvent(tick);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgSelectObjectByName::IDC_NAME))->SetValue(name);
            Press(shown, CDlgSelectObjectByName::IDC_SELECT);
        });
        Command(ID_EDIT_SELECT_OBJECT_BY_NAME);
        ASSERT_EQ(m_driver.Pending(), 0u);
    }
    // Save, then File > Open in current of the saved world.
    void SaveAndReopen(const std::string& name) {
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(m_doc->IsModified());
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))
                ->ChangeValue(m_location.Path() + "/" + name + "/" + name + ".wld");
            Press(shown, wxID_OK);
        });
        Command(ID_FILE_OPEN_IN_CURRENT);
        ASSERT_EQ(m_driver.Pending(), 0u);
    }
    int LineCount() const { return World().GetLineList() != nullptr ? World().GetLineList()->CalcLineNum() : 0; }

    // A line of clicks across the ground drawn with the Line panel in the 3D
    // view ("On Poly" places its points on the ground), then picked on the
    // Road panel; the panel, null when the line was not picked. Across the
    // ground (along x) south of its middle, or along z through the middle,
    // crossing the first.
    CDlgRoad* PickedRoadLine(int points = 3, bool across = true) {
        return across ? PickedRoadLine(points, m_cx, m_cz - 0.2f * m_span, 1.0f, 0.0f, 0.4f, 0.0f)
                      : PickedRoadLine(points, m_cx, m_cz, 0.0f, 1.0f, 0.4f, 0.2f);
    }
    // The same through the point (x, z) in the direction (dx, dz), out to
    // reach times the ground's span on either side, picked at pickAt times
    // the span from the point.
    CDlgRoad* PickedRoadLine(int points, float x, float z, float dx, float dz, float reach, float pickAt) {
        PageButton(0, 1013);
        CToolPanel* line = Panel(1);
        auto* onPoly = line != nullptr ? dynamic_cast<wxRadioButton*>(ui::DataExchange::FindControl(*line, 1058))
                                       : nullptr;
        if (onPoly == nullptr) return nullptr;
        onPoly->SetValue(true);
        wxCommandEvent choose(wxEVT_RADIOBUTTON, 1058);
        choose.SetEventObject(onPoly);
        choose.SetInt(1);
        onPoly->ProcessWindowEvent(choose);
        PressPanel(line, CDlgLine::kCreate);
        for (int i = 0; i < points; ++i) {
            const float along = (-1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(points - 1)) * reach * m_span;
            Click(Pixel(x + dx * along, 0.0f, z + dz * along));
        }
        PressPanel(line, CDlgLine::kApplyLine);
        PageButton(2, 1055);
        auto* road = dynamic_cast<CDlgRoad*>(Panel(17));
        if (road == nullptr) return nullptr;
        PressPanel(road, CDlgRoad::kSelectLine);
        Click(Pixel(x + dx * pickAt * m_span, 0.0f, z + dz * pickAt * m_span));
        return road->GetLine() != nullptr ? road : nullptr;
    }

    // Where the ground is picked later: the middle of the hidden polygon
    // farthest from the world's middle (away from the lines a builder used).
    CSpaceVertex HiddenSpotFarthestOut() const {
        CSpaceVertex spot;
        float farthest = -1.0f;
        const CPolygonsGrid* grid = MainGrid(Ground());
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CPolygon* polygon = grid->GetPolygon(i);
            const float away = std::fabs(polygon->m_centre.x - m_cx) + std::fabs(polygon->m_centre.z - m_cz);
            if (polygon->m_closed != 0 && away > farthest) {
                farthest = away;
                spot = polygon->m_centre;
            }
        }
        return spot;
    }
    // The object selected by a click on it and deleted with the right-click
    // menu, the boxes answered as given.
    void DeleteWithTheMenu(CWJObject* made, std::initializer_list<int> answers) {
        World().UnselectAll();
        const wxPoint on = Pixel(made->m_centre.x, made->m_centre.y, made->m_centre.z);
        SelectAt(on);
        ASSERT_EQ(World().GetSelectedWJObjectNum(), 1);
        ASSERT_EQ(World().GetSelectedWJObject(0), made);
        RightPress(on.x, on.y);
        ASSERT_EQ(m_shown, m_doc->m_pContextMenu3D);
        for (int answer : answers) m_boxes.Answer(answer);
        Choose(*m_shown, ID_CONTEXT_DELETE);
    }

    // The middle of a polygon of the object that no shown polygon of another
    // object but the ground lies over or under, seen from above: where a
    // click picks it and nothing else.
    CSpaceVertex SpotOnlyOn(const CWJObject* made) const {
        std::vector<const CPolygonsGrid*> others;
        for (int i = 1; i < World().GetWJObjectNum(); ++i)
            if (World().GetWJObject(i) != made) others.push_back(MainGrid(World().GetWJObject(i)));
        const std::vector<const CPolygon*> shown = ShownPolygons(others);
        const CPolygonsGrid* grid = MainGrid(made);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const CSpaceVertex& centre = grid->GetPolygon(i)->m_centre;
            if (ShownPolygonsAt(shown, centre.x, centre.z) == 0) return centre;
        }
        ADD_FAILURE() << "no spot on the object alone";
        return made->m_centre;
    }
    // The object picked by a click on it alone, then it and the objects
    // named as it (a road's objects share a name) selected by the name; the
    // right-click menu's Delete, the boxes answered as given.
    void DeleteNamedWithTheMenu(CWJObject* made, std::initializer_list<int> answers) {
        World().UnselectAll();
        const CSpaceVertex spot = SpotOnlyOn(made);
        const wxPoint on = Pixel(spot.x, spot.y, spot.z);
        SelectAt(on);
        ASSERT_EQ(World().GetSelectedWJObjectNum(), 1);
        ASSERT_EQ(World().GetSelectedWJObject(0), made) << "a click on it picks it";
        SelectByName(made->GetName());
        RightPress(on.x, on.y);
        ASSERT_EQ(m_shown, m_doc->m_pContextMenu3D);
        for (int answer : answers) m_boxes.Answer(answer);
        Choose(*m_shown, ID_CONTEXT_DELETE);
    }
    // The objects named as the given one.
    int NamedAs(const CWJObject* made) const {
        int n = 0;
        for (int i = 0; i < World().GetWJObjectNum(); ++i)
            n += std::strcmp(World().GetWJObject(i)->GetName(), made->GetName()) == 0 ? 1 : 0;
        return n;
    }

    // A builder that hides the ground under what it makes, used through its
    // panel in the view.
    struct Builder {
        const char* builder;
        std::function<void()> build;  // leaves the made object in the world
    };
    // The mountain (Tools Panel page, contour clicks, Fractal, Apply) and the
    // tunnel; the road only with roads.
    std::vector<Builder> Builders(bool withRoad) {
        std::vector<Builder> rows = {
            {"mountain: the ground selected, a contour of four clicks, Fractal, Apply",
             [&] {
                 SelectAt(Pixel(m_cx, 0.0f, m_cz));
                 ASSERT_EQ(World().GetSelectedWJObjectNum(), 1);
                 PageButton(2, 1049);
                 CToolPanel* mountain = Panel(13);
                 PressPanel(mountain, CDlgMountain::kContour);
                 const float d = 0.1f * m_span;
                 const std::pair<float, float> corners[] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
                 for (auto [x, z] : corners) Click(Pixel(m_cx + x, 0.0f, m_cz + z));
                 PressPanel(mountain, CDlgMountain::kFractal);
                 PressPanel(mountain, CToolPanel::kApply);
             }},
            {"tunnel: a standing square and a path picked, segments typed, Apply",
             [&] {
                 // The lines as drawn before: a square cross-section standing
                 // across the ground and a path along it.
                 const float z0 = m_cz - 0.1f * m_span, z1 = m_cz + 0.1f * m_span;
                 AddWorldLine(World(), {WorldPoint(m_cx - 1, -1, z0), WorldPoint(m_cx - 1, 1, z0),
                                        WorldPoint(m_cx + 1, 1, z0), WorldPoint(m_cx + 1, -1, z0),
                                        WorldPoint(m_cx - 1, -1, z0)});
                 AddWorldLine(World(), {WorldPoint(m_cx, 0, z0), WorldPoint(m_cx, 0, m_cz), WorldPoint(m_cx, 0, z1)});
                 PageButton(2, 1050);
                 CToolPanel* tunnel = Panel(14);
                 PressPanel(tunnel, CDlgTunnel::kFirstContour);
                 Click(Pixel(m_cx + 1, 0, z0));
                 PressPanel(tunnel, CDlgTunnel::kPath);
                 Click(Pixel(m_cx, 0, 0.5f * (m_cz + z1)));
                 TypeIn(tunnel, 1009, "5");
                 PressPanel(tunnel, CToolPanel::kApply);
             }},
        };
        if (withRoad) {
            rows.push_back({"road: a line of five clicks, picked on the Road panel, its stages, Apply", [&] {
                                BuildRoad(5, true);
                                int roads = 0;
                                for (int i = 0; i < World().GetWJObjectNum(); ++i)
                                    roads += World().GetWJObject(i)->m_objectType == CWJObject::kRoad ? 1 : 0;
                                ASSERT_GE(roads, 2) << "a road long enough to be made of several objects";
                            }});
        }
        return rows;
    }
    // A road on a line of clicks (PickedRoadLine): the Road panel's stages,
    // Apply.
    void BuildRoad(int points, bool across) { BuildRoad(PickedRoadLine(points, across)); }
    // The road made on the panel's picked line through its stages and
    // applied; without Finishing, left at its cut (its run to be resumed by
    // a pick of one of its lines).
    void BuildRoad(CDlgRoad* road, bool finished = true) {
        ASSERT_NE(road, nullptr);
        PressPanel(road, CDlgRoad::kCreateRoad);
        TypeIn(road, 1210, "6");
        for (int stage : {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage, CDlgRoad::kThirdStage, CDlgRoad::kFinishing})
            if (finished || stage != CDlgRoad::kFinishing) PressPanel(road, stage);
        PressPanel(road, CToolPanel::kApply);
    }
    // A click of the pointer at the window's client point.
    void ClickOnScreen(wxWindow* window, wxPoint client) {
        m_input.MouseMove(window->ClientToScreen(client));
        PumpPending();
        m_input.MouseClick();
        PumpPending();
    }
    void ClickButton(wxWindow* button) {
        ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
        ClickOnScreen(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    }
    // The main grids of the objects from the first index on.
    std::vector<const CPolygonsGrid*> GridsFrom(int first) const {
        std::vector<const CPolygonsGrid*> grids;
        for (int i = first; i < World().GetWJObjectNum(); ++i) grids.push_back(MainGrid(World().GetWJObject(i)));
        return grids;
    }
    // The ground's shown polygons seen from above, half a metre apart, with
    // the objects from the first index on; points within a millimetre of a
    // shown polygon's outline are passed by (the cut computes the points it
    // puts on a road's outline in single precision; that is far less than
    // it snaps the ground onto the outline, 0.085 m).
    ShownCover CoverWith(int first) const {
        return ShownCoverFromAbove(MainGrid(Ground()), GridsFrom(first), 0.5, 0.001);
    }

    TempDir m_location;
    float m_cx = 0.0f, m_cz = 0.0f, m_span = 0.0f;
    wxUIActionSimulator m_input;
};

}  // namespace

// Each builder that hides the ground under what it makes: the made object
// deleted with the right-click menu gives the ground back, shown, pickable
// and saved.
TEST_F(BuiltGroundTest, DeletingWhatABuilderMadeGivesBackTheGroundShownPickableAndSaved) {
    const std::vector<Builder> rows = Builders(true);
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.builder);
        const std::string name = "Track" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        ASSERT_EQ(GroundShown(), PolygonsOf(Ground()));
        const double groundArea = GroundShownArea();
        const GroundState ground = GroundNow();

        const int before = World().GetWJObjectNum();
        row.build();
        ASSERT_GT(World().GetWJObjectNum(), before) << "the builder made its objects";
        ASSERT_LT(GroundShownArea(), groundArea - 1e-3 * groundArea) << "the builder hid ground under what it made";
        const CSpaceVertex spot = HiddenSpotFarthestOut();

        // Every made object is selected by its name and by a click on it.
        for (int i = before; i < World().GetWJObjectNum(); ++i) {
            CWJObject* made = World().GetWJObject(i);
            World().UnselectAll();
            SelectByName(made->GetName() != nullptr ? made->GetName() : "");
            EXPECT_NE(made->m_selectedOwn, 0) << made->GetName() << " is selected by its name";
            World().UnselectAll();
            SelectAt(Pixel(made->m_centre.x, made->m_centre.y, made->m_centre.z));
            EXPECT_EQ(World().GetSelectedWJObjectNum(), 1);
            EXPECT_EQ(World().GetSelectedWJObject(0), made) << "a click on it picks it";
        }
        // The first selected by a click and deleted with the right-click
        // menu: all the builder made goes (a road is made of several
        // objects; none stays under the ground given back).
        {
            ASSERT_NO_FATAL_FAILURE(DeleteWithTheMenu(World().GetWJObject(before), {win32::IDYES}));
            ASSERT_EQ(World().GetWJObjectNum(), before) << "what the builder made is deleted, none of it left";
        }
        {
            SCOPED_TRACE("after the delete");
            ExpectGroundBack(groundArea, spot);
            ExpectGround(ground);
        }
        EXPECT_EQ(World().GetMountainList(), nullptr) << "the builder's record went with its object";
        EXPECT_EQ(World().GetTunnelList(), nullptr) << "the builder's record went with its object";
        EXPECT_TRUE(World().roadCuts.empty()) << "the road cut's record went with its objects";

        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        SCOPED_TRACE("after the reopen");
        ExpectGroundBack(groundArea, spot);
        ExpectGround(ground);
        EXPECT_EQ(World().GetWJObjectNum(), before) << "nothing the builder made is left";
    }
}

// A road started and left between its stages for another tool leaves
// nothing behind: no road, none of its three lines, in the world or in the
// saved file; the line the user drew stays, and a road already cut into the
// ground stays built.
TEST_F(BuiltGroundTest, ARoadLeftBetweenItsStagesForAnotherToolLeavesNothingBehind) {
    const struct {
        const char* left;
        std::vector<int> stages;
        bool built;
    } rows[] = {
        {"after the first stage", {CDlgRoad::kFirstStage}, false},
        {"after the second stage", {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage}, false},
        {"after the third stage", {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage, CDlgRoad::kThirdStage}, true},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.left);
        const std::string name = "Left" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        const int objects = World().GetWJObjectNum();
        CDlgRoad* road = PickedRoadLine(5);
        ASSERT_NE(road, nullptr) << "the line was not picked";
        ASSERT_EQ(LineCount(), 1);
        PressPanel(road, CDlgRoad::kCreateRoad);
        for (int stage : row.stages) PressPanel(road, stage);
        ASSERT_NE(World().GetRoadList(), nullptr);
        ASSERT_EQ(LineCount(), 4) << "the road's three lines beside the user's";
        PageButton(2, 1049);  // the Mountain tool
        ASSERT_EQ(Panel(13)->IsShown(), true);
        EXPECT_EQ(World().GetRoadList(), nullptr) << "the road left unfinished is gone";
        EXPECT_EQ(LineCount(), 1) << "the road's lines went with it; the user's line stays";
        EXPECT_EQ(World().GetWJObjectNum() > objects, row.built);
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        EXPECT_EQ(World().GetRoadList(), nullptr) << "no road in the saved world";
        EXPECT_EQ(LineCount(), 1) << "only the user's line in the saved world";
        EXPECT_EQ(World().GetWJObjectNum() > objects, row.built);
    }
}

// What a builder made before a save and deleted after File > Open: the
// builders keep no record of the ground they hid in the files, so the
// delete finds the hidden ground under the object, asks, and shows it again
// on Yes, saying so; the ground is whole, pickable and saved.
TEST_F(BuiltGroundTest, DeletingAfterAReopenWhatABuilderMadeAsksThenGivesBackTheGround) {
    int run = 0;
    for (const Builder& row : Builders(false)) {
        SCOPED_TRACE(row.builder);
        const std::string name = "Reopened" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        const double groundArea = GroundShownArea();
        const int before = World().GetWJObjectNum();
        row.build();
        ASSERT_EQ(World().GetWJObjectNum(), before + 1) << "the builder made its object";
        const CSpaceVertex spot = HiddenSpotFarthestOut();

        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        ASSERT_EQ(World().GetWJObjectNum(), before + 1);
        ASSERT_LT(GroundShownArea(), groundArea - 1e-3 * groundArea) << "the reopened ground has its hole";
        m_boxes.Clear();
        ASSERT_NO_FATAL_FAILURE(
            DeleteWithTheMenu(World().GetWJObject(before), {win32::IDYES, win32::IDYES, win32::IDOK}));
        EXPECT_EQ(World().GetWJObjectNum(), before) << "the made object is deleted";
        ASSERT_EQ(m_boxes.Boxes().size(), 3u) << "the delete, the question, what was done";
        EXPECT_EQ(m_boxes.Boxes()[1].type, win32::MB_YESNO | win32::MB_ICONQUESTION);
        EXPECT_NE(m_boxes.Boxes()[1].text.find("Show them again?"), std::string::npos) << m_boxes.Boxes()[1].text;
        EXPECT_NE(m_boxes.Boxes()[2].text.find("shown again"), std::string::npos) << m_boxes.Boxes()[2].text;
        {
            SCOPED_TRACE("after the delete");
            ExpectGroundBack(groundArea, spot);
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        SCOPED_TRACE("after the next reopen");
        ExpectGroundBack(groundArea, spot);
    }
}

// The Road panel's delete, pressed by the user: a road built along a line
// of clicks and applied (in its session, or before a save and reopen);
// "select line", a click on the line it was built on, "delete the road",
// OK (and Yes to show the ground a reopened road hid): the road's objects
// are gone, and the ground covers the tile again, shown and pickable.
TEST_F(BuiltGroundTest, TheRoadPanelsDeleteTakesTheRoadBuiltAlongThePickedLine) {
    const struct {
        const char* when;
        bool reopened;
        std::vector<int> answers;  // "Delete the road?", then the delete's
    } rows[] = {{"in its session", false, {win32::IDOK}},
                {"after a save and reopen", true, {win32::IDOK, win32::IDYES, win32::IDOK}}};
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        if (run > 0) m_boxes.Answer(win32::IDNO);  // the world before is not saved
        const std::string name = "PanelDelete" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        const double groundArea = GroundShownArea();
        const int before = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(5, true));
        ASSERT_GT(World().GetWJObjectNum(), before) << "the road was made";
        const CSpaceVertex spot = HiddenSpotFarthestOut();
        if (row.reopened) ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        if (!Panel(17)->IsShown()) PageButton(2, 1055);
        auto* road = dynamic_cast<CDlgRoad*>(Panel(17));
        ASSERT_NE(road, nullptr);

        ASSERT_NO_FATAL_FAILURE(ClickButton(road->GetButton(CDlgRoad::kSelectLine)));
        ASSERT_TRUE(PumpUntil([&] { return road->GetButtonStates()[0] == 1; })) << "select line is pressed";
        CCamera* camera = m_doc->GetCamera(m_view->m_nViewNumber);
        ASSERT_TRUE(ClickInView(m_input, camera, Pixel(m_cx, 0.0f, m_cz - 0.2f * m_span)));
        ASSERT_NE(road->GetLine(), nullptr) << "the click picks the line";
        ui::BitmapButton* remove = road->GetButton(CDlgRoad::kDeleteRoad);
        ASSERT_TRUE(remove->IsEnabled()) << "delete takes the road along the line";
        m_boxes.Clear();
        for (int answer : row.answers) m_boxes.Answer(answer);
        ASSERT_NO_FATAL_FAILURE(ClickButton(remove));
        ASSERT_TRUE(PumpUntil([&] { return m_boxes.Boxes().size() == row.answers.size(); }));
        EXPECT_EQ(m_boxes.Boxes()[0].text, "Delete the road?");
        if (row.reopened) {
            const std::string& question = m_boxes.Boxes()[1].text;
            EXPECT_NE(question.find("Show them again?"), std::string::npos) << question;
            EXPECT_EQ(std::atoi(m_boxes.Boxes()[2].text.c_str()), std::atoi(question.c_str()))
                << "what the question offers is what was shown";
        }
        EXPECT_EQ(World().GetWJObjectNum(), before) << "the road's objects are gone";
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(road->GetRunState(), 1);
        const ShownCover cover = CoverWith(before);
        EXPECT_TRUE(cover.Whole()) << cover;
        ExpectGroundBack(groundArea, spot);
    }
}

// Two roads side by side, each built to its cut and applied without
// Finishing (in one session, or with a save and reopen between them):
// "select line" and a click on one of the first road's lines resumes its
// run, and the panel's Cancel takes back that road only: its objects go
// (Yes to show the ground a reopened road hid), its record falls back to
// the second stage, and the second road keeps its objects and its run,
// which its own Cancel then takes back. The ground covers the tile exactly
// once after each step. The resumed road may be cut again first (the third
// stage repeated): the new cut's objects replace the earlier ones, none
// doubled (as Apply would keep them), and the Cancel takes back every cut
// of the run.
TEST_F(BuiltGroundTest, TheRoadPanelsCancelOfAResumedRoadTakesBackThatRoadOnly) {
    const struct {
        const char* when;
        bool reopened;
        bool recut;                // the resumed road's third stage repeated
        std::vector<int> recutAnswers;
        std::vector<int> answers;  // the first road's Cancel
    } rows[] = {
        {"in one session", false, false, {}, {}},
        {"with a save and reopen between the roads", true, false, {}, {win32::IDYES, win32::IDOK}},
        {"in one session, the resumed road cut again", false, true, {win32::IDYES}, {}},
        {"with a save and reopen, the resumed road cut again", true, true, {win32::IDYES, win32::IDYES, win32::IDOK},
         {}},
    };
    // The road along x at z, with its objects' name.
    const auto roadAt = [&](float z) -> CRoad* {
        for (CRoad* r = World().GetRoadList(); r != nullptr; r = r->GetNext())
            if (r->m_centreLine != nullptr && std::fabs(r->m_centreLine->GetPoint(0)->z - z) < 0.5f) return r;
        return nullptr;
    };
    const auto objectsNamed = [&](const std::string& name) {
        int n = 0;
        for (int i = 0; i < World().GetWJObjectNum(); ++i) n += name == World().GetWJObject(i)->GetName() ? 1 : 0;
        return n;
    };
    const auto objectsOfRoads = [&] {
        int n = 0;
        for (int i = 0; i < World().GetWJObjectNum(); ++i)
            n += World().GetWJObject(i)->m_objectType == CWJObject::kRoad ? 1 : 0;
        return n;
    };
    // "select line", a click on the middle of the road's first side line,
    // (with a recut: the third stage again, "Repeat it?" and what follows
    // answered as given; the recut's objects replace the road's objects,
    // the other road's kept, the ground covered once) Cancel; the boxes
    // answered as given.
    const auto cancelResumed = [&](CDlgRoad* panel, float z, const std::vector<int>& answers, bool recut = false,
                                   const std::vector<int>& recutAnswers = {}, const std::string& name = {},
                                   int others = 0, int first = 0) {
        CRoad* road = roadAt(z);
        ASSERT_NE(road, nullptr);
        ASSERT_NE(road->m_sideLine1, nullptr);
        CSpaceVertex on;
        road->m_sideLine1->GetPointAtParam(0.5f, &on);
        ASSERT_NO_FATAL_FAILURE(ClickButton(panel->GetButton(CDlgRoad::kSelectLine)));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 2; })) << "select line is pressed";
        ASSERT_TRUE(ClickInView(m_input, m_doc->GetCamera(m_view->m_nViewNumber), Pixel(on.x, on.y, on.z)));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 3; })) << "the pick resumes the road's run";
        ASSERT_EQ(m_doc->m_pEngine->roadTool->GetRoad(), road);
        if (recut) {
            const int roadObjects = objectsOfRoads();
            m_boxes.Clear();
            for (int answer : recutAnswers) m_boxes.Answer(answer);
            ASSERT_NO_FATAL_FAILURE(ClickButton(panel->GetButton(CDlgRoad::kThirdStage)));
            ASSERT_TRUE(PumpUntil([&] { return m_boxes.Boxes().size() == recutAnswers.size(); }));
            EXPECT_EQ(m_boxes.Boxes()[0].text, "This stage has completed. Repeat it?");
            EXPECT_EQ(road->m_stage, 3);
            EXPECT_EQ(objectsNamed(name), 0) << "the earlier cut's objects go";
            EXPECT_EQ(objectsOfRoads(), roadObjects) << "the new cut's objects replace them, none doubled";
            EXPECT_EQ(World().GetWJObjectNum(), others + roadObjects);
            SCOPED_TRACE("the road cut again");
            const ShownCover cover = CoverWith(first);
            EXPECT_TRUE(cover.Whole()) << cover;
        }
        m_boxes.Clear();
        for (int answer : answers) m_boxes.Answer(answer);
        ASSERT_NO_FATAL_FAILURE(ClickButton(panel->GetButton(CToolPanel::kCancel)));
        ASSERT_TRUE(PumpUntil([&] { return panel->GetRunState() == 1; }));
        EXPECT_EQ(m_boxes.Boxes().size(), answers.size());
        if (!answers.empty()) EXPECT_NE(m_boxes.Boxes()[0].text.find("Show them again?"), std::string::npos);
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        if (run > 0) m_boxes.Answer(win32::IDNO);  // the world before is not saved
        const std::string name = "CancelResumed" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        const double groundArea = GroundShownArea();
        const int before = World().GetWJObjectNum();
        const float zA = m_cz - 0.2f * m_span;
        const float zB = m_cz + 0.2f * m_span;
        ASSERT_NO_FATAL_FAILURE(BuildRoad(PickedRoadLine(5, m_cx, zA, 1.0f, 0.0f, 0.4f, 0.0f), false));
        ASSERT_GT(World().GetWJObjectNum(), before) << "the first road was cut";
        const std::string nameA = World().GetWJObject(before)->GetName();
        const CSpaceVertex spot = HiddenSpotFarthestOut();
        if (row.reopened) ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        const int withA = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(PickedRoadLine(5, m_cx, zB, 1.0f, 0.0f, 0.4f, 0.0f), false));
        ASSERT_GT(World().GetWJObjectNum(), withA) << "the second road was cut";
        const std::string nameB = World().GetWJObject(withA)->GetName();
        ASSERT_GT(objectsNamed(nameA), 0);
        const int objectsB = objectsNamed(nameB);
        ASSERT_TRUE(roadAt(zA) != nullptr && roadAt(zA)->m_stage == 3);
        ASSERT_TRUE(roadAt(zB) != nullptr && roadAt(zB)->m_stage == 3);
        auto* panel = dynamic_cast<CDlgRoad*>(Panel(17));
        ASSERT_NE(panel, nullptr);

        ASSERT_NO_FATAL_FAILURE(
            cancelResumed(panel, zA, row.answers, row.recut, row.recutAnswers, nameA, World().GetWJObjectNum() - objectsOfRoads(), before));
        EXPECT_EQ(objectsNamed(nameA), 0) << "the resumed road's objects go";
        EXPECT_EQ(World().GetWJObjectNum(), before + objectsB) << "no object of the resumed road's cuts stays";
        EXPECT_EQ(objectsNamed(nameB), objectsB) << "the other road keeps its " << objectsB << " objects";
        ASSERT_NE(roadAt(zA), nullptr);
        EXPECT_EQ(roadAt(zA)->m_stage, 2) << "the resumed road falls back to its polygons";
        ASSERT_NE(roadAt(zB), nullptr);
        EXPECT_EQ(roadAt(zB)->m_stage, 3) << "the other road stays at its cut";
        EXPECT_TRUE(m_doc->IsModified());
        {
            SCOPED_TRACE("the first road taken back");
            const ShownCover cover = CoverWith(before);
            EXPECT_TRUE(cover.Whole()) << cover;
        }

        // The other road's run is its own still: its Cancel takes it back.
        ASSERT_NO_FATAL_FAILURE(cancelResumed(panel, zB, {}));
        EXPECT_EQ(World().GetWJObjectNum(), before) << "both roads' objects are gone";
        EXPECT_EQ(roadAt(zB)->m_stage, 2);
        SCOPED_TRACE("both taken back");
        const ShownCover cover = CoverWith(before);
        EXPECT_TRUE(cover.Whole()) << cover;
        ExpectGroundBack(groundArea, spot);
    }
}

// Two roads cut into the ground, the second across the first: a click on
// either's objects picks it. Deleting one leaves no shown ground lying over
// shown ground, nor a hole, and the other road's cut as it was; deleting the
// other too gives the ground back as it was, in either order.
TEST_F(BuiltGroundTest, TwoCrossingRoadsDeletedOneAfterTheOtherLeaveTheGroundWhole) {
    const struct {
        const char* order;
        bool firstFirst;
    } rows[] = {{"the first road deleted first", true}, {"the second road deleted first", false}};
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        if (run > 0) m_boxes.Answer(win32::IDNO);  // the world before is not saved
        ASSERT_NO_FATAL_FAILURE(NewBigWorld("Crossing" + std::to_string(run++)));
        const double groundArea = GroundShownArea();
        const GroundState ground = GroundNow();
        const int before = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(5, true));
        const int second = World().GetWJObjectNum();
        const GroundState firstOnly = GroundNow();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(4, false));
        ASSERT_GT(World().GetWJObjectNum(), second) << "the second road was made";
        ASSERT_EQ(World().roadCuts.size(), 2u);
        const CSpaceVertex spot = HiddenSpotFarthestOut();
        const ShownCover built = CoverWith(before);
        ASSERT_EQ(built.overlapping, 0);
        EXPECT_TRUE(built.Whole()) << built;

        // Every road object is picked by a click on it alone.
        for (int i = before; i < World().GetWJObjectNum(); ++i) {
            CWJObject* made = World().GetWJObject(i);
            const CSpaceVertex on = SpotOnlyOn(made);
            World().UnselectAll();
            SelectAt(Pixel(on.x, on.y, on.z));
            EXPECT_EQ(World().GetSelectedWJObjectNum(), 1) << made->GetName();
            if (World().GetSelectedWJObjectNum() == 1) {
                EXPECT_EQ(World().GetSelectedWJObject(0), made) << made->GetName() << " is picked by a click on it";
            }
        }

        CWJObject* gone = World().GetWJObject(row.firstFirst ? before : second);
        CWJObject* staying = World().GetWJObject(row.firstFirst ? second : before);
        const int left = World().GetWJObjectNum() - NamedAs(gone);
        ASSERT_NO_FATAL_FAILURE(DeleteNamedWithTheMenu(gone, {win32::IDYES}));
        ASSERT_EQ(World().GetWJObjectNum(), left) << "the whole road is deleted, the other stays";
        {
            SCOPED_TRACE("after the first delete");
            const ShownCover cover = CoverWith(before);
            EXPECT_EQ(cover.overlapping, 0) << "shown ground lies over shown ground";
            EXPECT_EQ(cover.groundUnderOthers, built.groundUnderOthers) << "ground shown under the road that stays";
            EXPECT_EQ(cover.bare, built.bare) << "holes in the ground";
            EXPECT_TRUE(cover.Whole()) << cover;
            ASSERT_EQ(World().roadCuts.empty(), false) << "the road that stays keeps its cut";
            int cuts = 0;
            for (const CRoadCut* cut : World().roadCuts) {
                const auto& ids = cut->m_roadObjectIDs;
                cuts += std::find(ids.begin(), ids.end(), staying->m_objectID) != ids.end() ? 1 : 0;
            }
            EXPECT_EQ(cuts, 1) << "the road that stays keeps its cut";
            if (!row.firstFirst) ExpectGround(firstOnly, false);
        }

        ASSERT_NO_FATAL_FAILURE(DeleteNamedWithTheMenu(staying, {win32::IDYES}));
        EXPECT_EQ(World().GetWJObjectNum(), before) << "both roads are gone";
        SCOPED_TRACE("after both deletes");
        ExpectGroundBack(groundArea, spot);
        ExpectGround(ground);
        EXPECT_TRUE(World().roadCuts.empty()) << "no road cut's record is left";
    }
}

// Three roads through one point, along x, along z and across both: after
// each is built the ground covers the tile exactly once (no hole, no ground
// over ground, none shown under a road); so after the first and then the
// third is deleted, and the last delete gives the ground back as it was.
TEST_F(BuiltGroundTest, ThreeRoadsThroughOnePointLeaveTheGroundCoveringTheTileOnce) {
    ASSERT_NO_FATAL_FAILURE(NewBigWorld("ThreeRoads"));
    const double groundArea = GroundShownArea();
    const GroundState ground = GroundNow();
    const int before = World().GetWJObjectNum();
    const float x = m_cx, z = m_cz - 0.2f * m_span, diagonal = std::sqrt(0.5f);
    std::vector<std::string> roads;
    for (const auto& [way, line] : std::vector<std::pair<const char*, std::function<CDlgRoad*()>>>{
             {"along x", [&] { return PickedRoadLine(5, true); }},
             {"along z", [&] { return PickedRoadLine(4, false); }},
             {"across both", [&] { return PickedRoadLine(3, x, z, diagonal, diagonal, 0.25f, 0.2f); }}}) {
        SCOPED_TRACE(way);
        const int objects = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(line()));
        ASSERT_GT(World().GetWJObjectNum(), objects) << "the road was made";
        roads.emplace_back(World().GetWJObject(objects)->GetName());
        const ShownCover cover = CoverWith(before);
        EXPECT_TRUE(cover.Whole()) << cover;
    }
    const CSpaceVertex spot = HiddenSpotFarthestOut();
    const auto firstOf = [&](const std::string& name) {
        for (int i = before; i < World().GetWJObjectNum(); ++i)
            if (name == World().GetWJObject(i)->GetName()) return World().GetWJObject(i);
        return static_cast<CWJObject*>(nullptr);
    };
    for (const std::size_t road : {0u, 2u}) {
        SCOPED_TRACE("road " + roads[road] + " deleted");
        CWJObject* gone = firstOf(roads[road]);
        ASSERT_NE(gone, nullptr);
        const int left = World().GetWJObjectNum() - NamedAs(gone);
        ASSERT_NO_FATAL_FAILURE(DeleteNamedWithTheMenu(gone, {win32::IDYES}));
        ASSERT_EQ(World().GetWJObjectNum(), left) << "the whole road is deleted";
        const ShownCover cover = CoverWith(before);
        EXPECT_TRUE(cover.Whole()) << cover;
    }
    ASSERT_NO_FATAL_FAILURE(DeleteNamedWithTheMenu(firstOf(roads[1]), {win32::IDYES}));
    EXPECT_EQ(World().GetWJObjectNum(), before) << "every road is gone";
    ExpectGroundBack(groundArea, spot);
    ExpectGround(ground);
}

// A road saved and opened again with File > Open in current, a second road
// built across it, the reopened road deleted (Yes to the question about the
// ground under it), then the second: the ground covers the tile exactly once
// after each step, with no hole where they crossed, also after a save and
// reopen. The question offers as many polygons as the delete then says it
// showed. The reopened road along x or across the tile's middle.
TEST_F(BuiltGroundTest, ARoadBuiltAcrossAReopenedRoadLeavesNoHoleWhenBothAreDeleted) {
    const float diagonal = std::sqrt(0.5f);
    const struct {
        const char* reopened;
        std::function<CDlgRoad*()> line;
    } rows[] = {
        {"along x", [&] { return PickedRoadLine(5, true); }},
        {"across the middle",
         [&] { return PickedRoadLine(3, m_cx, m_cz - 0.2f * m_span, diagonal, diagonal, 0.25f, 0.2f); }},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reopened);
        const std::string name = "AcrossReopened" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        const double groundArea = GroundShownArea();
        const int before = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(row.line()));
        const CSpaceVertex spot = HiddenSpotFarthestOut();
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        const int reopened = World().GetWJObjectNum();
        ASSERT_NO_FATAL_FAILURE(BuildRoad(4, false));
        ASSERT_GT(World().GetWJObjectNum(), reopened) << "the second road was made";
        const std::string secondName = World().GetWJObject(reopened)->GetName();
        {
            SCOPED_TRACE("both built");
            const ShownCover cover = CoverWith(before);
            EXPECT_TRUE(cover.Whole()) << cover;
        }
        m_boxes.Clear();
        ASSERT_NO_FATAL_FAILURE(
            DeleteNamedWithTheMenu(World().GetWJObject(before), {win32::IDYES, win32::IDYES, win32::IDOK}));
        ASSERT_EQ(m_boxes.Boxes().size(), 3u) << "the delete, the question, what was done";
        const std::string& question = m_boxes.Boxes()[1].text;
        const std::string& done = m_boxes.Boxes()[2].text;
        EXPECT_NE(question.find("Show them again?"), std::string::npos) << question;
        EXPECT_EQ(std::atoi(done.c_str()), std::atoi(question.c_str()))
            << "what the question offers is what was shown: " << question << " / " << done;
        for (int i = before; i < World().GetWJObjectNum(); ++i)
            EXPECT_STREQ(World().GetWJObject(i)->GetName(), secondName.c_str()) << "the reopened road is deleted whole";
        {
            SCOPED_TRACE("the reopened road deleted");
            const ShownCover cover = CoverWith(before);
            EXPECT_TRUE(cover.Whole()) << cover;
        }
        ASSERT_NO_FATAL_FAILURE(DeleteNamedWithTheMenu(World().GetWJObject(before), {win32::IDYES}));
        EXPECT_EQ(World().GetWJObjectNum(), before) << "both roads are gone";
        {
            SCOPED_TRACE("both deleted");
            const ShownCover cover = CoverWith(before);
            EXPECT_TRUE(cover.Whole()) << cover;
            ExpectGroundBack(groundArea, spot);
        }
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name));
        SCOPED_TRACE("after the next reopen");
        const ShownCover cover = CoverWith(before);
        EXPECT_TRUE(cover.Whole()) << cover;
        ExpectGroundBack(groundArea, spot);
    }
}

// A road made before a save and deleted whole after File > Open: the delete
// offers the hidden ground under it that no shown ground lies over (the
// pieces of the landscape under the road, not the landscape polygons the cut
// divided) and says what stays; Yes gives the ground back whole, with none
// of it over other ground, also after the next save and reopen.
TEST_F(BuiltGroundTest, ARoadDeletedAfterAReopenOffersOnlyGroundNoShownGroundLiesOver) {
    ASSERT_NO_FATAL_FAILURE(NewBigWorld("ReopenedRoad"));
    const double groundArea = GroundShownArea();
    const int before = World().GetWJObjectNum();
    ASSERT_NO_FATAL_FAILURE(BuildRoad(5, true));
    ASSERT_GT(World().GetWJObjectNum(), before);
    const CSpaceVertex spot = HiddenSpotFarthestOut();

    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("ReopenedRoad"));
    ASSERT_LT(GroundShownArea(), groundArea - 1e-3 * groundArea) << "the reopened ground has the road's cut";
    m_boxes.Clear();
    ASSERT_NO_FATAL_FAILURE(
        DeleteNamedWithTheMenu(World().GetWJObject(before), {win32::IDYES, win32::IDYES, win32::IDOK}));
    EXPECT_EQ(World().GetWJObjectNum(), before) << "the whole road is deleted";
    ASSERT_EQ(m_boxes.Boxes().size(), 3u) << "the delete, the question, what was done";
    const std::string& question = m_boxes.Boxes()[1].text;
    EXPECT_NE(question.find("Show them again?"), std::string::npos) << question;
    EXPECT_NE(question.find("stay hidden"), std::string::npos) << "the question says what stays: " << question;
    {
        SCOPED_TRACE("after the delete");
        EXPECT_EQ(CoverWith(before).overlapping, 0) << "shown ground lies over shown ground";
        ExpectGroundBack(groundArea, spot);
    }
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("ReopenedRoad"));
    SCOPED_TRACE("after the next reopen");
    EXPECT_EQ(CoverWith(before).overlapping, 0) << "shown ground lies over shown ground";
    ExpectGroundBack(groundArea, spot);
}

// A new big world made over one with a road cut into it keeps no record of
// the old world's cut.
TEST_F(BuiltGroundTest, ANewBigWorldKeepsNoRoadCutOfTheOldWorld) {
    ASSERT_NO_FATAL_FAILURE(NewBigWorld("OldWorld"));
    ASSERT_NO_FATAL_FAILURE(BuildRoad(5, true));
    ASSERT_EQ(World().roadCuts.size(), 1u);
    m_boxes.Answer(win32::IDNO);  // the old world's changes are not saved
    ASSERT_NO_FATAL_FAILURE(NewBigWorld("NewWorld"));
    EXPECT_TRUE(World().roadCuts.empty()) << "the old world's road cut is left in memory";
}

// What replaces the world wholesale (another file opened into the window, a
// new big world, the window closed) leaves no panel holding an element of
// the old world: the Road panel's picked line is let go while it still
// exists, and the panel works on the new world.
TEST_F(BuiltGroundTest, ReplacingTheWorldLeavesNoPanelHoldingItsElements) {
    const struct {
        const char* way;
        std::function<void(const std::string& saved)> replace;
    } rows[] = {
        {"File > Open in current",
         [&](const std::string& saved) {
             m_driver.RunInNextModal([&](wxDialog& shown) {
                 static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(saved);
                 Press(shown, wxID_OK);
             });
             Command(ID_FILE_OPEN_IN_CURRENT);
             ASSERT_EQ(m_driver.Pending(), 0u);
         }},
        {"World > New Big World", [&](const std::string&) { NewBigWorld("Other"); }},
    };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        const std::string name = "Lines" + std::to_string(run++);
        ASSERT_NO_FATAL_FAILURE(NewBigWorld(name));
        CDlgRoad* road = PickedRoadLine();
        ASSERT_NE(road, nullptr) << "the line was not picked";
        Command(ID_FILE_SAVE);
        row.replace(m_location.Path() + "/" + name + "/" + name + ".wld");
        EXPECT_EQ(road->GetLine(), nullptr) << "the panel holds a line of the world that went";
        // The panel picks in the new world.
        if (World().GetLineList() == nullptr) continue;
        PressPanel(road, CDlgRoad::kSelectLine);
        Click(Pixel(m_cx, 0.0f, m_cz - 0.2f * m_span));
        EXPECT_EQ(road->GetLine(), World().GetLineList()) << "the reopened world's line is picked";
    }
}
