// The Tunnel panel on the main frame: the three lines picked in the top view,
// the rebuild at every parameter change, the unequal second contour, apply
// (also while a picking button is down) and cancel, the enabling rules and
// the fields' clamps, and the marks of the lines it lets go.
#include "WJEdit2/Panels/CDlgTunnel.h"

#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CTunnelTool.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/PickedLines.h"
#include "WJEdit2/Shell/CToolPanelContainer.h"
#include "WJEdit2/Shell/CToolsPanelTabCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/RenderCanvas.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/Shell/FakeDriverViews.h"
#include "tests/support/ui/ModalDriver.h"

#include <wx/uiaction.h>

namespace {

using Words = std::vector<std::int32_t>;

class TunnelPanelTest : public ToolPanelTest<CDlgTunnel, 14> {
protected:
    // A landscape of 20 x 20 unit quads from (0, 0); a square cross-section
    // standing at z = 5 about (10, 0) and a path from there to z = 15 along
    // x = 10; the second contour candidate of two points lies apart.
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        CWorld& world = *m_engine->world;
        m_land = AddFlatGridObject(world, 20, 0.0f, 0.0f, 0.0f);
        world.RaiseIDCountersToIDsInUse();
        m_square = AddWorldLine(world, {LinePoint(9, -1, 5), LinePoint(9, 1, 5), LinePoint(11, 1, 5),
                                        LinePoint(11, -1, 5), LinePoint(9, -1, 5)});
        m_path = AddWorldLine(world, {LinePoint(10, 0, 5), LinePoint(10, 0, 10), LinePoint(10, 0, 15)});
        m_two = AddWorldLine(world, {LinePoint(-6, 0, -5), LinePoint(-3, 0, -5)});
        m_container->ShowPanel(14, 1);
    }
    void Click(wxPoint pixel) {
        ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y);
        ViewRelease(0, pixel.x, pixel.y);
    }
    // First contour and path picked; both picking buttons released again.
    void PickFirstAndPath() {
        Press(CDlgTunnel::kFirstContour);
        Click(Pixel(11.0f, 5.0f));
        Press(CDlgTunnel::kPath);
        Click(Pixel(10.0f, 12.0f));
        ASSERT_EQ(m_panel->GetLine(0), m_square);
        ASSERT_EQ(m_panel->GetLine(1), m_path);
    }
    int Objects() const { return m_engine->world->GetWJObjectNum(); }
    int Tunnels() const {
        CTunnel* list = m_engine->world->GetTunnelList();
        return list != nullptr ? list->CalcTunnelNum() : 0;
    }
    int HiddenLand() const {
        const CPolygonsGrid* grid = MainGrid(m_land);
        int n = 0;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) n += grid->GetPolygon(i)->m_closed != 0 ? 1 : 0;
        return n;
    }
    bool Enabled(int id) const { return Control(id)->IsEnabled(); }

    CWJObject* m_land = nullptr;
    CLine* m_square = nullptr;
    CLine* m_path = nullptr;
    CLine* m_two = nullptr;
};

TEST_F(TunnelPanelTest, PicksHoldTheLinesAndEveryChangeRebuildsTheTunnel) {
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 2, 0, 0, 0}));
    EXPECT_FALSE(Enabled(1188));
    Press(CDlgTunnel::kFirstContour);
    EXPECT_EQ(m_panel->GetRunState(), 2);
    EXPECT_EQ(ButtonWords()[0], 1);
    Click(Pixel(11.0f, 5.0f));
    EXPECT_EQ(m_panel->GetLine(0), m_square);
    EXPECT_EQ(m_engine->tunnelTool->firstContour, m_square);
    EXPECT_EQ(m_square->toolMark, 1);
    Press(CDlgTunnel::kPath);
    EXPECT_EQ(ButtonWords()[0], 0) << "the other picking buttons are shown up";
    Click(Pixel(10.0f, 12.0f));
    EXPECT_EQ(m_panel->GetLine(1), m_path);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Objects(), 2) << "built at the second pick";
    EXPECT_EQ(Tunnels(), 1);
    EXPECT_TRUE(Enabled(1188));

    const std::vector<std::function<void()>> changes = {
        [&] { Type(1188, "3"); },
        [&] { Scroll(1181, 30); },
        [&] { Check(1190, false); },
        [&] { ChooseRadio(1056); },
    };
    for (const auto& change : changes) {
        m_doc->Modify(false);
        change();
        EXPECT_EQ(Objects(), 2);
        EXPECT_EQ(Tunnels(), 1);
        EXPECT_NE(m_engine->tunnelTool->tunnelNum, 0);
        EXPECT_TRUE(m_doc->IsModified());
    }
    CTunnel* tunnel = m_engine->world->GetTunnelList();
    ASSERT_NE(tunnel, nullptr);
    ASSERT_NE(tunnel->m_object, nullptr);
    EXPECT_EQ(tunnel->m_object->m_renderSetPrepared, 1) << "the rebuilt tunnel is ready for the draw passes";
    EXPECT_EQ(m_engine->tunnelTool->m_contourSegmentNum, 3);
    EXPECT_EQ(m_engine->tunnelTool->m_firstClosingMode, 2);
    EXPECT_EQ(m_engine->tunnelTool->clipWorldByTunnel, 0);
}

