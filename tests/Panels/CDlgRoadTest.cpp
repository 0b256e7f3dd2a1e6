// The Road panel on the main frame with the engine's road tool: the whole
// run through the stage buttons, the stage-order messages, resuming a road
// by picking its line, cancel and delete at each stage, the fields' typed
// values and trackbars, texture sets, line marks and a cut that runs out of
// memory.
#include "WJEdit2/Panels/CDlgRoad.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Modelling/CRoadTool.h"
#include "WJEngine2/Textures/CRoadTextureSet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FieldCommit.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/FakeShell.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using Words = std::vector<std::int32_t>;

// A 20 x 20 flat landscape from the origin; the road lines run along x.
class RoadPanelTest : public ToolPanelTest<CDlgRoad, 17> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        m_world = m_engine->world;
        m_tool = m_engine->roadTool;
        ASSERT_NE(m_tool, nullptr);
        m_land = Shown(AddFlatGridObject(*m_world, 20, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_land, nullptr);
        m_world->RaiseIDCountersToIDsInUse();
        m_container->ShowPanel(17, 1);
    }
    CLine* Line(float z) { return AddWorldLine(*m_world, {WorldPoint(3.5f, 0.0f, z), WorldPoint(16.5f, 0.0f, z)}); }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    // Select line, a click on the line at z, create the road.
    void StartOn(float z) {
        Press(CDlgRoad::kSelectLine);
        Click(Pixel(10.0f, z));
        ASSERT_NE(m_panel->GetLine(), nullptr);
        Press(CDlgRoad::kCreateRoad);
        ASSERT_EQ(m_panel->GetRunState(), 3);
    }
    // The tool's parameters for this small grid, typed into the fields.
    void SmallRoad() {
        Type(1210, "2.5");
        Type(1039, "1");
        Type(1008, "2");
        Type(1009, "2");
    }
    int LineCount() const { return m_world->GetLineList() != nullptr ? m_world->GetLineList()->CalcLineNum() : 0; }
    // The landscape grid's vertices, bit for bit (the cut turns the patch's
    // spline surface into a free grid for good; the grid is what it restores).
    std::vector<std::uint32_t> GridBits() const {
        std::vector<std::uint32_t> bits;
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            for (float v : {grid->GetVertex(i)->x, grid->GetVertex(i)->y, grid->GetVertex(i)->z}) {
                std::uint32_t b;
                std::memcpy(&b, &v, sizeof b);
                bits.push_back(b);
            }
        }
        return bits;
    }
    // The ground area (seen from above) of the landscape's shown polygons.
    double ShownArea() const { return ShownAreaFromAbove(MainGrid(m_land)); }
    std::vector<int> HiddenFlags() const {
        std::vector<int> flags;
        const CPolygonsGrid* grid = MainGrid(m_land);
        for (int i = 0; i < grid->GetPolygonNum(); ++i) flags.push_back(grid->GetPolygon(i)->m_closed);
        return flags;
    }

    FakeShell m_shell;
    CWorld* m_world = nullptr;
    CRoadTool* m_tool = nullptr;
    CWJObject* m_land = nullptr;
};

TEST_F(RoadPanelTest, FullRunThroughTheStageButtonsLeavesTheRoadObjectsAndNoRecord) {
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}));
    CLine* line = Line(10.5f);
    StartOn(10.5f);
    EXPECT_EQ(m_panel->GetLine(), line);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    SmallRoad();
    EXPECT_FLOAT_EQ(m_tool->m_width, 2.5f);
    EXPECT_EQ(m_tool->m_line, line);
    const int objects = m_world->GetWJObjectNum();
    Press(CDlgRoad::kFirstStage);
    ASSERT_NE(m_world->GetRoadList(), nullptr);
    EXPECT_EQ(m_world->GetRoadList()->m_stage, 1);
    Press(CDlgRoad::kSecondStage);
    EXPECT_EQ(m_world->GetRoadList()->m_stage, 2);
    Press(CDlgRoad::kThirdStage);
    EXPECT_EQ(m_world->GetRoadList()->m_stage, 3);
    Press(CDlgRoad::kFinishing);
    EXPECT_EQ(m_world->GetRoadList(), nullptr);
    EXPECT_GT(m_world->GetWJObjectNum(), objects);
    int roads = 0;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o)
        roads += m_world->GetWJObject(o)->m_objectType == CWJObject::kRoad ? 1 : 0;
    EXPECT_GT(roads, 0);
    EXPECT_EQ(m_panel->GetRunState(), 3);
    Press(CDlgRoad::kApply);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}));
}

