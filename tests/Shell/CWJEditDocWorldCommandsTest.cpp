// The World, Materials and Lights menus through the real main frame on the
// fake driver, and the enabled state of every new item of bar 129: commands
// posted, boxes and dialogs scripted, fixture worlds built in the test.
#include "WJEdit2/Dialogs/CDlgNewBaseWorld.h"
#include "WJEdit2/Dialogs/CDlgTextureManager.h"
#include "WJEdit2/Dialogs/CDlgTexturing.h"
#include "WJEdit2/Panels/CDlgHills.h"
#include "WJEdit2/Panels/CToolPanel.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CWJEditView.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RenderCanvas.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "tests/Shell/KestrelFrameFixture.h"
#include "tests/Shell/NewWorldViewFixture.h"
#include "tests/Shell/WorldCommandsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFixtures.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using WorldCommandsTest = WorldCommandsFixture;

// Every item the document handles, with or without a world, is enabled;
// the guarded ones follow their rule.
const int kAlwaysEnabled[] = {
    ID_WORLD_NEW_BIG_WORLD, ID_WORLD_BLOCK_MANAGER, ID_WORLD_SKYBOX_SUN, ID_WORLD_OBJECT_MANAGER,
    ID_WORLD_DELETE_ALL_SPLINE_SURFACES, ID_WORLD_DELETE_ALL_ROADS, ID_WORLD_LANDSCAPE_TEXTURING,
    ID_WORLD_CLEAR_PAINT_TEXTURES, ID_WORLD_UPDATE_TEXTURE_POINTERS, ID_WORLD_RESET_PAINT_SHADOWMAP_NAMES,
    ID_WORLD_TIRE_TRACE_WHEEL_SPRAY, ID_WORLD_GLOBAL_PARTICLES, ID_WORLD_ADD_MARKER, ID_MATERIALS_MANAGER,
    ID_MATERIALS_GLOBAL_LIGHTING, ID_MATERIALS_OFFSET_LIGHTING, ID_MATERIALS_WATER, ID_LIGHTS_ADD_LIGHT,
    ID_LIGHTS_UPDATE_NORMALS_ALL, ID_LIGHTS_UPDATE_NORMALS_LANDSCAPE, ID_LIGHTS_UPDATE_NORMALS_INSERTED,
    ID_LIGHTS_UPDATE_NORMALS_SELECTED, ID_LIGHTS_DELETE_SHADOWS, ID_LIGHTS_COMPILE_SHADOW_MAPS,
    ID_OPERATIONS_RECREATE_DRIVER_TEXTURES, ID_OPERATIONS_RELOAD_ALL_TOOLS, ID_OPERATIONS_COMBINE_OBJECTS,
    ID_OPERATIONS_COMBINE_ALL_ONE_PATCH, ID_OPERATIONS_COMBINE_ALL_MANY_PATCHES,
    ID_OPERATIONS_COMBINE_SELECTED_ONE_PATCH, ID_OPERATIONS_COMBINE_SELECTED_MANY_PATCHES,
    ID_OPERATIONS_SET_POLYGONS_OPTIONS, ID_OPERATIONS_SET_OBJECT_OPTIONS, ID_OPERATIONS_GLOBAL_SCALE,
    ID_OPERATIONS_RESCALE_PAINT_TEXTURES, ID_OPERATIONS_SET_XYZ_ON_SELECTED_VERTICES,
    ID_OPERATIONS_WELD_SELECTED_LINE_VERTICES, ID_OPERATIONS_WELD_SELECTED_VERTICES, ID_OPERATIONS_MASK_SELECTED,
    ID_OPERATIONS_DEFAULT_MAIN_TEX_COORDS, ID_OPERATIONS_DEFAULT_BUMPMAP_TEX_COORDS,
    ID_OPERATIONS_DEFAULT_PAINTMAP_TEX_COORDS, ID_OPERATIONS_DEFAULT_SHADOWMAP_TEX_COORDS,
    ID_TOOLS_VISIBLE_SPLINE_SURFACE, ID_TOOLS_VISIBLE_POLYGONS_GRID, ID_TOOLS_VISIBLE_PRE_WORLD,
    ID_TOOLS_OPERATION_SPLINE_SURFACE, ID_TOOLS_OPERATION_POLYGONS_GRID, ID_TOOLS_OPERATION_PRE_WORLD,
    ID_TOOLS_TEXTURE_MANAGER, ID_TOOLS_TEXTURE_PATH, ID_TOOLS_2D_MODELLER, ID_TOOLS_OBJECT_INSERTION,
    ID_TOOLS_IMPOSTER_GENERATOR, ID_TOOLS_CUBEMAP_GENERATOR, ID_TOOLS_GENERATE_TEX_COORDS,
    ID_TOOLS_REDEFINE_OBJECTS_BLOCK, ID_TOOLS_SCENE_STATISTICS, ID_HELP_TEST_FUNCTION,
};

}  // namespace