TEST_F(TunnelPanelTest, AnUnequalSecondContourIsRefusedWithAWarning) {
    PickFirstAndPath();
    Press(CDlgTunnel::kSecondContour);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    Click(Pixel(-4.0f, -5.0f));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "First and second contour must has equal number of vertices");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_panel->GetLine(2), nullptr);
    EXPECT_EQ(m_engine->tunnelTool->endContour, nullptr);
    EXPECT_EQ(m_two->toolMark, 0);
    EXPECT_TRUE(m_panel->GetButton(CToolPanel::kApply)->IsEnabled());
    Type(1009, "5");
    EXPECT_EQ(Tunnels(), 1) << "built without the second contour";
}

TEST_F(TunnelPanelTest, ApplyWhileAPickingButtonIsDownAcceptsTheTunnel) {
    PickFirstAndPath();
    Type(1009, "5");
    ASSERT_EQ(Objects(), 2);
    ASSERT_EQ(m_panel->GetButtonState(CDlgTunnel::kPath), 1);
    Press(CToolPanel::kApply);
    EXPECT_EQ(m_engine->tunnelTool->tunnelNum, 0);
    EXPECT_EQ(m_panel->GetLine(0), nullptr);
    EXPECT_EQ(m_square->toolMark, 0);
    EXPECT_EQ(m_path->toolMark, 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 0, 2, 2, 0, 0, 0}));
    PickFirstAndPath();
    Type(1009, "4");
    EXPECT_EQ(Objects(), 3) << "the next run's tunnel leaves the applied one";
    EXPECT_EQ(Tunnels(), 2);
}

TEST_F(TunnelPanelTest, CancelRemovesTheTunnelAndShowsTheLandAgain) {
    PickFirstAndPath();
    Type(1009, "5");
    ASSERT_EQ(Objects(), 2);
    ASSERT_GT(HiddenLand(), 0);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Objects(), 1);
    EXPECT_EQ(Tunnels(), 0);
    EXPECT_EQ(HiddenLand(), 0);
    EXPECT_EQ(m_square->toolMark, 0);
    EXPECT_EQ(m_path->toolMark, 0);
    EXPECT_EQ(m_panel->GetRunState(), 1);
}

TEST_F(TunnelPanelTest, LengthDivisionAndTheFieldsRules) {
    PickFirstAndPath();
    ChooseRadio(1054);
    EXPECT_FALSE(Enabled(1188));
    EXPECT_FALSE(Enabled(1179));
    EXPECT_TRUE(Enabled(1008));
    EXPECT_TRUE(Enabled(1180));
    EXPECT_EQ(m_engine->tunnelTool->m_contourSegmentNum, -1);
    EXPECT_EQ(m_engine->tunnelTool->m_contourSegmentLength, 4.0f);
    const struct {
        int field;
        const char* typed;
        const char* shown;
        int trackbar;
        int position;
    } cases[] = {
        {1186, "-1", "0.0000", 1187, 0},    {1186, "3", "3.0000", 1187, 100}, {1184, "30", "20.0000", 1185, 99},
        {1039, "0", "1", 1182, 0},          {1040, "16", "16", 1183, 99},     {1008, "abc", "4.0000", 1180, 19},
    };
    for (const auto& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.field << " typed " << c.typed;
        EXPECT_EQ(Position(c.trackbar), c.position) << c.field << " typed " << c.typed;
    }
    EXPECT_EQ(m_engine->tunnelTool->m_noiseIntensity, 3.0f);
}

TEST_F(TunnelPanelTest, LinesLetGoLoseTheirMarks) {
    PickFirstAndPath();
    Press(CDlgTunnel::kFirstContour);
    Click(Pixel(-4.0f, -5.0f));  // the two-point line replaces the square
    EXPECT_EQ(m_square->toolMark, 0);
    EXPECT_EQ(m_two->toolMark, 1);
    m_panel->SetToolState(1);
    EXPECT_EQ(m_two->toolMark, 0);
    EXPECT_EQ(m_path->toolMark, 0);
    EXPECT_EQ(m_panel->GetLine(1), nullptr);
    EXPECT_EQ(m_engine->tunnelTool->pathContour, nullptr);
}

