// The Shadowing Brush panel on the main frame: strokes bend the vertex
// normals, apply keeps and cancel restores them; the exclusive checks, the
// picked fixed normal, the fields and its protocol.
#include "WJEdit2/Panels/CDlgShadowingBrush.h"

#include "WJEngine2/Tools/CShadowingBrushTool.h"
#include "platform/ui/DataExchange.h"
#include "tests/Panels/ToolPanelFixture.h"

#include <cmath>
#include <cstring>

namespace {

using Panel = CDlgShadowingBrush;
using Words = std::vector<std::int32_t>;

// Works the brush panel through button presses, typed fields and mouse events in the view, then
// reads the outcome from the vertex normals of a two-quad grid, the panel's state and the engine's
// tool. SetUp builds that grid and keeps its object in m_object, which the grid and normal helpers
// read. A stroke needs a started run: Start shows panel 42, presses the start button and asserts
// run state 2, after which the tests tick a mode, type the radius and drag.
class ShadowingBrushPanelTest : public ToolPanelTest<Panel, 42> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        // Two unit quads from x 0 to 2, z 0 to 1 (pixels 400..440, 280..300),
        // the light at (3, 4, 0).
        m_object = Shown(WithGeometry(*m_engine->world, AddShadowingBrushScene(*m_engine->world)));
        ASSERT_NE(m_object, nullptr);
    }
    void Start() {
        m_container->ShowPanel(42, 1);
        Press(Panel::kStart);
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
    CPolygonsGrid& Grid() const { return *MainGrid(m_object); }
    CVector3 Normal(float x, float z) const { return Grid().m_normals[GridVertexAt(Grid(), x, z)]; }
    // Copies the normals as raw 32-bit words, three per vertex, so that comparing two snapshots
    // demands bit-for-bit equality, with no tolerance for a normal that was only nearly restored.
    std::vector<std::uint32_t> NormalBits() const {
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(Grid().GetVertexNum()) * 3);
        std::memcpy(bits.data(), Grid().m_normals, bits.size() * sizeof(std::uint32_t));
        return bits;
    }
    bool Ticked(int id) const { return Control<wxCheckBox>(id)->GetValue(); }
    void Click(wxPoint pixel) { ViewPress(win32::MK_LBUTTON, pixel.x, pixel.y); }

    CWJObject* m_object = nullptr;
};

// The rows form one sequence, each step acting on the state the one before it left: "hidden" ends
// a picking run and "restarted" then starts from there. In the button words 0 is enabled, 1 held
// down and 2 disabled; the number after them is the run state, 1 idle, 2 started and 3 picking.
TEST_F(ShadowingBrushPanelTest, ToolStatesGiveTheButtonWordsAndRunState) {
    CheckToolStates({
        {"made", [] {}, {2, 2, 2, 2, 2, 2}, 1, 1},
        {"chosen", [&] { m_container->ShowPanel(42, 1); }, {0, 2, 2, 0, 0, 0}, 1, 1},
        {"started", [&] { Press(Panel::kStart); }, {1, 0, 0, 0, 0, 0}, 2, 2},
        {"picking", [&] { Press(Panel::kPick); }, {0, 2, 2, 1, 2, 2}, 3, 2},
        {"hidden", [&] { m_panel->SetToolState(3); }, {0, 2, 2, 0, 0, 0}, 1, 1},
        {"restarted", [&] { Press(Panel::kStart); }, {1, 0, 0, 0, 0, 0}, 2, 2},
        {"cancelled", [&] { Press(CToolPanel::kCancel); }, {0, 2, 2, 0, 0, 0}, 1, 2},
        {"no document", [&] { m_panel->SetToolState(4); }, {2, 2, 2, 2, 2, 2}, 1, 1},
    });
}