TEST_F(WorldCommandsTest, EveryItemIsEnabledByItsRuleWithAndWithoutAWorld) {
    CWJObject* object = AddGridObject(*m_world, FlatQuads(1, 1));
    ASSERT_NE(object, nullptr);
    struct Case {
        bool world;
        int selected;
        bool cameraObject;
        bool invert, closePolygons, whereIsCamera;
    };
    const Case cases[] = {
        {true, 0, false, true, false, false},
        {true, 1, false, false, true, false},
        {true, 1, true, false, true, true},
        {false, 0, false, true, false, false},
        {false, 0, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " selected " << c.selected << " camera object "
                                        << c.cameraObject);
        SelectObjects({});
        if (c.selected == 1) SelectObjects({object});
        m_doc->m_pEngine->cameraObject = c.cameraObject ? object : nullptr;
        m_doc->m_pEngine->world = c.world ? m_world : nullptr;
        for (int id : kAlwaysEnabled) EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_FALSE(Enabled(ID_LIGHTS_GLOBAL_LIGHT));
        EXPECT_EQ(Enabled(ID_OPERATIONS_SELECTED_INVERT), c.invert);
        EXPECT_EQ(Enabled(ID_OPERATIONS_CLOSE_SEL_POLYGONS), c.closePolygons);
        EXPECT_EQ(Enabled(ID_OPERATIONS_SELECT_OBJECT_WHERE_IS_CAMERA), c.whereIsCamera);
        m_doc->m_pEngine->world = m_world;
    }
    m_doc->m_pEngine->cameraObject = nullptr;

    // "Invert" and "Test Function" do nothing.
    SelectObjects({});
    Command(ID_OPERATIONS_SELECTED_INVERT);
    Command(ID_HELP_TEST_FUNCTION);
    EXPECT_FALSE(object->IsSelected());
    EXPECT_FALSE(m_doc->IsModified());

    // Without a world nothing happens and nothing is shown.
    m_doc->m_pEngine->world = nullptr;
    for (int id : {ID_WORLD_DELETE_ALL_SPLINE_SURFACES, ID_WORLD_DELETE_ALL_ROADS, ID_WORLD_LANDSCAPE_TEXTURING,
                   ID_WORLD_ADD_MARKER, ID_LIGHTS_ADD_LIGHT, ID_LIGHTS_DELETE_SHADOWS, ID_OPERATIONS_COMBINE_OBJECTS,
                   ID_OPERATIONS_SET_POLYGONS_OPTIONS, ID_OPERATIONS_GLOBAL_SCALE, ID_TOOLS_REDEFINE_OBJECTS_BLOCK,
                   ID_MATERIALS_GLOBAL_LIGHTING, ID_CONTEXT_DELETE, ID_CONTEXT_PROPERTIES})
        Command(id);
    m_doc->m_pEngine->world = m_world;
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(WorldCommandsTest, DeleteAllSplineSurfaceKeepsEachObjectWithItsGridOnlyOnYes) {
    CWJObject* object = AddSplinePatchObject(*m_world, 0, 0, 10, 0, 1);
    ASSERT_NE(object, nullptr);
    CPatch* patch = object->GetPatch(0);
    ASSERT_NE(patch->GetSplineSurface(), nullptr);
    const int polygons = patch->GetPolygonsGrid()->GetPolygonNum();
    m_boxes.Answer(win32::IDNO);
    Command(ID_WORLD_DELETE_ALL_SPLINE_SURFACES);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Delete All Spline Surface");
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "WJEdit 2");
    EXPECT_NE(patch->GetSplineSurface(), nullptr);
    EXPECT_FALSE(m_doc->IsModified());
    m_boxes.Answer(win32::IDYES);
    Command(ID_WORLD_DELETE_ALL_SPLINE_SURFACES);
    ASSERT_EQ(m_world->GetWJObjectNum(), 1);
    ASSERT_EQ(object->GetPatchNum(), 1);
    EXPECT_EQ(object->GetPatch(0)->GetSplineSurface(), nullptr);
    ASSERT_NE(object->GetPatch(0)->GetPolygonsGrid(), nullptr);
    EXPECT_EQ(object->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), polygons);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WorldCommandsTest, DeleteAllRoadSetLeavesNoRoads) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(m_world->CreateNewRoad(), nullptr);
    m_boxes.Answer(win32::IDNO);
    Command(ID_WORLD_DELETE_ALL_ROADS);
    ASSERT_NE(m_world->GetRoadList(), nullptr);
    EXPECT_EQ(m_world->GetRoadList()->CalcRoadNum(), 3);
    m_boxes.Answer(win32::IDYES);
    Command(ID_WORLD_DELETE_ALL_ROADS);
    EXPECT_EQ(m_world->GetRoadList(), nullptr);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(WorldCommandsTest, AddLightAndAddMarkerGoExactlyToTheSmallCursor) {
    m_doc->m_pEngine->pickedWorldPoint = WorldPoint(1.25f, -2.5f, 7.75f);
    Command(ID_LIGHTS_ADD_LIGHT);
    Command(ID_WORLD_ADD_MARKER);
    ASSERT_EQ(m_world->GetLightNum(), 1);
    const CSpaceVertex light = m_world->GetLight(0)->m_position;
    EXPECT_EQ(light.x, 1.25f);
    EXPECT_EQ(light.y, -2.5f);
    EXPECT_EQ(light.z, 7.75f);
    ASSERT_NE(m_world->GetMarkerList(), nullptr);
    const CSpaceVertex marker = m_world->GetMarkerList()->m_position;
    EXPECT_EQ(marker.x, 1.25f);
    EXPECT_EQ(marker.y, -2.5f);
    EXPECT_EQ(marker.z, 7.75f);
    EXPECT_TRUE(m_doc->IsModified());
    // Without a world: nothing, and nothing logged.
    m_doc->m_pEngine->world = nullptr;
    LogCapture log;
    Command(ID_LIGHTS_ADD_LIGHT);
    Command(ID_WORLD_ADD_MARKER);
    m_doc->m_pEngine->world = m_world;
    EXPECT_FALSE(log.Has("Error: CWJEditDoc::OnLightsAddlight()"));
    EXPECT_FALSE(log.Has("Error: CWJEditDoc::OnWorldAddmarker()"));
    EXPECT_EQ(m_world->GetLightNum(), 1);
}