// The cut divides the landscape along the road, moves its vertices onto
// the road and hides what lies under it; deleting the finished road's
// objects gives the landscape back as it was: the polygons the pieces
// replaced shown, the pieces gone, every vertex where it stood.
TEST_F(RoadPanelTest, DeletingTheRoadObjectsShowsTheGroundTheCutHid) {
    ASSERT_NEAR(ShownArea(), 400.0, 0.01);
    const std::vector<std::uint32_t> terrain = GridBits();
    const std::vector<int> hidden = HiddenFlags();
    Line(10.5f);
    StartOn(10.5f);
    SmallRoad();
    Press(CDlgRoad::kFirstStage);
    Press(CDlgRoad::kSecondStage);
    Press(CDlgRoad::kThirdStage);
    Press(CDlgRoad::kFinishing);
    Press(CDlgRoad::kApply);
    ASSERT_LT(ShownArea(), 400.0 - 20.0);
    int roads = 0;
    m_world->SelectAllWJObjects(0);
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object->m_objectType != CWJObject::kRoad) continue;
        object->m_selectedOwn = 1;
        object->UpdateSelectionFlag();
        ++roads;
    }
    ASSERT_GT(roads, 0);
    ASSERT_NE(GridBits(), terrain) << "the cut moved the landscape";
    m_world->DeleteSelected();
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        ASSERT_NE(m_world->GetWJObject(o)->m_objectType, CWJObject::kRoad);
    }
    EXPECT_NEAR(ShownArea(), 400.0, 0.05);
    EXPECT_EQ(HiddenFlags(), hidden);
    EXPECT_EQ(GridBits(), terrain);
}

// A road built along a line to its end (the record gone with Finishing)
// and applied is deleted from the panel: select line, a click on the line
// it was built on, delete, "Delete the road?", OK: its objects go and the
// ground comes back as it was, as the view's Delete gives it back. On a
// line no road was built along, delete says what to pick and deletes
// nothing.
TEST_F(RoadPanelTest, DeleteTakesTheRoadBuiltAlongThePickedLine) {
    const std::vector<std::uint32_t> terrain = GridBits();
    const std::vector<int> hidden = HiddenFlags();
    const int objects = m_world->GetWJObjectNum();
    Line(4.5f);
    Line(12.5f);
    StartOn(12.5f);
    SmallRoad();
    for (int stage : {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage, CDlgRoad::kThirdStage, CDlgRoad::kFinishing})
        Press(stage);
    Press(CDlgRoad::kApply);
    ASSERT_EQ(m_world->GetRoadList(), nullptr);
    ASSERT_GT(m_world->GetWJObjectNum(), objects);
    ASSERT_NE(GridBits(), terrain) << "the cut moved the landscape";

    const int built = m_world->GetWJObjectNum();
    MessageBoxScript boxes;
    Press(CDlgRoad::kSelectLine);
    Click(Pixel(10.0f, 4.5f));
    ASSERT_NE(m_panel->GetLine(), nullptr);
    boxes.Answer(win32::IDOK);
    Press(CDlgRoad::kDeleteRoad);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "No road is built along the picked line: pick the line a road was built on.");
    EXPECT_EQ(m_world->GetWJObjectNum(), built);
    Press(CDlgRoad::kSelectLine);
    Click(Pixel(10.0f, 12.5f));
    ASSERT_NE(m_panel->GetLine(), nullptr);
    boxes.Clear();
    boxes.Answer(win32::IDOK);
    Press(CDlgRoad::kDeleteRoad);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Delete the road?");
    EXPECT_EQ(m_world->GetWJObjectNum(), objects) << "the road's objects are gone";
    EXPECT_EQ(GridBits(), terrain);
    EXPECT_EQ(HiddenFlags(), hidden);
    EXPECT_NEAR(ShownArea(), 400.0, 0.05);
    EXPECT_EQ(LineCount(), 2) << "the lines drawn stay";
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}));
}

