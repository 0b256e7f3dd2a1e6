// The Selection Brush panel on the main frame over a flat grid seen by the
// top camera: strokes at the levels, Ctrl deselecting, strokes that miss,
// cancel and Escape, the radius field and trackbar and the enabling rules.
#include "WJEdit2/Panels/CDlgSelectionBrush.h"

#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "platform/ui/DataExchange.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

// Paints selections with the brush panel and counts what ends up selected. SetUp places a flat
// grid under the top camera and shows the panel; a test then starts the tool, chooses a level and
// a radius, and presses in the view at world points turned into pixels. The radius is typed after
// the start because its field is greyed once the tool stops. Apply and cancel both end the run,
// the first keeping the strokes and the second restoring the earlier selection. The tests read the
// selection from the objects themselves, not from the panel.
class SelectionBrushPanelTest : public ToolPanelTest<CDlgSelectionBrush, 41> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        m_grid = Shown(AddFlatGridObject(*m_engine->world, 4, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(m_grid, nullptr);
        m_container->ShowPanel(41, 1);
    }
    void Start() {
        Press(CDlgSelectionBrush::kStart);
        // A failure here returns from Start alone. Run state 2 is the running tool; apply and
        // cancel bring it back to 1.
        ASSERT_EQ(m_panel->GetRunState(), 2);
    }
    void Stroke(float x, float z, unsigned keys = 0) {
        const wxPoint p = Pixel(x, z);
        // Ctrl travels in the mouse flags beside the left button, so passing MK_CONTROL turns the
        // same stroke into a deselecting one.
        ViewPress(win32::MK_LBUTTON | keys, p.x, p.y);
    }
    // Indices rather than a count, so that two selections can be compared vertex by vertex.
    std::vector<int> SelectedVertices() const {
        std::vector<int> out;
        for (int i = 0; i < MainGrid(m_grid)->GetVertexNum(); ++i)
            if (MainGrid(m_grid)->IsVertexSelected(i) != 0) out.push_back(i);
        return out;
    }
    int SelectedPolygons() const {
        int n = 0;
        for (int i = 0; i < MainGrid(m_grid)->GetPolygonNum(); ++i) n += MainGrid(m_grid)->GetPolygon(i)->IsSelected() != 0;
        return n;
    }
    bool Enabled(int id) const { return Control(id)->IsEnabled(); }
    // What of an object is selected, item by item.
    struct Picked {
        int vertices = 0, polygons = 0, knots = 0;
        bool grid = false, object = false;
        bool operator==(const Picked&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Picked& p) {
            return out << "vertices " << p.vertices << ", polygons " << p.polygons << ", knots " << p.knots
                       << (p.grid ? ", grid" : "") << (p.object ? ", object" : "");
        }
    };
    static Picked PickedOf(const CWJObject* object) {
        Picked p;
        const CPolygonsGrid* grid = MainGrid(object);
        for (int i = 0; i < grid->GetVertexNum(); ++i) p.vertices += grid->IsVertexSelected(i) != 0;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) p.polygons += grid->GetPolygon(i)->IsSelected() != 0;
        // Knots exist only where the first patch has a spline surface; for another object the
        // count stays 0.
        if (const CSplineSurface* surface = object->GetPatch(0)->GetSplineSurface())
            for (int i = 0; i < surface->GetPointNum(); ++i) p.knots += surface->IsPointSelected(i) != 0;
        p.grid = grid->IsSelected() != 0;
        p.object = object->m_selectedOwn != 0;
        return p;
    }

    CWJObject* m_grid = nullptr;
};