TEST_F(WorldCommandsTest, NewBigWorldBuildsInTheProjectFolderAndRefusesNamesThatLeaveIt) {
    TempDir location;
    const std::string workingBefore = std::filesystem::current_path().string();
    const std::string titleBefore = m_doc->GetTitle().utf8_string();
    const CSpaceVertex cameraBefore = m_doc->GetCamera(5)->position;
    const std::uint8_t seaBefore = m_world->seaEnabled;
    // A name that is no plain file name: the dialog says so, nothing is built
    // and the views and the sea stay as they were.
    for (const char* name : {"../x", "a/b"}) {
        SCOPED_TRACE(name);
        m_boxes.Answer(win32::IDOK);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(name);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))
                ->ChangeValue(location.Path());
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
            Press(shown, wxID_CANCEL);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        EXPECT_EQ(m_driver.Pending(), 0u);
        EXPECT_EQ(m_doc->GetTitle().utf8_string(), titleBefore);
        EXPECT_TRUE(std::filesystem::is_empty(location.Path()));
        EXPECT_EQ(m_doc->GetCamera(5)->position.x, cameraBefore.x);
        EXPECT_EQ(m_doc->GetCamera(5)->position.y, cameraBefore.y);
        EXPECT_EQ(m_doc->GetCamera(5)->position.z, cameraBefore.z);
        EXPECT_EQ(m_world->seaEnabled, seaBefore);
    }
    m_boxes.Clear();

    m_doc->m_nCarRendering = 1;
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Track");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(location.Path());
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    const std::string folder = location.Path() + "/Track";
    EXPECT_TRUE(std::filesystem::exists(folder + "/Track.wld"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/track0.wjo"));
    EXPECT_EQ(m_doc->GetTitle().utf8_string(), "Track");
    EXPECT_EQ(std::string(m_doc->m_szLastFile), folder);
    EXPECT_EQ(std::filesystem::current_path().string(), workingBefore);
    EXPECT_EQ(m_world->seaEnabled, 1);
    EXPECT_EQ(m_doc->m_nCarRendering, 0);
    EXPECT_EQ(m_doc->m_pEngine->carMode, 0);
    EXPECT_FALSE(m_doc->IsModified());
}

// The file a new world replaced in this window is no longer open here:
// opened again, by the Open dialog or by the recent list (which holds it
// from an earlier session), it comes up in a window of its own.
TEST_F(WorldCommandsTest, TheFileANewBigWorldReplacedOpensAgainByEveryRoad) {
    TempDir files;
    const std::string path = WriteSmallProject(files.Path(), 2, 0.0f, 0.0f);
    ASSERT_FALSE(path.empty());
    m_frame->AddRecentFile(path);
    const auto type = [&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(path);
        Press(shown, wxID_OK);
    };
    const struct {
        const char* road;
        int command;
        const char* world;
    } roads[] = {{"the Open dialog", ID_FILE_OPEN, "Fresh"}, {"the recent list", ID_FILE_MRU_FILE1, "Other"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        m_driver.RunInNextModal(type);
        Command(ID_FILE_OPEN_IN_CURRENT);
        ASSERT_EQ(m_driver.Pending(), 0u);
        ASSERT_EQ(m_doc->GetFilename().utf8_string(), path);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(road.world);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(files.Path());
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        ASSERT_EQ(m_driver.Pending(), 0u);

        if (road.command == ID_FILE_OPEN) m_driver.RunInNextModal(type);
        Command(road.command);
        ASSERT_EQ(m_driver.Pending(), 0u);
        ASSERT_EQ(m_manager->GetDocumentsVector().size(), 2u) << "the file did not open";
        auto* opened = static_cast<CWJEditDoc*>(m_manager->GetDocumentsVector().back());
        ASSERT_NE(opened, m_doc);
        EXPECT_EQ(opened->GetFilename().utf8_string(), path);
        EXPECT_EQ(opened->m_pEngine->world->GetWJObjectNum(), 1);
        // The new world stays in its window.
        EXPECT_NE(m_doc->GetFilename().utf8_string(), path);
        EXPECT_EQ(m_doc->m_pEngine->world->project != nullptr ? m_doc->m_pEngine->world->project->GetWJONum() : 0, 1);
        m_manager->CloseDocument(opened, true);
        PumpPending();
        ASSERT_EQ(m_manager->GetDocumentsVector().size(), 1u);
    }
}

// The world New Big World made is open in its window as an open of its
// project file leaves it: that file opened again, by the Open dialog or
// (once saved) by the recent list, comes back to this window and opens no
// second one on the same project.
TEST_F(WorldCommandsTest, TheNewBigWorldsProjectFileOpensNoSecondWindow) {
    TempDir location;
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Fresh");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(location.Path());
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    ASSERT_EQ(m_driver.Pending(), 0u);
    const std::string project = location.Path() + "/Fresh/Fresh.wld";
    ASSERT_TRUE(std::filesystem::exists(project));
    ASSERT_EQ(m_world->GetWJObjectNum(), 1);
    const auto type = [&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(project);
        Press(shown, wxID_OK);
    };
    const struct {
        const char* road;
        int command;
    } roads[] = {{"the Open dialog", ID_FILE_OPEN}, {"the recent list after a Save", ID_FILE_MRU_FILE1}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        if (road.command == ID_FILE_OPEN) m_driver.RunInNextModal(type);
        else Command(ID_FILE_SAVE);
        Command(road.command);
        ASSERT_EQ(m_driver.Pending(), 0u);
        PumpPending();
        EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u) << "a second window on the project";
        EXPECT_EQ(m_frame->GetActiveDocument(), m_doc);
        EXPECT_EQ(m_doc->m_pEngine->world, m_world);
        EXPECT_EQ(m_world->GetWJObjectNum(), 1);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        while (m_manager->GetDocumentsVector().size() > 1) {
            m_manager->CloseDocument(m_manager->GetDocumentsVector().back(), true);
            PumpPending();
        }
    }
}

// A view shown again by a layout switch after New Big World shows the new
// world at once: the frame it presents as the switch is made is of the new
// world, with its counts, however recently it drew the world before (the
// clock stands: no redraw beat comes to its aid).
TEST_F(WorldCommandsTest, EachViewShownByALayoutSwitchAfterNewBigWorldDrawsTheNewWorldAtOnce) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(AddFlatGridObject(*m_world, 2, 10.0f * i, 0.0f, 0.0f), nullptr);
    m_world->CalcWJObjectNum();
    TempDir location;
    const auto objectsLine = [&](std::int64_t key) {
        const auto texts = LastFrameTexts();
        if (texts.count(key) == 0) return std::string("no frame");
        for (const std::string& text : texts.at(key))
            if (text.rfind("Objects: ", 0) == 0) return text;
        return std::string("no count");
    };
    const auto keys = [&](int layout) {
        std::vector<std::int64_t> shown;
        if (layout == ID_SINGLE_VIEW) shown.push_back(m_view->Key());
        else
            for (CWJEditView* pane : m_doc->m_pSplitViews) shown.push_back(pane->Key());
        return shown;
    };
    const struct {
        const char* name;
        int builtIn;
        int switchTo;
        const char* world;
        const char* tiles;
    } rows[] = {{"New Big World in the single view, then Split View", ID_SINGLE_VIEW, ID_SPLIT_VIEW, "First", "1"},
                {"New Big World in the split view, then Single View", ID_SPLIT_VIEW, ID_SINGLE_VIEW, "Second", "2"}};
    // Each view has drawn the world before.
    Command(ID_SPLIT_VIEW);
    PumpQuiet();
    Command(ID_SINGLE_VIEW);
    PumpQuiet();
    win32::SetClockForTests([]() -> std::uint32_t { return 900000; });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.builtIn);
        PumpQuiet();
        std::map<std::int64_t, std::string> before;
        for (std::int64_t key : keys(row.switchTo)) before[key] = objectsLine(key);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue(row.world);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(location.Path());
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM))->ChangeValue(row.tiles);
            static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_HEIGHT_OBJECT_NUM))->ChangeValue(row.tiles);
            Press(shown, CDlgNewBaseWorld::IDC_CREATE);
        });
        Command(ID_WORLD_NEW_BIG_WORLD);
        ASSERT_EQ(m_driver.Pending(), 0u);
        PumpQuiet();
        // The switch as the menu makes it; what each view shows is read
        // before the event loop turns again.
        m_fake.ClearCalls();
        wxCommandEvent command(wxEVT_MENU, row.switchTo);
        command.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(command);
        std::map<std::int64_t, std::string> atSwitch;
        for (std::int64_t key : keys(row.switchTo)) atSwitch[key] = objectsLine(key);
        PumpQuiet();
        for (std::int64_t key : keys(row.switchTo)) {
            SCOPED_TRACE(testing::Message() << "view " << key);
            // The perspective views count what they draw; the
            // orthographic ones show no count.
            if (before[key] != "no count") EXPECT_NE(objectsLine(key), before[key]) << "the new world's counts";
            EXPECT_EQ(atSwitch[key], objectsLine(key));
        }
    }
    win32::SetClockForTests(SteppingClock);
}