TEST_F(RoadPanelTest, StagesOutOfOrderAnswerWithTheirMessages) {
    Line(13.0f);
    StartOn(13.0f);
    SmallRoad();
    CRoad* roads[4] = {nullptr, AddRoadAtStage(*m_tool, Line(4.5f), 1), AddRoadAtStage(*m_tool, Line(10.5f), 2),
                       AddRoadAtStage(*m_tool, Line(16.5f), 3)};
    const struct {
        int stage;
        int button;
        const char* message;  // "" none
    } cases[] = {
        {0, CDlgRoad::kSecondStage, ""},
        {0, CDlgRoad::kThirdStage, ""},
        {1, CDlgRoad::kFirstStage, "This stage is complete, please try next"},
        {1, CDlgRoad::kThirdStage, "Too early for this stage, please try later"},
        {1, CDlgRoad::kFinishing, "Too early for this stage, please try before"},
        {2, CDlgRoad::kSecondStage, "This stage has completed. Repeat it? "},
        {2, CDlgRoad::kFirstStage, "This stage is complete, please try next"},
        {3, CDlgRoad::kThirdStage, "This stage has completed. Repeat it?"},
        {3, CDlgRoad::kFirstStage, "This stage is complete, please try next"},
    };
    for (const auto& c : cases) {
        if (c.stage == 0) {
            m_tool->m_roadNum = 0;
            m_tool->m_line = nullptr;
        } else {
            m_panel->EditRoad(roads[c.stage]);
        }
        MessageBoxScript boxes;
        boxes.Answer(win32::IDNO);
        Press(c.button);
        if (*c.message == '\0') {
            EXPECT_TRUE(boxes.Boxes().empty()) << c.stage << " " << c.button;
            ui::MessageBox("", "", win32::MB_OK);  // takes the answer no box needed
            continue;
        }
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.stage << " " << c.button;
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(boxes.Boxes()[0].caption, "WJEdit 2");
        EXPECT_EQ(roads[c.stage]->m_stage, c.stage) << "a No or a refusal changes nothing";
    }
    EXPECT_NE(m_world->GetRoadList(), nullptr);
}

TEST_F(RoadPanelTest, PickingALineOfAnUnfinishedRoadResumesIt) {
    m_tool->m_width = 2.5f;
    CRoad* road = AddRoadAtStage(*m_tool, Line(10.5f), 1);
    ASSERT_NE(road->m_centreLine, nullptr);
    Press(CDlgRoad::kSelectLine);
    ASSERT_NE(road->m_sideLine1, nullptr);
    Click(Pixel(10.0f, road->m_sideLine1->GetPoint(0)->z));
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(m_tool->GetRoad(), road);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Press(CDlgRoad::kFirstStage);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "This stage is complete, please try next");
}

TEST_F(RoadPanelTest, CancelAtStageOneRemovesRoadAndLinesAndTheNextClickIsSafe) {
    Line(10.5f);
    StartOn(10.5f);
    SmallRoad();
    const int lines = LineCount();
    Press(CDlgRoad::kFirstStage);
    ASSERT_NE(m_world->GetRoadList(), nullptr);
    EXPECT_GT(LineCount(), lines);
    Press(CDlgRoad::kCancel);
    EXPECT_EQ(m_world->GetRoadList(), nullptr);
    EXPECT_LE(LineCount(), lines);
    EXPECT_EQ(m_panel->GetLine(), nullptr);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    Press(CDlgRoad::kSelectLine);
    Click(Pixel(10.0f, 10.5f));
    Click(Pixel(10.0f, 3.0f));
    EXPECT_EQ(m_panel->GetLine(), nullptr);
}