TEST_F(TunnelPanelTest, APathDeletedWhileHeldIsDropped) {
    PickFirstAndPath();
    ASSERT_NE(m_engine->world->GetTunnelList(), nullptr);
    const CWJObject* built = m_engine->world->GetTunnelList()->m_object;
    m_engine->world->DeleteLine(m_path);
    EXPECT_EQ(m_panel->GetLine(1), nullptr);
    EXPECT_EQ(m_engine->tunnelTool->pathContour, nullptr);
    Type(1009, "5");
    EXPECT_EQ(Objects(), 2) << "nothing more built";
    EXPECT_EQ(m_engine->world->GetTunnelList()->m_object, built);
}

// The panel's seven groups, each a box with its title, in the panel's box.
TEST_F(TunnelPanelTest, EveryGroupHasItsTitle) {
    EXPECT_EQ(GroupBoxes(), (std::vector<std::string>{"", "First && end contour", "Path Contour", "Path Geometry",
                                                      "First closing part", "End closing part", "Clipping", "Noise"}));
}

// The main frame's own Tunnel panel over a landscape in the single view,
// worked with the pointer: its buttons clicked, the lines clicked in the
// view, an arch (the first contour) seen from the front and its path seen
// from above, as the user draws them.
class TunnelInTheViewTest : public FakeDriverFrameTest {
protected:
    TunnelInTheViewTest() { ExpectWorldOfObjectsViews(m_fake); }
    void SetUp() override {
        FakeDriverFrameTest::SetUp();
        if (HasFatalFailure()) return;
        m_frame->SetActiveDocument(m_doc);
        m_frame->GetToolsPanelTab()->CreatePages(m_doc);
        CWorld& world = *m_doc->m_pEngine->world;
        AddFlatGridObject(world, 20, 0.0f, 0.0f, 0.0f);
        world.RaiseIDCountersToIDsInUse();
        // An arch at z = 5 across x = 10, from below the ground to 2 above
        // it, closed; its path along x = 10.
        m_arch = AddWorldLine(world, {LinePoint(9, -1, 5), LinePoint(9, 1, 5), LinePoint(10, 2, 5),
                                      LinePoint(11, 1, 5), LinePoint(11, -1, 5), LinePoint(9, -1, 5)});
        m_path = AddWorldLine(world, {LinePoint(10, 0, 5), LinePoint(10, 0, 10), LinePoint(10, 0, 15)});
        m_container = m_frame->GetToolPanelContainer();
        m_container->ShowPanel(14, 1);  // as its page's button shows it
        m_panel = dynamic_cast<CDlgTunnel*>(m_container->GetPanel(14));
        ASSERT_NE(m_panel, nullptr);
        m_camera = m_doc->GetCamera(m_view->m_nViewNumber);
        m_doc->m_nActiveViewport = m_view->m_nViewNumber;
    }
    // The document closes without its question.
    void TearDown() override {
        if (m_doc != nullptr) m_doc->Modify(false);
        FakeDriverFrameTest::TearDown();
    }
    // The single view shows the world from the front or from above, 20
    // pixels a unit, (10, 0, 10) in its middle.
    void Look(int viewType) {
        CCamera camera;
        camera.SetViewType(viewType);
        camera.SetScaleX(20.0f);
        camera.SetScaleY(20.0f);
        *m_camera = camera;
        wxPoint centre;
        ASSERT_NO_FATAL_FAILURE(FitCameraToView(m_camera, &centre));
        const CSpaceVertex middle = LinePoint(10, 0, 10);
        m_camera->CentreOn(&middle);
    }
    // The view's pixel of a world point.
    wxPoint PixelOf(float x, float y, float z) const {
        const CSpaceVertex point = LinePoint(x, y, z);
        float sx = 0.0f;
        float sy = 0.0f;
        m_camera->ProjectOrtho(point, &sx, &sy);
        return wxPoint(static_cast<int>(sx), static_cast<int>(sy));
    }
    void ClickButton(int control) { ClickPanelButton(m_sim, *m_panel, control); }
    void ClickView(wxPoint pixel) { ASSERT_TRUE(ClickInView(m_sim, m_camera, pixel)); }
    // The view turned to the side, the picking button pressed and the
    // world point clicked.
    void Pick(int viewType, int button, float x, float y, float z) {
        ASSERT_NO_FATAL_FAILURE(Look(viewType));
        ClickButton(button);
        ClickView(PixelOf(x, y, z));
    }
    // The tunnel the tool builds: its element's object, or null.
    const CWJObject* Tunnel() const {
        const CTunnel* tunnel = m_doc->m_pEngine->world->GetTunnelList();
        return tunnel != nullptr ? tunnel->m_object : nullptr;
    }

    wxUIActionSimulator m_sim;
    CToolPanelContainer* m_container = nullptr;
    CDlgTunnel* m_panel = nullptr;
    CCamera* m_camera = nullptr;
    CLine* m_arch = nullptr;
    CLine* m_path = nullptr;
};