TEST_F(WorldCommandsTest, NewBigWorldHoldsNothingOfTheWorldOpenBefore) {
    // The world in work: ground, a light and a marker added at the small
    // cursor, an AI line, a scene camera, a pre-world spline, its own water
    // level and sun, and the Hills brush running on it. The views draw the
    // lines, the light and the marker.
    m_fake.Expect(&DriverTable::DrawLine3D).Expect(&DriverTable::DrawPoint3D);
    m_frame->SetActiveDocument(m_doc);
    AddFlatGridObject(*m_world, 4, 0.0f, 0.0f, 0.0f);
    m_doc->m_pEngine->pickedWorldPoint = WorldPoint(1.0f, 0.0f, 1.0f);
    Command(ID_LIGHTS_ADD_LIGHT);
    Command(ID_WORLD_ADD_MARKER);
    CLine* line = AddWorldLine(*m_world, {WorldPoint(0, 0, 0), WorldPoint(2, 0, 0), WorldPoint(3, 0, 2)});
    line->AllocateMemForAIPath();
    line->aiPath = 1;
    ASSERT_NE(m_world->CreateNewSceneCamera(), nullptr);
    AddPreWorldSpline(*m_doc->m_pEngine->GetPreWorld(), {WorldPoint(0, 0, 0), WorldPoint(10, 0, 0)});
    m_world->waterHeightLevel = 7.0f;
    m_world->sunRadius = 99.0f;
    wxPoint centre;
    FitCameraToView(m_doc->GetCamera(5), &centre);
    wxUIActionSimulator sim;
    ASSERT_TRUE(ClickInView(sim, m_doc->GetCamera(5), centre));
    CToolPanelContainer* container = m_frame->GetToolPanelContainer();
    container->ShowPanel(8, 1);
    auto* hills = dynamic_cast<CToolPanel*>(container->GetPanel(8));
    ASSERT_NE(hills, nullptr);
    ui::BitmapButton* start = hills->GetButton(CDlgHills::kStart);
    ASSERT_NE(start, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, start->GetId());
    click.SetEventObject(start);
    start->ProcessWindowEvent(click);
    ASSERT_EQ(hills->GetRunState(), 2);
    ASSERT_EQ(container->GetToolMode(), 2);
    m_doc->Modify(false);

    TempDir location;
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_NAME))->ChangeValue("Fresh");
        static_cast<wxTextCtrl*>(shown.FindWindow(CDlgNewBaseWorld::IDC_PROJECT_LOCATION))->ChangeValue(location.Path());
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    Command(ID_WORLD_NEW_BIG_WORLD);
    ASSERT_EQ(m_driver.Pending(), 0u);

    // The brush stopped with the world it ran on.
    EXPECT_NE(hills->GetRunState(), 2);
    EXPECT_EQ(container->GetToolMode(), 1);
    // The new world and its files hold only the new ground, with a new
    // world's settings.
    const CWorld fresh;
    const std::string folder = location.Path() + "/Fresh";
    CWorld reopened;
    reopened.skipTextureBindingOnOpen = 1;
    ASSERT_EQ(reopened.OpenProject((folder + "/Fresh.wld").c_str(), folder.c_str()), 1);
    for (CWorld* world : {m_world, &reopened}) {
        SCOPED_TRACE(world == m_world ? "in the editor" : "reopened");
        EXPECT_EQ(world->GetLightList(), nullptr);
        EXPECT_EQ(world->GetLightNum(), 0);
        EXPECT_EQ(world->GetMarkerList(), nullptr);
        EXPECT_EQ(world->GetLineList(), nullptr);
        EXPECT_EQ(world->GetSceneCameraList(), nullptr);
        world->CalcWJObjectNum();
        ASSERT_EQ(world->GetWJObjectNum(), 1);
        EXPECT_STREQ(world->GetWJObject(0)->GetName(), "fresh0");
        EXPECT_EQ(world->waterHeightLevel, fresh.waterHeightLevel);
        EXPECT_EQ(world->sunRadius, fresh.sunRadius);
        EXPECT_EQ(world->seaEnabled, 1);
    }
    EXPECT_EQ(m_doc->m_pEngine->GetPreWorld()->GetSplineList(), nullptr);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(WorldCommandsTest, NewBigWorldShowsItsBlocksLoadedAsOpeningItsProjectShowsThem) {
    // Time stands still: the view is drawn again only when something asks
    // for it past the redraw throttle of a view never clicked.
    win32::SetClockForTests([]() -> std::uint32_t { return 700000; });
    TempDir location;
    // Two tiles across, each its own block.
    m_driver.RunInNextModal([&](wxDialog& shown) {
        const auto set = [&](int id, const char* text) {
            static_cast<wxTextCtrl*>(shown.FindWindow(id))->ChangeValue(text);
        };
        set(CDlgNewBaseWorld::IDC_PROJECT_NAME, "Track");
        set(CDlgNewBaseWorld::IDC_PROJECT_LOCATION, location.Path().c_str());
        set(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, "2");
        set(CDlgNewBaseWorld::IDC_WIDTH_BLOCK_NUM, "2");
        set(CDlgNewBaseWorld::IDC_WORLD_WIDTH, "192");
        Press(shown, CDlgNewBaseWorld::IDC_CREATE);
    });
    PumpQuiet();
    m_fake.ClearCalls();
    auto paints = std::make_shared<int>(0);
    m_view->GetCanvas()->Bind(wxEVT_PAINT, [paints](wxPaintEvent& event) {
        ++*paints;
        event.Skip();
    });
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_WORLD_NEW_BIG_WORLD));
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(m_driver.Pending(), 0u);
    // The view's frame for the new world is asked for while a long operation
    // pumps (as the reopening below does when the machine is busy); the
    // view draws it when the event loop next has nothing to do, and a paint
    // before then shows the frame it had.
    *paints = 0;
    ASSERT_TRUE(PumpUntil([&] { return *paints > 0 || m_view->GetCanvas()->IsFrameDue(); }, PumpWaitingMessage));

    // Every block is loaded, and the project file says so.
    const auto names = [](CWorld& world) {
        std::vector<std::string> found;
        for (int i = 0; i < world.GetWJObjectNum(); ++i) found.push_back(world.GetWJObject(i)->GetName());
        return found;
    };
    ASSERT_NE(m_world->project, nullptr);
    ASSERT_EQ(m_world->project->GetWJONum(), 2);
    EXPECT_EQ(names(*m_world), (std::vector<std::string>{"track0", "track1"}));
    const std::string folder = location.Path() + "/Track";
    CWorld reopened;
    reopened.skipTextureBindingOnOpen = 1;
    ASSERT_EQ(reopened.OpenProject((folder + "/Track.wld").c_str(), folder.c_str()), 1);
    EXPECT_EQ(names(reopened), names(*m_world));
    // Nothing is left unsaved: the files hold the sea the view shows.
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(m_world->seaEnabled, 1);
    EXPECT_EQ(reopened.seaEnabled, 1);

    // The view shows them without input. The world has its sea: each block
    // is drawn by the ground's pass and again by the sea's. The first frame
    // makes the buffers and draws fewer; the frame it asks for draws them.
    std::vector<std::string> seen;
    EXPECT_TRUE(PumpUntilViewShows(m_view, "Objects: 4", &seen))
        << "the view's last frame: " << ::testing::PrintToString(seen);
    const std::vector<std::string> built = seen;

    // Opening the project, as its files hold it, shows the same.
    m_driver.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(folder + "/Track.wld");
        Press(shown, wxID_OK);
    });
    Command(ID_FILE_OPEN_IN_CURRENT);
    ASSERT_EQ(m_driver.Pending(), 0u);
    ASSERT_EQ(names(*m_doc->m_pEngine->world), (std::vector<std::string>{"track0", "track1"}));
    EXPECT_TRUE(PumpUntilViewShows(m_view, "Objects: 4", &seen))
        << "the view's last frame: " << ::testing::PrintToString(seen);
    EXPECT_EQ(seen, built);
    win32::SetClockForTests(SteppingClock);
}