TEST_F(RoadPanelTest, CancelAfterTheCutRestoresTheLandscapeAndDeleteKeepsNothingOfTheRun) {
    const std::vector<std::uint32_t> terrain = GridBits();
    const std::vector<int> hidden = HiddenFlags();
    const int objects = m_world->GetWJObjectNum();
    CLine* line = Line(10.5f);
    for (int button : {CDlgRoad::kCancel, CDlgRoad::kDeleteRoad}) {
        while (m_world->GetRoadList() != nullptr) m_world->DeleteRoad(m_world->GetRoadList());
        StartOn(10.5f);
        SmallRoad();
        Press(CDlgRoad::kFirstStage);
        Press(CDlgRoad::kSecondStage);
        Press(CDlgRoad::kThirdStage);
        ASSERT_EQ(m_world->GetRoadList()->m_stage, 3);
        ASSERT_GT(m_world->GetWJObjectNum(), objects);
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        Press(button);
        EXPECT_EQ(m_world->GetWJObjectNum(), objects) << button;
        EXPECT_EQ(GridBits(), terrain) << button;
        EXPECT_EQ(HiddenFlags(), hidden) << button;
        EXPECT_EQ(m_panel->GetRunState(), 1);
        if (button == CDlgRoad::kCancel) {
            // The record stays at stage 2, to be resumed.
            ASSERT_NE(m_world->GetRoadList(), nullptr);
            EXPECT_EQ(m_world->GetRoadList()->m_stage, 2);
            EXPECT_TRUE(boxes.Boxes().empty());
            ui::MessageBox("", "", win32::MB_OK);
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, "Delete the road?");
            EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
            EXPECT_EQ(m_world->GetRoadList(), nullptr);
            EXPECT_EQ(m_world->GetLineList(), line);
            EXPECT_EQ(LineCount(), 1);
        }
    }
}

TEST_F(RoadPanelTest, TypedValuesAreClampedTruncatedOrRestored) {
    Line(10.5f);
    StartOn(10.5f);
    const struct {
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1210, "0", "1.0000"},   {1210, "99", "50.0000"}, {1210, "abc", "50.0000"},
        {1210, "7.25", "7.2500"}, {1009, "7.9", "7"},      {1009, "x", "7"},
        {1009, "0", "1"},        {1009, "60", "50"},
    };
    for (const auto& c : cases) {
        Type(c.id, c.typed);
        EXPECT_EQ(Text(c.id), c.shown) << c.id << " " << c.typed;
    }
    EXPECT_FLOAT_EQ(m_panel->m_fWidth, 7.25f);
    EXPECT_FLOAT_EQ(m_tool->m_width, 7.25f);
    EXPECT_EQ(m_panel->m_nPolygonsNum, 50);
    EXPECT_EQ(m_tool->m_polygonsNum, 50);
    EXPECT_EQ(Position(1263), 12);  // (7.25 - 1) x 2.0408163
    EXPECT_EQ(Position(1265), 99);  // 49 x 2.0408163 lies just below 100
    Scroll(1265, 20);
    EXPECT_EQ(m_panel->m_nPolygonsNum, 10);  // 1 + 49 x 0.19999999, truncated
    EXPECT_EQ(Text(1009), "10");
}

TEST_F(RoadPanelTest, DefaultsAndTheEnablingRules) {
    EXPECT_EQ(Text(1039), "32.0000");
    EXPECT_EQ(Position(1268), 100);
    EXPECT_EQ(Text(1210), "12.0000");
    Line(10.5f);
    StartOn(10.5f);
    const auto enabled = [this](int id) { return Control(id)->IsEnabled(); };
    EXPECT_TRUE(enabled(1210));
    EXPECT_TRUE(enabled(1062));
    EXPECT_FALSE(enabled(1010));
    Check(1059, true);
    EXPECT_FALSE(enabled(1062));
    EXPECT_TRUE(enabled(1010));
    EXPECT_FALSE(enabled(1011)) << "no roadside polygons while the roadside width is 0";
    EXPECT_FALSE(enabled(1270));
    Type(1010, "10");
    EXPECT_TRUE(enabled(1011));
    EXPECT_TRUE(enabled(1270));
}

