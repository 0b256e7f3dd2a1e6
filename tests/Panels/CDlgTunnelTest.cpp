// The Tunnel panel on the main frame: the three lines picked in the top view,
// the rebuild at every parameter change, the unequal second contour, apply
// (also while a picking button is down) and cancel, the enabling rules and
// the fields' clamps, and the marks of the lines it lets go.
#include "WJEdit2/Panels/CDlgTunnel.h"

#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Modelling/CTunnelTool.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/PickedLines.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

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
    EXPECT_EQ(Objects(), 1) << "picking builds nothing";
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
    m_engine->world->DeleteLine(m_path);
    EXPECT_EQ(m_panel->GetLine(1), nullptr);
    EXPECT_EQ(m_engine->tunnelTool->pathContour, nullptr);
    Type(1009, "5");
    EXPECT_EQ(Objects(), 1);
}

}  // namespace