TEST_F(WorldCommandsTest, LandscapeAndContextTexturingRememberTheirOwnValues) {
    CWJObject* object = AddGridObject(*m_world, FlatQuads(1, 1));
    ASSERT_NE(object, nullptr);
    SelectObjects({object});
    CDlgTextureManager* manager = m_frame->m_pTextureManager;
    // No current texture: the message, no dialog.
    m_boxes.Answer(win32::IDOK);
    Command(ID_WORLD_LANDSCAPE_TEXTURING);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "There are no current texture. Please select any texture in Texture manager");

    CTexturePack* pack = m_world->CreateNewTexturePack();
    ASSERT_NE(pack, nullptr);
    pack->SetTexturePackName("land.trc");
    pack->SetTexturePackPath("land.trc");
    CTexture& texture = *pack->AddNewTexture();
    texture.SetName("grass.tga");
    manager->SetDocument(m_doc);
    manager->RefreshPackList();
    manager->SelectTexture(&texture);
    ASSERT_EQ(manager->GetSelTexxture(), &texture);

    // Each command's dialog shows what it was closed with last; OK applies.
    // "Skip null Textures" opens ticked each time: ticked, the selected
    // object's untextured polygon keeps no texture; unticked, it takes one.
    struct Step {
        int id;
        int shownTiling;
        int chosenTiling;
        bool ok;
        bool untick;
        const CTexture* polygonTexture;
    };
    const Step steps[] = {
        {ID_WORLD_LANDSCAPE_TEXTURING, 0, 3, true, false, nullptr},
        {ID_CONTEXT_TEXTURING, 0, 2, true, false, nullptr},
        {ID_WORLD_LANDSCAPE_TEXTURING, 3, 5, false, true, nullptr},  // Cancel keeps 3
        {ID_WORLD_LANDSCAPE_TEXTURING, 3, 3, true, false, nullptr},
        {ID_CONTEXT_TEXTURING, 2, 2, true, true, &texture},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.id << " " << step.shownTiling);
        m_doc->Modify(false);
        m_driver.RunInNextModal([&](wxDialog& shown) {
            auto& dialog = dynamic_cast<CDlgTexturing&>(shown);
            EXPECT_EQ(dialog.m_nTiling, step.shownTiling);
            EXPECT_EQ(dialog.m_nReplaceTexture, 1);
            auto* skip = static_cast<wxCheckBox*>(shown.FindWindow(CDlgTexturing::IDC_SKIP_NULL_TEXTURES));
            EXPECT_TRUE(skip->GetValue());
            if (step.untick) skip->SetValue(false);
            static_cast<wxRadioButton*>(shown.FindWindow(CDlgTexturing::IDC_TILING_1X + step.chosenTiling))
                ->SetValue(true);
            Press(shown, step.ok ? int(CDlgTexturing::IDC_OK) : int(wxID_CANCEL));
        });
        Command(step.id);
        EXPECT_EQ(m_driver.Pending(), 0u);
        EXPECT_EQ(m_doc->IsModified(), step.ok);
        EXPECT_EQ(MainGrid(object)->GetPolygon(0)->GetTexture(0), step.polygonTexture);
    }
    manager->SelectTexture(nullptr);
}