TEST_F(RoadPanelTest, TextureSetListFeedsTheTool) {
    Line(10.5f);
    StartOn(10.5f);
    EXPECT_EQ(Control<wxListBox>(1269)->GetCount(), 0u);
    EXPECT_EQ(m_tool->m_textureSet, nullptr);
    CRoadTextureSet* first = m_world->CreateNewRoadTextureSet();
    CRoadTextureSet* second = m_world->CreateNewRoadTextureSet();
    ASSERT_NE(second, nullptr);
    first->SetName("asphalt");
    second->SetName("gravel");
    m_panel->SetToolState(1);
    ASSERT_EQ(Control<wxListBox>(1269)->GetCount(), 2u);
    EXPECT_EQ(Control<wxListBox>(1269)->GetString(1), "gravel");
    StartOn(10.5f);
    EXPECT_EQ(m_tool->m_textureSet, first);
}

TEST_F(RoadPanelTest, MarkFollowsTheHeldLine) {
    CLine* a = Line(4.5f);
    CLine* b = Line(12.5f);
    Press(CDlgRoad::kSelectLine);
    Click(Pixel(10.0f, 4.5f));
    EXPECT_EQ(a->toolMark, 1);
    Press(CDlgRoad::kSelectLine);
    Click(Pixel(10.0f, 12.5f));
    EXPECT_EQ(a->toolMark, 0);
    EXPECT_EQ(b->toolMark, 1);
    EXPECT_EQ(m_panel->GetLine(), b);
}

// The line the panel holds is drawn selected (red) while the panel is in
// view; hidden by another tool, after an Apply of a road or with the line
// only picked, the panel lets go of it: neither mark nor red stays in the
// session (a marked line is stored unselected, so a reopen showed none).
TEST_F(RoadPanelTest, HidingThePanelLetsGoOfItsLineAndItsRed) {
    for (const bool built : {false, true}) {
        SCOPED_TRACE(built ? "a road created, then hidden" : "a line picked, then hidden");
        m_container->ShowPanel(17, 1);
        CLine* line = Line(built ? 12.5f : 4.5f);
        if (built) {
            SmallRoad();
            StartOn(12.5f);
        } else {
            Press(CDlgRoad::kSelectLine);
            Click(Pixel(10.0f, 4.5f));
            ASSERT_EQ(m_panel->GetLine(), line);
        }
        ASSERT_NE(line->selected, 0) << "the held line is drawn red";
        m_container->ShowPanel(13, 1);
        EXPECT_EQ(m_panel->GetLine(), nullptr);
        EXPECT_EQ(line->toolMark, 0);
        EXPECT_EQ(line->selected, 0) << "still drawn red";
    }
}

TEST_F(RoadPanelTest, ACutOutOfMemoryShowsNothingAndCancelRestoresTheLandscape) {
    const std::vector<std::uint32_t> terrain = GridBits();
    const int objects = m_world->GetWJObjectNum();
    Line(10.5f);
    int failed = 0;
    for (int pass : {0, 1, 3, 8, 40, 200}) {
        while (m_world->GetRoadList() != nullptr) m_world->DeleteRoad(m_world->GetRoadList());
        StartOn(10.5f);
        SmallRoad();
        Press(CDlgRoad::kFirstStage);
        Press(CDlgRoad::kSecondStage);
        ASSERT_EQ(m_world->GetRoadList()->m_stage, 2) << pass;
        MessageBoxScript boxes;
        InjectAllocationFailure(pass);
        Press(CDlgRoad::kThirdStage);
        InjectAllocationFailure(-1);
        EXPECT_TRUE(boxes.Boxes().empty()) << pass;
        EXPECT_EQ(m_world->GetRoadList()->m_stage, 3) << pass;
        if (m_world->GetRoadList()->m_builtObjectIDs.empty()) ++failed;
        Press(CDlgRoad::kCancel);
        EXPECT_EQ(m_world->GetWJObjectNum(), objects) << pass;
        EXPECT_EQ(GridBits(), terrain) << pass;
    }
    EXPECT_GT(failed, 0);
}