TEST_F(ShadowingBrushPanelTest, StrokesTowardsTheLightBendCancelRestoresApplyKeeps) {
    const std::vector<std::uint32_t> upright = NormalBits();
    Start();
    Check(1257, true);  // "Lighting"
    Check(1059, true);  // "Bool Calc": weight 1 inside the radius
    Type(1231, "10");
    Type(1275, "0.5");
    Drag(Pixel(0.5f, 0.5f), Pixel(1.5f, 0.5f));
    // Saved (0, 1, 0) plus the direction to the light, normalised.
    const float r = 1.0f / std::sqrt(3.6f);
    // From the origin the light (3, 4, 0) is 5 away, so its direction is (0.6, 0.8, 0). Added to
    // (0, 1, 0) that gives (0.6, 1.8, 0), whose squared length is 0.36 + 3.24 = 3.6.
    const CVector3 origin = Normal(0, 0);
    EXPECT_NEAR(origin.x, 0.6f * r, 1e-5f);
    EXPECT_NEAR(origin.y, 1.8f * r, 1e-5f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-5f);
    const float s = 1.0f / std::sqrt(17.0f);  // from (2, 0, 0) the light lies along (1, 4, 0) s
    // The unnormalised sum here is (s, 1 + 4s, 0), about (0.243, 1.970, 0) with length 1.985, so
    // the expected normal is about (0.122, 0.992, 0). It differs from the origin's because the
    // direction to the light is taken per vertex.
    const float l = std::sqrt(s * s + (1.0f + 4.0f * s) * (1.0f + 4.0f * s));
    EXPECT_NEAR(Normal(2, 0).x, s / l, 1e-5f);
    EXPECT_NEAR(Normal(2, 0).y, (1.0f + 4.0f * s) / l, 1e-5f);
    EXPECT_TRUE(m_doc->IsModified());
    const std::vector<std::uint32_t> bent = NormalBits();

    Press(CToolPanel::kCancel);
    EXPECT_EQ(NormalBits(), upright);
    EXPECT_EQ(m_engine->shadowingBrushCursor, 0);

    Press(Panel::kStart);
    Drag(Pixel(0.5f, 0.5f), Pixel(1.5f, 0.5f));
    // Only the stroke is repeated, so an exact match shows that the ticks and typed values outlive
    // the cancel and that the second run began from the same normals as the first.
    ASSERT_EQ(NormalBits(), bent);
    Press(CToolPanel::kApply);
    EXPECT_EQ(NormalBits(), bent);
    EXPECT_EQ(m_container->GetToolMode(), 1);
}

TEST_F(ShadowingBrushPanelTest, MovesWithTheButtonUpAndStrokesOverEmptySpaceChangeNothing) {
    const std::vector<std::uint32_t> upright = NormalBits();
    Start();
    Check(1257, true);
    Type(1231, "10");
    ViewMove(0, Pixel(0.5f, 0.5f).x, Pixel(0.5f, 0.5f).y, 0, 0);
    EXPECT_EQ(m_engine->shadowingBrushCursor, 1) << "the brush follows the cursor";
    EXPECT_EQ(NormalBits(), upright);
    // Pixel (100, 500) lies well outside the grid's 400..440 by 280..300, so this press and the
    // move after it, made with the button held, find no surface and the cursor flag falls back to
    // 0.
    Click(wxPoint(100, 500));
    ViewMove(win32::MK_LBUTTON, 120, 500, 20, 0);
    EXPECT_EQ(m_engine->shadowingBrushCursor, 0);
    EXPECT_EQ(NormalBits(), upright);
}

TEST_F(ShadowingBrushPanelTest, TheThreeModesExcludeEachOther) {
    Start();
    const struct {
        int ticked;
        std::vector<int> cleared;
    } cases[] = {
        {1258, {1257, 1259}},
        {1259, {1257, 1258}},
        {1257, {1258, 1259}},
    };
    for (const auto& c : cases) {
        // Ticking all three in turn leaves 1259 as the last one chosen, so each case starts from
        // the same state whatever the previous case did.
        for (int id : {1257, 1258, 1259}) Check(id, true);
        Check(c.ticked, true);
        EXPECT_TRUE(Ticked(c.ticked)) << c.ticked;
        for (int id : c.cleared) EXPECT_FALSE(Ticked(id)) << c.ticked << " clears " << id;
    }
    // Relies on 1257 being the last case in the table, which leaves the light mode ticked here.
    EXPECT_EQ(m_engine->shadowingBrushTool->towardsLight, 1);
    Check(1257, false);
    EXPECT_EQ(m_engine->shadowingBrushTool->towardsLight, 0);
}