TEST_F(NewWorldViewTest, NewBigWorldIsShownFromAboveWholeAndAnOpenedWorldKeepsItsCameras) {
    // Two tiles across, one along: a ground of 192 x 96 m.
    constexpr float kAcross = 192.0f;
    constexpr float kAlong = 96.0f;
    m_modal.RunInNextModal([&](wxDialog& shown) {
        const auto set = [&](int id, const std::string& text) {
            static_cast<wxTextCtrl*>(shown.FindWindow(id))->ChangeValue(text);
        };
        set(CDlgNewBaseWorld::IDC_PROJECT_NAME, "Track");
        set(CDlgNewBaseWorld::IDC_PROJECT_LOCATION, m_location.Path());
        set(CDlgNewBaseWorld::IDC_WIDTH_OBJECT_NUM, "2");
        set(CDlgNewBaseWorld::IDC_WORLD_WIDTH, "192");
        wxCommandEvent press(wxEVT_BUTTON, CDlgNewBaseWorld::IDC_CREATE);
        press.SetEventObject(shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE));
        shown.FindWindow(CDlgNewBaseWorld::IDC_CREATE)->ProcessWindowEvent(press);
    });
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_WORLD_NEW_BIG_WORLD));
    PumpPending();
    ASSERT_EQ(m_modal.Pending(), 0u);
    CWorld* world = m_doc->m_pEngine->world;
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->GetWJObjectNum(), 2);

    // The perspective view looks down on the ground: its grass covers a large
    // part of the frame (seen edge-on it took a thousandth), and all four
    // corners of the ground are in view. The first frames make the world's
    // buffers; a frame after them draws it.
    constexpr double kLargePart = 0.25;
    double share = 0.0;
    for (int frame = 0; frame < 8 && share < kLargePart; ++frame) {
        ASSERT_TRUE(NextFrame());
        share = GroundShare();
    }
    EXPECT_GE(share, kLargePart) << "the ground takes " << share << " of the perspective view";
    const CCamera& perspective = *m_doc->GetCamera(5);
    const wxSize size = m_view->GetCanvas()->GetClientSize();
    for (const wxRealPoint& corner : GroundCorners(perspective, kAcross, kAlong)) {
        EXPECT_GT(corner.x, 0.0);
        EXPECT_LT(corner.x, size.x);
        EXPECT_GT(corner.y, 0.0);
        EXPECT_LT(corner.y, size.y);
    }

    // The orthographic views frame it: the whole ground inside each view and
    // over half of its width.
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_SPLIT_VIEW));
    PumpPending();
    ASSERT_TRUE(PumpUntil([&] {
        return m_doc->m_pSplitViews[0] != nullptr && m_doc->GetCamera(1)->GetViewportWidth() > 0 &&
               m_doc->GetCamera(2)->GetViewportWidth() > 0 && m_doc->GetCamera(3)->GetViewportWidth() > 0;
    }));
    ASSERT_TRUE(NextFrame());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(testing::Message() << "camera " << n);
        const CCamera& camera = *m_doc->GetCamera(n);
        const double width = camera.GetViewportWidth();
        const double height = camera.GetViewportHeight();
        double left = width, right = 0.0;
        for (const wxRealPoint& corner : GroundCorners(camera, kAcross, kAlong)) {
            EXPECT_GE(corner.x, 0.0);
            EXPECT_LE(corner.x, width);
            EXPECT_GE(corner.y, 0.0);
            EXPECT_LE(corner.y, height);
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
        }
        EXPECT_GT(right - left, 0.5 * width);
    }

    // The cameras shown are the world's and its files': the project opened
    // as it was written shows the same.
    EXPECT_FALSE(m_doc->IsModified());
    const std::string folder = m_location.Path() + "/Track";
    CWorld reopened;
    reopened.skipTextureBindingOnOpen = 1;
    ASSERT_EQ(reopened.OpenProject((folder + "/Track.wld").c_str(), folder.c_str()), 1);
    for (int n = 1; n <= 6; ++n) {
        CCamera stored;
        world->GetCamera(n - 1, &stored);
        ExpectSameCamera(*m_doc->GetCamera(n), stored, n);
        CCamera written;
        reopened.GetCamera(n - 1, &written);
        ExpectSameCamera(*m_doc->GetCamera(n), written, n);
    }

    // An opened world keeps the cameras it stored: moved and saved, it opens
    // where it was left, not framed anew. The window that made the project
    // holds it: File > New, File > Close of that window, then File > Open in
    // the new world's window, whose cameras are not the file's.
    m_doc->GetCamera(5)->position.Set(10.0f, 3.0f, -20.0f);
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_SAVE));
    PumpPending();
    ASSERT_FALSE(m_doc->IsModified());
    std::vector<CCamera> saved(6);
    for (int n = 1; n <= 6; ++n) m_doc->GetCamera(n)->CopyTo(&saved[static_cast<std::size_t>(n - 1)]);
    ASSERT_NE(m_manager->CreateNewDocument(), nullptr);
    m_frame->GetDocumentNotebook()->SetSelection(0);
    ASSERT_EQ(m_frame->GetActiveDocument(), m_doc);
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_CLOSE));
    ASSERT_TRUE(PumpUntil([&] { return m_manager->GetDocumentsVector().size() == 1u; }));
    m_doc = m_frame->GetActiveDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
    // Cameras 1 to 5 (framed by New Big World, 5 moved since) are not those
    // of the new world's window before the open.
    for (int n = 1; n <= 5; ++n) {
        const CSpaceVertex& fresh = m_doc->GetCamera(n)->position;
        const CSpaceVertex& stored = saved[static_cast<std::size_t>(n - 1)].position;
        ASSERT_TRUE(fresh.x != stored.x || fresh.y != stored.y || fresh.z != stored.z) << "camera " << n;
    }
    m_modal.RunInNextModal([&](wxDialog& shown) {
        static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(folder + "/Track.wld");
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(shown.FindWindow(wxID_OK));
        shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
    });
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_OPEN));
    PumpPending();
    ASSERT_EQ(m_modal.Pending(), 0u);
    ASSERT_EQ(m_manager->GetDocumentsVector().size(), 1u);
    ASSERT_EQ(m_frame->GetActiveDocument(), m_doc);
    ASSERT_NE(m_doc->m_pEngine->world, nullptr);
    ASSERT_EQ(m_doc->m_pEngine->world->GetWJObjectNum(), 2);
    for (int n = 1; n <= 6; ++n) ExpectSameCamera(*m_doc->GetCamera(n), saved[static_cast<std::size_t>(n - 1)], n);
}