// The main frame's own Road panel over a landscape in the single view, seen
// from above, worked with the pointer: its buttons clicked, the lines
// clicked in the view.
class RoadInTheViewTest : public FakeDriverFrameTest {
protected:
    RoadInTheViewTest() {
        ExpectWorldOfObjectsViews(m_fake);
        m_fake.Expect(&DriverTable::UpdateMeshVIB);
    }
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        m_world = m_doc->m_pEngine->world;
        AddFlatGridObject(*m_world, 20, 0.0f, 0.0f, 0.0f);
        m_world->RaiseIDCountersToIDsInUse();
        m_lineA = AddWorldLine(*m_world, {WorldPoint(3.5f, 0.0f, 4.5f), WorldPoint(16.5f, 0.0f, 4.5f)});
        m_lineB = AddWorldLine(*m_world, {WorldPoint(3.5f, 0.0f, 12.5f), WorldPoint(16.5f, 0.0f, 12.5f)});
        m_container = m_frame->GetToolPanelContainer();
        m_container->ShowPanel(17, 1);  // as its page's button shows it
        m_panel = dynamic_cast<CDlgRoad*>(m_container->GetPanel(17));
        ASSERT_NE(m_panel, nullptr);
        m_camera = m_doc->GetCamera(m_view->m_nViewNumber);
        m_doc->m_nActiveViewport = m_view->m_nViewNumber;
        CCamera camera;
        camera.SetViewType(CCamera::kTop);
        camera.SetScaleX(20.0f);
        camera.SetScaleY(20.0f);
        *m_camera = camera;
        wxPoint centre;
        ASSERT_NO_FATAL_FAILURE(FitCameraToView(m_camera, &centre));
        const CSpaceVertex middle = WorldPoint(10.0f, 0.0f, 10.0f);
        m_camera->CentreOn(&middle);
    }
    // The document closes without its question.
    void TearDown() override {
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    void ClickButton(int control) { ClickPanelButton(m_sim, *m_panel, control); }
    // The text put into the field and the field left (the road's size is
    // not what these tests are about).
    void TypeInto(int id, const char* text) {
        auto* field = dynamic_cast<wxTextCtrl*>(m_panel->FindWindow(id));
        ASSERT_NE(field, nullptr) << id;
        field->ChangeValue(text);
        ui::CommitField(*field);
    }
    // "select line" and a click on the line at z in the view.
    void PickLine(float z) {
        ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgRoad::kSelectLine));
        ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRunState() == 2; }));
        const CSpaceVertex point = WorldPoint(10.0f, 0.0f, z);
        float sx = 0.0f;
        float sy = 0.0f;
        m_camera->ProjectOrtho(point, &sx, &sy);
        ASSERT_TRUE(ClickInView(m_sim, m_camera, wxPoint(static_cast<int>(sx), static_cast<int>(sy))));
        ASSERT_TRUE(PumpUntil([&] { return m_panel->GetLine() != nullptr; })) << "the click at z " << z << " took no line";
    }
    // A road built along the line at z through the stages up to the last
    // one given, then applied.
    void BuildRoad(float z, int lastStage) {
        ASSERT_NO_FATAL_FAILURE(PickLine(z));
        ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgRoad::kCreateRoad));
        ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRunState() == 3; }));
        // A road this small landscape takes: width, depth and polygon counts.
        for (const auto& [id, text] : {std::pair(1210, "2.5"), std::pair(1039, "1"), std::pair(1008, "2"),
                                       std::pair(1009, "2")})
            ASSERT_NO_FATAL_FAILURE(TypeInto(id, text));
        CRoadTool* tool = m_doc->m_pEngine->roadTool;
        const int stages[] = {CDlgRoad::kFirstStage, CDlgRoad::kSecondStage, CDlgRoad::kThirdStage,
                              CDlgRoad::kFinishing};
        for (int n = 0; n < 4; ++n) {
            ASSERT_NO_FATAL_FAILURE(ClickButton(stages[n]));
            ASSERT_TRUE(PumpUntil([&] {
                const CRoad* road = tool->GetRoad();
                return n == 3 ? road == nullptr : road != nullptr && road->m_stage == n + 1;
            })) << "stage " << n + 1;
            if (stages[n] == lastStage) break;
        }
        ASSERT_NO_FATAL_FAILURE(ClickButton(CToolPanel::kApply));
        ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRunState() == 1; }));
    }
    // The road objects, by name.
    std::map<std::string, int> RoadObjects() const {
        std::map<std::string, int> roads;
        for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
            const CWJObject* object = m_world->GetWJObject(o);
            if (object->m_objectType == CWJObject::kRoad && object->GetName() != nullptr) ++roads[object->GetName()];
        }
        return roads;
    }

    // A road built along line A through the stages up to lastOfA, then one
    // along line B left at its cut (applied without Finishing: its run is
    // left open, B's record keeping its objects); line A picked, delete,
    // OK: A's road goes, B's stays.
    void DeleteAWhileBIsLeftOpen(int lastOfA) {
        ASSERT_NO_FATAL_FAILURE(BuildRoad(4.5f, lastOfA));
        const std::map<std::string, int> roadA = RoadObjects();
        ASSERT_EQ(roadA.size(), 1u);
        ASSERT_NO_FATAL_FAILURE(BuildRoad(12.5f, CDlgRoad::kThirdStage));
        std::map<std::string, int> roadB = RoadObjects();
        roadB.erase(roadA.begin()->first);
        ASSERT_EQ(roadB.size(), 1u);
        int open = 0;
        for (const CRoad* r = m_world->GetRoadList(); r != nullptr; r = r->GetNext())
            open += r->m_stage == 3 && !r->m_builtObjectIDs.empty() ? 1 : 0;
        ASSERT_GE(open, 1) << "B's run is left open";

        // A's line, or, A left at its cut, one of its side lines: the pick
        // resumes A's run.
        float z = 4.5f;
        for (const CRoad* r = m_world->GetRoadList(); r != nullptr; r = r->GetNext())
            if (r->m_sideLine1 != nullptr && r->m_sideLine1->GetPoint(0)->z < 8.0f) z = r->m_sideLine1->GetPoint(0)->z;
        ASSERT_EQ(z != 4.5f, lastOfA == CDlgRoad::kThirdStage);
        ASSERT_NO_FATAL_FAILURE(PickLine(z));
        if (lastOfA == CDlgRoad::kThirdStage) {
            ASSERT_EQ(m_panel->GetRunState(), 3) << "A's run resumed";
        }
        MessageBoxScript boxes;
        boxes.Answer(win32::IDOK);
        ASSERT_NO_FATAL_FAILURE(ClickButton(CDlgRoad::kDeleteRoad));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty() && m_panel->GetRunState() == 1; }));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
        EXPECT_EQ(boxes.Boxes()[0].text, "Delete the road?");
        EXPECT_EQ(RoadObjects(), roadB) << "A's road goes, B's stays";
        int roads = 0;
        for (const CRoad* r = m_world->GetRoadList(); r != nullptr; r = r->GetNext()) {
            ++roads;
            EXPECT_EQ(r->m_stage, 3) << "B's record stays at its cut";
        }
        EXPECT_EQ(roads, 1);
        EXPECT_TRUE(m_doc->IsModified());
    }

    wxUIActionSimulator m_sim;
    CWorld* m_world = nullptr;
    CToolPanelContainer* m_container = nullptr;
    CDlgRoad* m_panel = nullptr;
    CCamera* m_camera = nullptr;
    CLine* m_lineA = nullptr;
    CLine* m_lineB = nullptr;
};


TEST_F(RoadInTheViewTest, DeleteTakesTheFinishedRoadAlongThePickedLineWhileAnotherRunIsLeftOpen) {
    DeleteAWhileBIsLeftOpen(CDlgRoad::kFinishing);
}

// A left at its cut too: the pick resumes A's run, and the delete takes A's
// objects, not those of the road built last.
TEST_F(RoadInTheViewTest, DeleteTakesTheResumedRoadAlongThePickedLineWhileAnotherRunIsLeftOpen) {
    DeleteAWhileBIsLeftOpen(CDlgRoad::kThirdStage);
}

}  // namespace