TEST_F(SelectionBrushPanelTest, StrokesSelectAroundTheHitAndCtrlDeselects) {
    Start();
    Type(CDlgSelectionBrush::kRadius, "1.2");
    // From (2.1, 2.1) the farthest of the five, (1, 2) and (2, 1), are about 1.10 away, while the
    // nearest diagonal vertex (3, 3) is about 1.27 away and stays out.
    Stroke(2.1f, 2.1f);
    // The vertex (2, 2) and its four neighbours within 1.2.
    EXPECT_EQ(SelectedVertices().size(), 5u);
    Stroke(2.1f, 2.1f, win32::MK_CONTROL);
    EXPECT_TRUE(SelectedVertices().empty());

    ChooseRadio(1054);  // polygons touching the sphere: those with one of the five vertices
    Stroke(2.1f, 2.1f);
    // The four quads around (2, 2) and two more beyond each of its four neighbours: 4 + 4 * 2 =
    // 12.
    EXPECT_EQ(SelectedPolygons(), 12);
    Press(CToolPanel::kApply);
    EXPECT_EQ(SelectedPolygons(), 12) << "apply keeps the selection";
    EXPECT_EQ(m_panel->GetRunState(), 1);
    // Apply brings the tool mode back to 1, whereas cancel leaves it at 2.
    EXPECT_EQ(m_container->GetToolMode(), 1);
}

TEST_F(SelectionBrushPanelTest, StrokesOverASplinePatchAtEachLevel) {
    // The patch's grid has unit quads from (10, 0); its 4 x 4 knots lie 8/3
    // apart. The stroke's centre (13.3, 0, 3.3) with radius 1.1 holds the
    // grid vertices (13 .. 14, 3 .. 4) and the knot (10 + 8/3, 8/3) alone.
    CWJObject* patch = Shown(AddSplinePatchObject(*m_engine->world, 10.0f, 0.0f, 8.0f, 0.0f, 0.0f));
    ASSERT_NE(patch, nullptr);
    // The expected counts below rest on this layout of 8 x 8 unit quads.
    ASSERT_EQ(MainGrid(patch)->GetPolygonNum(), 64);
    struct Case {
        const char* what;
        // A cover of 0 means that the case presses no cover radio.
        int level, cover;            // radios
        bool coverOn, lods, unfrozen;  // enabled after the choice
        Picked picked;
    };
    // The four vertices lie 0.42 to 0.99 from the centre, the next ones at least 1.3. Together
    // they belong to 3 x 3 = 9 quads, and one quad has all four. The knot is about 0.90 away and
    // the next over 2. Grid and object are 8 units wide, so the sphere touches them but never
    // holds them whole.
    const Case cases[] = {
        {"vertices", 1053, 0, false, false, false, {4, 0, 0, false, false}},
        {"polygons touched", 1054, 1057, true, true, false, {0, 9, 0, false, false}},
        {"polygons whole inside", 1054, 1058, true, true, false, {0, 1, 0, false, false}},
        {"grid touched", 1055, 1057, true, false, false, {0, 0, 0, true, false}},
        {"grid whole inside", 1055, 1058, true, false, false, {}},
        {"object touched", 1056, 1057, true, false, true, {0, 0, 0, false, true}},
        {"object whole inside", 1056, 1058, true, false, true, {}},
        // "Knot Point Level" refreshes no enabling: the object level's stays.
        {"knots", 1059, 0, true, false, true, {0, 0, 1, false, false}},
    };
    // The order counts: the knot case expects the enabling that the object level before it has
    // left behind.
    for (const Case& c : cases) {
        // Apply keeps what was selected, so without this the cases would add up.
        m_engine->world->UnselectAll();
        Start();
        ChooseRadio(c.level);
        if (c.cover != 0) ChooseRadio(c.cover);
        EXPECT_EQ(Enabled(1057), c.coverOn) << c.what;
        EXPECT_EQ(Enabled(1058), c.coverOn) << c.what;
        EXPECT_EQ(Enabled(1523), c.lods) << c.what;
        EXPECT_EQ(Enabled(1524), c.unfrozen) << c.what;
        Type(CDlgSelectionBrush::kRadius, "1.1");
        Stroke(13.3f, 3.3f);
        Press(CToolPanel::kApply);
        EXPECT_EQ(PickedOf(patch), c.picked) << c.what;
        EXPECT_EQ(PickedOf(m_grid), Picked{}) << c.what << ": the flat grid lies out of reach";
    }
    // Ctrl takes the knot back out.
    Start();
    Stroke(13.3f, 3.3f, win32::MK_CONTROL);
    Press(CToolPanel::kApply);
    EXPECT_EQ(PickedOf(patch), Picked{}) << "knots, Ctrl";
}