// A second New Big World in the split layout, made while an orthographic
// pane drew last: the world's sea is made on the perspective pane's device
// (the single view, hidden, has none) and the pane draws it as it drew the
// first world's, and the log stays clean.
TEST_F(NewWorldViewTest, ASecondNewBigWorldInTheSplitLayoutDrawsItsSea) {
    NewBigWorld("First");
    wxCommandEvent split(wxEVT_MENU, ID_SPLIT_VIEW);
    m_frame->ProcessWindowEvent(split);
    ui::RenderCanvas* perspective = m_doc->m_pSplitViews[3]->GetCanvas();
    ui::RenderCanvas* top = m_doc->m_pSplitViews[0]->GetCanvas();
    ASSERT_TRUE(PumpUntil([&] { return perspective->HasFrame() && top->HasFrame(); }));
    for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(NextFrame());
    const double firstSea = SeaShare(*perspective);
    ASSERT_GT(firstSea, 0.05) << "the first world's sea";
    EXPECT_EQ(NewErrors(), "");

    // A click in the Top pane: it draws last.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.m_x = 4;
        event.m_y = 4;
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.SetEventObject(top);
        top->ProcessWindowEvent(event);
    }
    ASSERT_EQ(m_doc->m_nActiveViewport, 1);
    // It draws at once (the still clock holds back the click's own redraw).
    const DriverWindowKey topKey = m_doc->m_pSplitViews[0]->Key();
    const auto quiet = [&] {
        for (int pass = 0, before = -1; pass < 100 && before != m_frames; ++pass) {
            before = m_frames;
            PumpPending();
        }
    };
    quiet();
    m_doc->GetCamera(1)->lastFrameTime = 0;
    top->Refresh(false);
    ASSERT_TRUE(PumpUntil([&] { return m_lastKey == topKey; }));
    quiet();
    ASSERT_EQ(m_lastKey, topKey);

    NewBigWorld("Second");
    for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(NextFrame());
    EXPECT_GT(SeaShare(*perspective), 0.5 * firstSea) << "the first world's sea took " << firstSea;
    EXPECT_EQ(NewErrors(), "");
}