TEST_F(TunnelInTheViewTest, TheTunnelIsBuiltAtTheSecondPick) {
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kFront, CDlgTunnel::kFirstContour, 9, 0, 5));
    ASSERT_EQ(m_panel->GetLine(0), m_arch);
    EXPECT_EQ(Tunnel(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kTop, CDlgTunnel::kPath, 10, 0, 12));
    ASSERT_EQ(m_panel->GetLine(1), m_path);
    // No field changed: the pick itself built it, ready for the views.
    ASSERT_NE(Tunnel(), nullptr);
    EXPECT_NE(Tunnel()->m_renderSetPrepared, 0);
    EXPECT_EQ(m_doc->m_pEngine->world->GetWJObjectNum(), 2);
    EXPECT_TRUE(m_doc->IsModified());
}

// "apply the changes" with the first contour missing (its click hit no
// line) says so and keeps the run: the path stays held, and the arch picked
// then builds the tunnel that the next apply keeps. The lines let go lose
// the red of their picks.
TEST_F(TunnelInTheViewTest, ApplyWithAPickMissingSaysWhatIsMissingAndKeepsTheRun) {
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kFront, CDlgTunnel::kFirstContour, 5, 0, 5));  // beside the arch
    ASSERT_EQ(m_panel->GetLine(0), nullptr);
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kTop, CDlgTunnel::kPath, 10, 0, 12));
    ASSERT_EQ(m_panel->GetLine(1), m_path);
    EXPECT_EQ(Tunnel(), nullptr);

    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ClickButton(CToolPanel::kApply);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); })) << "apply said nothing";
    EXPECT_EQ(boxes.Boxes()[0].text, CDlgTunnel::kNoContourMessage);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Warning");
    EXPECT_EQ(m_panel->GetRunState(), 3);
    EXPECT_EQ(m_panel->GetLine(1), m_path) << "the run goes on";
    EXPECT_EQ(m_path->toolMark, 1);

    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kFront, CDlgTunnel::kFirstContour, 9, 0, 5));
    ASSERT_EQ(m_panel->GetLine(0), m_arch);
    ASSERT_NE(Tunnel(), nullptr);
    ClickButton(CToolPanel::kApply);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRunState() == 1; }));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(Tunnel(), nullptr) << "kept";
    EXPECT_EQ(m_doc->m_pEngine->tunnelTool->tunnelNum, 0);
    for (const CLine* line : {m_arch, m_path}) {
        EXPECT_EQ(line->toolMark, 0);
        EXPECT_EQ(line->selected, 0) << "still drawn red";
    }
}

// The picks select the line they take and unselect the others; once the
// tunnel is kept, every line is selected as it was before the first pick:
// the lines held, and a second contour the panel refused (its point count
// differs from the arch's), carry no red, and a line the user had selected
// keeps its selection.
TEST_F(TunnelInTheViewTest, ApplyGivesEveryLineTheSelectionItHadBeforeThePicks) {
    CWorld& world = *m_doc->m_pEngine->world;
    CLine* three = AddWorldLine(world, {LinePoint(14, 0, 5), LinePoint(14, 0, 10), LinePoint(14, 0, 15)});
    CLine* chosen = AddWorldLine(world, {LinePoint(4, 0, 5), LinePoint(4, 0, 15)});
    ASSERT_NE(three, nullptr);
    ASSERT_NE(chosen, nullptr);
    chosen->selected = 1;

    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kFront, CDlgTunnel::kFirstContour, 9, 0, 5));
    ASSERT_EQ(m_panel->GetLine(0), m_arch);
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kTop, CDlgTunnel::kPath, 10, 0, 12));
    ASSERT_EQ(m_panel->GetLine(1), m_path);
    ASSERT_NE(Tunnel(), nullptr);
    MessageBoxScript boxes;
    boxes.Answer(win32::IDOK);
    ASSERT_NO_FATAL_FAILURE(Pick(CCamera::kTop, CDlgTunnel::kSecondContour, 14, 0, 12));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); })) << "the refusal said nothing";
    EXPECT_EQ(m_panel->GetLine(2), nullptr);
    EXPECT_EQ(chosen->selected, 0) << "the picks unselect the other lines";

    ClickButton(CToolPanel::kApply);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetRunState() == 1; }));
    EXPECT_NE(Tunnel(), nullptr) << "kept";
    const struct {
        const char* name;
        const CLine* line;
        std::int32_t selected;
    } lines[] = {{"arch", m_arch, 0}, {"path", m_path, 0}, {"refused second contour", three, 0},
                 {"the user's line", chosen, 1}};
    for (const auto& c : lines) {
        EXPECT_EQ(c.line->selected, c.selected) << c.name;
        EXPECT_EQ(c.line->toolMark, 0) << c.name;
    }
}

}  // namespace