TEST_F(SelectionBrushPanelTest, AStrokeThatMissesSelectsNothing) {
    Start();
    // So large a radius reaches the whole grid from any centre on or near it. A miss that still
    // used a default or an old centre would therefore select vertices and be noticed.
    Type(CDlgSelectionBrush::kRadius, "500");
    Stroke(-20.0f, -10.0f);  // before any hit
    EXPECT_TRUE(SelectedVertices().empty());
    Type(CDlgSelectionBrush::kRadius, "1.2");
    Stroke(1.0f, 1.0f);
    const std::vector<int> first = SelectedVertices();
    ASSERT_FALSE(first.empty());
    Type(CDlgSelectionBrush::kRadius, "500");
    Stroke(-20.0f, -10.0f);  // after a hit: still nothing around the old centre
    EXPECT_EQ(SelectedVertices(), first);
}

TEST_F(SelectionBrushPanelTest, CancelRestoresAndEscapeClears) {
    // Selected before the start, so that cancel has something to bring back.
    MainGrid(m_grid)->GetPolygon(0)->SetSelected(1);
    Start();
    ChooseRadio(1054);
    Type(CDlgSelectionBrush::kRadius, "1.2");
    Stroke(3.1f, 3.1f);
    // Makes sure that the stroke has added polygons; otherwise the restored count of 1 would prove
    // nothing.
    ASSERT_GT(SelectedPolygons(), 1);
    Press(CToolPanel::kCancel);
    EXPECT_EQ(SelectedPolygons(), 1);
    // The count alone could come from another polygon, so the one chosen at the beginning is
    // looked at too.
    EXPECT_EQ(MainGrid(m_grid)->GetPolygon(0)->IsSelected(), 1);
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 2) << "cancel leaves the tool mode";

    // Escape while idle clears the whole selection.
    m_container->OnFrameKeyDown(27);
    EXPECT_EQ(SelectedPolygons(), 0);
}

TEST_F(SelectionBrushPanelTest, RadiusFieldTrackbarAndEnabling) {
    Start();
    // A radius of 0 is not accepted; the field falls back to 1.
    Type(CDlgSelectionBrush::kRadius, "0");
    EXPECT_EQ(Text(CDlgSelectionBrush::kRadius), "1.0000");
    Scroll(CDlgSelectionBrush::kRadiusTrackbar, 100);
    EXPECT_EQ(m_panel->m_fRadius, 500.0f);
    EXPECT_EQ(Text(CDlgSelectionBrush::kRadius), "500.0000");
    // The link works both ways: the trackbar at 100 wrote 500 into the field, and a typed radius
    // now moves the trackbar.
    Type(CDlgSelectionBrush::kRadius, "250.5");
    EXPECT_EQ(Position(CDlgSelectionBrush::kRadiusTrackbar), 49);

    struct Case {
        int radio;
        bool cover, lods, unfrozen;
    };
    // The two cover radios are enabled at each of these levels except vertices (1053), 1523 at the
    // polygon level alone and 1524 at the object level alone.
    const Case cases[] = {{1053, false, false, false}, {1054, true, true, false}, {1055, true, false, false},
                          {1056, true, false, true}};
    for (const Case& c : cases) {
        ChooseRadio(c.radio);
        EXPECT_EQ(Enabled(1057), c.cover) << c.radio;
        EXPECT_EQ(Enabled(1058), c.cover) << c.radio;
        EXPECT_EQ(Enabled(1523), c.lods) << c.radio;
        EXPECT_EQ(Enabled(1524), c.unfrozen) << c.radio;
    }
    Press(CToolPanel::kApply);
    EXPECT_FALSE(Enabled(CDlgSelectionBrush::kRadius));
}

}  // namespace