TEST_F(ShadowingBrushPanelTest, NormalPicksAddTheVertexNormalsToTheFixedNormal) {
    Grid().m_normals[GridVertexAt(Grid(), 1, 0)].Set(1.0f, 0.0f, 0.0f);
    Grid().m_normals[GridVertexAt(Grid(), 2, 1)].Set(0.0f, 0.0f, 1.0f);
    m_container->ShowPanel(42, 1);
    EXPECT_EQ(Text(1040), "") << "empty until a pick";
    Press(Panel::kPick);
    Click(wxPoint(100, 500));  // nothing under the cursor
    EXPECT_EQ(Text(1040), "");
    Click(wxPoint(421, 299));  // near the vertex (1, 0)
    // The first pick adds (1, 0, 0) to an upright (0, 1, 0), although the field was still empty,
    // and normalises the sum: 1 / sqrt(2) = 0.71 for x and y.
    EXPECT_EQ(Text(1040), "0.71, 0.71, 0.00");
    Click(wxPoint(439, 281));  // near the vertex (2, 1)
    // The sum builds on the previous pick: (0.707, 0.707, 0) plus (0, 0, 1) has length sqrt(2),
    // which gives (0.5, 0.5, 0.707).
    EXPECT_EQ(Text(1040), "0.50, 0.50, 0.71");
    EXPECT_NEAR(m_panel->m_fixedNormal.z, 0.70710677f, 1e-5f);
    EXPECT_EQ(m_panel->GetRunState(), 3) << "every click picks again";
    EXPECT_EQ(Grid().IsVertexSelected(GridVertexAt(Grid(), 2, 1)), 0) << "the pick unselects";
    // The next run bends to it.
    Press(Panel::kStart);
    Check(1259, true);
    Type(1231, "10");
    Drag(Pixel(0.5f, 0.5f), Pixel(0.5f, 0.5f));
    // The vertex ends at the picked normal itself. Adding it to the upright normal, as the light
    // mode does, would give x = 0.5 / sqrt(3), about 0.29.
    EXPECT_NEAR(Normal(0, 0).x, 0.5f, 1e-5f);
    EXPECT_NEAR(Normal(0, 0).z, 0.70710677f, 1e-5f);
    Press(CToolPanel::kCancel);
}

TEST_F(ShadowingBrushPanelTest, TheFieldsKeepTheirMinimumsAndNoMaximum) {
    Start();
    const struct {
        int field, slider;
        const char* typed;
        const char* shown;
        int position;
    } cases[] = {
        {1231, 1230, "0", "0.1000", 0},     {1231, 1230, "1000", "1000.0000", 100},
        {1231, 1230, "25.1", "25.1000", 10}, {1275, 1232, "-2", "0.0000", 0},
        {1275, 1232, "3", "3.0000", 100},
    };
    for (const auto& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.typed;
        EXPECT_EQ(Position(c.slider), c.position) << c.typed;
    }
    Scroll(1230, 100);
    // The slider's end stands for a radius of 250. That is why the 1000 typed above parks the
    // slider at 100 while the field keeps the larger value.
    EXPECT_EQ(m_panel->m_fRadius, 250.0f);
}

TEST_F(ShadowingBrushPanelTest, EscapeUnselectsEverything) {
    m_object->m_selectedOwn = 1;
    m_object->UpdateSelectionFlag();
    Grid().SetVertexSelected(0, 1);
    m_container->ShowPanel(42, 1);
    // Key 27 is Escape. It goes in through the container with the panel merely shown, so the
    // unselecting doesn't depend on a started run.
    m_container->OnFrameKeyDown(27);
    EXPECT_EQ(m_object->IsSelected(), 0);
    EXPECT_EQ(Grid().IsVertexSelected(0), 0);
}

}  // namespace