// A layout switch after New Big World, each view the switch shows having
// drawn the world before: a view's first frame on its new device makes the
// world's textures under the progress window, and no view is painted
// meanwhile with the picture it kept of the world before, nor blank, nor
// with part of the world (a 3D view's ground missing over its sea); each is
// painted with the new world whole as soon as the switch is made.
TEST_F(NewWorldViewTest, EachViewALayoutSwitchShowsAfterNewBigWorldIsPaintedOnlyWithTheNewWorld) {
    const auto layout = [&](int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        m_frame->ProcessWindowEvent(command);
    };
    const auto canvases = [&](int id) {
        std::vector<ui::RenderCanvas*> shown;
        if (id == ID_SINGLE_VIEW) shown.push_back(m_view->GetCanvas());
        else
            for (CWJEditView* pane : m_doc->m_pSplitViews) shown.push_back(pane->GetCanvas());
        return shown;
    };
    const auto allDrawn = [&](int id) {
        for (ui::RenderCanvas* canvas : canvases(id))
            if (!canvas->HasFrame()) return false;
        return true;
    };
    NewBigWorld("Before", 2);
    layout(ID_SPLIT_VIEW);
    ASSERT_TRUE(PumpUntil([&] { return allDrawn(ID_SPLIT_VIEW); }));
    layout(ID_SINGLE_VIEW);
    ASSERT_TRUE(NextFrame());

    // What the paints of the views shown by the switch show.
    // The 3D view among the views shown by a layout.
    const auto view3D = [&](int id) -> CWJEditSingleView* {
        if (id == ID_SINGLE_VIEW) return m_view;
        for (CWJEditView* pane : m_doc->m_pSplitViews)
            if (m_doc->GetCamera(pane->m_nViewNumber)->GetViewType() == CCamera::kPerspective) return pane;
        return nullptr;
    };
    struct Watch {
        bool on = false;
        std::map<ui::RenderCanvas*, wxBitmap> before;
        std::map<ui::RenderCanvas*, int> paints;
        std::vector<std::string> wrong;
        // The 3D view's canvas and key, and the polygons of the frame each
        // of its paints showed.
        ui::RenderCanvas* canvas3D = nullptr;
        DriverWindowKey key3D = 0;
        std::vector<int> polygons3D;
        // The polygons the engine had drawn by each window's last frame: a
        // 3D view's count, as its status text shows it ("Polygons: n").
        std::map<DriverWindowKey, int> polygonsPresented;
    };
    auto watch = std::make_shared<Watch>();
    m_onPresent = [this, watch](DriverWindowKey key) {
        watch->polygonsPresented[key] = m_doc->m_pEngine->polygonsDrawn;
    };
    for (int id : {ID_SINGLE_VIEW, ID_SPLIT_VIEW})
        for (ui::RenderCanvas* canvas : canvases(id))
            canvas->Bind(wxEVT_PAINT, [watch, canvas](wxPaintEvent& event) {
                event.Skip();
                if (!watch->on || watch->before.count(canvas) == 0) return;
                ++watch->paints[canvas];
                if (!canvas->HasFrame()) watch->wrong.push_back("blank");
                else if (canvas->LastFrame().IsSameAs(watch->before[canvas])) watch->wrong.push_back("the world before");
                else if (canvas == watch->canvas3D) watch->polygons3D.push_back(watch->polygonsPresented[watch->key3D]);
            });
    const struct {
        const char* name;
        int builtIn;
        int switchTo;
        const char* world;
        int tiles;
    } rows[] = {{"New Big World in the single view, then Split View", ID_SINGLE_VIEW, ID_SPLIT_VIEW, "First", 1},
                {"New Big World in the split view, then Single View", ID_SPLIT_VIEW, ID_SINGLE_VIEW, "Second", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        layout(row.builtIn);
        ASSERT_TRUE(NextFrame());
        watch->before.clear();
        watch->paints.clear();
        watch->wrong.clear();
        for (ui::RenderCanvas* canvas : canvases(row.switchTo)) {
            ASSERT_TRUE(canvas->HasFrame());
            watch->before[canvas] = canvas->LastFrame();
        }
        NewBigWorld(row.world, row.tiles);
        ASSERT_TRUE(NextFrame());
        CWJEditSingleView* shown3D = view3D(row.switchTo);
        ASSERT_NE(shown3D, nullptr);
        watch->canvas3D = shown3D->GetCanvas();
        watch->key3D = shown3D->Key();
        watch->polygons3D.clear();
        watch->on = true;
        layout(row.switchTo);
        const bool painted = PumpUntil([&] {
            for (ui::RenderCanvas* canvas : canvases(row.switchTo))
                if (watch->paints[canvas] == 0) return false;
            return true;
        });
        PumpPending();
        watch->on = false;
        EXPECT_TRUE(painted) << "each view shown is painted";
        EXPECT_EQ(watch->wrong, std::vector<std::string>{}) << "what the views were painted with";
        // The world whole, as the 3D view draws it once all is made.
        for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(NextFrame());
        const int whole = watch->polygonsPresented[watch->key3D];
        ASSERT_GT(whole, 0);
        EXPECT_EQ(watch->polygons3D, std::vector<int>(watch->polygons3D.size(), whole))
            << "the polygons of the world each paint of the 3D view showed; whole: " << whole;
    }
}

// A world whose only block cannot be read (cut, garbage, empty, missing),
// opened with File > Open into an empty window, names the block and draws
// what it has without it: its sky where the empty window showed the views'
// background, and its sea where the block's ground was. The log holds the
// block's own lines and nothing else.
TEST_F(NewWorldViewTest, AWorldWhoseOnlyBlockCannotBeReadDrawsItsSkyAndSea) {
    // The views' background, as an empty window shows it at its centre.
    ASSERT_TRUE(NextFrame());
    const wxImage empty = m_view->GetCanvas()->LastFrame().ConvertToImage();
    const int cx = empty.GetWidth() / 2, cy = empty.GetHeight() / 2;
    const unsigned char background[3] = {empty.GetRed(cx, cy), empty.GetGreen(cx, cy), empty.GetBlue(cx, cy)};
    const auto backgroundShare = [&] {
        const wxImage frame = m_view->GetCanvas()->LastFrame().ConvertToImage();
        const unsigned char* rgb = frame.GetData();
        const long pixels = static_cast<long>(frame.GetWidth()) * frame.GetHeight();
        long shown = 0;
        for (long i = 0; i < pixels; ++i)
            if (std::equal(background, background + 3, rgb + 3 * i)) ++shown;
        return pixels > 0 ? static_cast<double>(shown) / static_cast<double>(pixels) : 1.0;
    };
    ASSERT_GT(backgroundShare(), 0.9);

    // The dialog's defaults make one tile in one block: the world's ground
    // hides part of its sea.
    NewBigWorld("Track");
    for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(NextFrame());
    const double groundSea = SeaShare(*m_view->GetCanvas());
    EXPECT_EQ(NewErrors(), "");
    const std::string folder = m_location.Path() + "/Track";
    std::vector<std::string> blocks;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".wjo") blocks.push_back(entry.path().filename().string());
    ASSERT_EQ(blocks.size(), 1u);
    const std::string block = folder + "/" + blocks[0];
    const std::string good = TempDir::Read(block);
    ASSERT_GT(good.size(), 64u);

    const auto write = [&](const std::string& bytes) {
        std::FILE* file = std::fopen(block.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    };
    const struct {
        const char* name;
        std::function<void()> damage;
    } damages[] = {
        {"cut", [&] { write(good.substr(0, good.size() / 2)); }},
        {"garbage", [&] { write(std::string(3000, '\x5a')); }},
        {"empty", [&] { write(""); }},
        {"missing", [&] { ASSERT_TRUE(std::filesystem::remove(block)); }},
    };
    MessageBoxScript boxes;
    for (const auto& damage : damages) {
        SCOPED_TRACE(std::string(damage.name) + " block");
        write(good);
        damage.damage();
        m_manager->CloseDocuments(true);
        m_doc = static_cast<CWJEditDoc*>(m_manager->CreateNewDocument());
        ASSERT_NE(m_doc, nullptr);
        m_view = static_cast<CWJEditSingleView*>(m_doc->GetFirstView());
        ASSERT_TRUE(PumpUntil([&] { return m_view->GetCanvas()->HasFrame(); }));
        NewErrors();

        boxes.Clear();
        boxes.Answer(win32::IDOK);
        m_modal.RunInNextModal([&](wxDialog& shown) {
            static_cast<wxTextCtrl*>(shown.FindWindow(ui::FileDialog::IDC_FILE_NAME))->ChangeValue(folder + "/Track.wld");
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(shown.FindWindow(wxID_OK));
            shown.FindWindow(wxID_OK)->ProcessWindowEvent(press);
        });
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_MENU, ID_FILE_OPEN));
        PumpPending();
        ASSERT_EQ(m_modal.Pending(), 0u);
        ASSERT_EQ(m_manager->GetDocumentsVector().size(), 1u);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.find("The block \"" + blocks[0] + "\" of"), std::string::npos)
            << boxes.Boxes()[0].text;
        ASSERT_EQ(m_doc->m_pEngine->world->GetWJObjectNum(), 0);

        for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(NextFrame());
        EXPECT_LT(backgroundShare(), 0.01) << "the views' background shows where the sky should be";
        EXPECT_GT(SeaShare(*m_view->GetCanvas()), groundSea) << "with its ground the world's sea took " << groundSea;
        // The block's lines: its read failed, and the loading says which.
        std::string others;
        bool told = false;
        const std::string errors = NewErrors();
        for (std::size_t at = 0; at < errors.size();) {
            const std::size_t end = errors.find('\n', at);
            const std::string line = errors.substr(at, end - at);
            at = end + 1;
            if (line.rfind("Error: CWorld :: ManageLoadedBlocks()", 0) == 0) {
                told = true;
            } else if (line.rfind("Error: CWorld :: OpenFrom()", 0) != 0) {
                others += line + "\n";
            }
        }
        EXPECT_TRUE(told) << errors;
        EXPECT_EQ(others, "");
    }
}
