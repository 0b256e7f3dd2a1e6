// The Manual alignment panel on the main frame over flat grids seen by the
// top camera: the buttons' enabling sequence, snapping a vertex onto a
// reference, sliding it over a picked polygon of a placed object, apply and
// cancel, and held vertices that resolve anew after their grid changed.
#include "WJEdit2/Panels/CDlgManualAlignment.h"

#include "platform/ui/DataExchange.h"
#include "tests/Engine/EngineTestSupport.h"
#include "tests/Panels/ToolPanelFixture.h"

namespace {

using Words = std::vector<std::int32_t>;
using M = CDlgManualAlignment;

class ManualAlignmentPanelTest : public ToolPanelTest<CDlgManualAlignment, 7> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        if (HasFatalFailure()) return;
        *m_doc->GetCamera(1) = ScaledTopCamera(20.0f);
        m_grid = Shown(AddFlatGridObject(*m_engine->world, 2, 0.0f, 0.0f, 0.0f));
        m_placed = Shown(AddPlacedInstanceObject(*m_engine->world, 1, 5.0f, 0.0f, 0.0f));
        ASSERT_TRUE(m_grid != nullptr && m_placed != nullptr);
        m_grid->GetPatch(0)->m_patchID = 11;
        m_placed->GetPatch(0)->m_patchID = 12;
        m_container->ShowPanel(7, 1);
    }
    void ClickAt(float x, float z) {
        const wxPoint p = Pixel(x, z);
        ViewPress(win32::MK_LBUTTON, p.x, p.y);
    }
    CSpaceVertex Vertex(int i) const { return *MainGrid(m_grid)->GetVertex(i); }
    // The grid's vertex at the corner (x, z) of its unit lattice.
    int At(int x, int z) const {
        for (int i = 0; i < MainGrid(m_grid)->GetVertexNum(); ++i)
            if (Vertex(i) == P(static_cast<float>(x), 0.0f, static_cast<float>(z))) return i;
        return -1;
    }

    CWJObject* m_grid = nullptr;
    CWJObject* m_placed = nullptr;
};

TEST_F(ManualAlignmentPanelTest, SnapOntoTheReferenceThenCancelOrApply) {
    const int a = At(0, 0), b = At(1, 1);
    ASSERT_TRUE(a >= 0 && b >= 0);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 0, 2, 2, 2}));
    Press(M::kVertex);
    EXPECT_EQ(ButtonWords(), (Words{1, 0, 0, 2, 2, 2}));
    ClickAt(0.0f, 0.0f);
    ASSERT_EQ(m_panel->AlignedVertex(), MainGrid(m_grid)->GetVertex(a));
    Press(M::kReference);
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 2, 2, 2, 2}));
    ClickAt(1.0f, 1.0f);
    EXPECT_EQ(Vertex(a), P(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 2, 2, 0, 0}));
    EXPECT_TRUE(m_doc->IsModified());
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Vertex(a), P(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_panel->GetMode(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);

    Press(M::kVertex);
    ClickAt(0.0f, 0.0f);
    Press(M::kReference);
    ClickAt(1.0f, 1.0f);
    Press(M::kApplyAlignment);
    EXPECT_EQ(Vertex(a), P(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_panel->AlignedVertex(), nullptr);
    EXPECT_EQ(ButtonWords(), (Words{0, 2, 0, 2, 2, 2}));
}

TEST_F(ManualAlignmentPanelTest, TheSameVertexTwiceMovesNothing) {
    Press(M::kVertex);
    ClickAt(2.0f, 2.0f);
    const std::vector<std::uint32_t> before = TerrainBits(*m_engine->world);
    Press(M::kReference);
    ClickAt(2.0f, 2.0f);
    EXPECT_EQ(TerrainBits(*m_engine->world), before);
}

TEST_F(ManualAlignmentPanelTest, SlideOverAPickedPolygon) {
    const int a = At(2, 0);
    Press(M::kVertex);
    ClickAt(2.0f, 0.0f);
    EXPECT_EQ(m_panel->GetButtonState(M::kMove), 2);
    Press(M::kPolygon);
    ClickAt(1.5f, 1.5f);  // the quad (1..2, 1..2)
    ASSERT_NE(m_panel->GetPolygon(), nullptr);
    EXPECT_EQ(m_panel->GetButtonState(M::kMove), 0) << "both known: the move button usable";
    Press(M::kMove);
    struct Case {
        const char* what;
        float x, z;
        bool button;
        CSpaceVertex expected;
    };
    const Case cases[] = {
        {"without the button nothing moves", 1.5f, 1.5f, false, P(2.0f, 0.0f, 0.0f)},
        {"inside the polygon", 1.5f, 1.5f, true, P(1.5f, 0.0f, 1.5f)},
        {"onto a corner within 3 pixels", 1.95f, 1.95f, true, P(2.0f, 0.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        const wxPoint p = Pixel(c.x, c.z);
        ViewMove(c.button ? win32::MK_LBUTTON : 0, p.x, p.y, 1, 0);
        EXPECT_NEAR(Vertex(a).x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(Vertex(a).y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(Vertex(a).z, c.expected.z, 1e-4f) << c.what;
    }
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Vertex(a), P(2.0f, 0.0f, 0.0f));
}

TEST_F(ManualAlignmentPanelTest, SlideOverAPolygonOfAPlacedObject) {
    // The placed object's placement matrix moves its quad (0..1, 0..1) to
    // (3..4, 1..2): the slide lands where the quad is placed.
    m_placed->m_objectMatrix.SetIdentity();
    m_placed->m_objectMatrix.SetTranslation(P(3.0f, 0.0f, 1.0f));
    m_placed->CalcGeometry();
    // The polygon picked first, then the vertex: the vertex's grid object,
    // first in the world, is then the selected one, not the polygon's.
    const int a = At(2, 0);
    Press(M::kPolygon);
    ClickAt(3.5f, 1.5f);
    ASSERT_EQ(m_panel->GetPolygon(), MainGrid(m_placed)->GetPolygon(0));
    Press(M::kVertex);
    ClickAt(2.0f, 0.0f);
    ASSERT_EQ(m_panel->AlignedVertex(), MainGrid(m_grid)->GetVertex(a));
    EXPECT_EQ(m_engine->world->GetSelectedWJObject(0), m_grid);
    Press(M::kMove);
    struct Case {
        const char* what;
        float x, z;
        CSpaceVertex expected;
    };
    const Case cases[] = {
        {"inside the polygon", 3.5f, 1.5f, P(3.5f, 0.0f, 1.5f)},
        {"onto a corner within 3 pixels", 3.9f, 1.9f, P(4.0f, 0.0f, 2.0f)},
        {"onto an edge", 3.25f, 1.0f, P(3.25f, 0.0f, 1.0f)},
        {"onto the opposite corner", 3.05f, 1.05f, P(3.0f, 0.0f, 1.0f)},
        {"where the quad lies before its placement: nothing moves", 0.5f, 0.5f, P(3.0f, 0.0f, 1.0f)},
        {"off the polygon: nothing moves", 5.5f, 1.5f, P(3.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        const wxPoint p = Pixel(c.x, c.z);
        ViewMove(win32::MK_LBUTTON, p.x, p.y, 1, 0);
        EXPECT_NEAR(Vertex(a).x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(Vertex(a).y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(Vertex(a).z, c.expected.z, 1e-4f) << c.what;
    }
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(*MainGrid(m_placed)->GetVertex(0), P(0.0f, 0.0f, 0.0f)) << "the placed quad itself stays";
    Press(CToolPanel::kCancel);
    EXPECT_EQ(Vertex(a), P(2.0f, 0.0f, 0.0f));
}

TEST_F(ManualAlignmentPanelTest, AGridRebuiltBetweenPickAndSlideIsNotWrittenThroughTheOldVertex) {
    Press(M::kVertex);
    ClickAt(0.0f, 0.0f);
    ASSERT_NE(m_panel->AlignedVertex(), nullptr);
    Press(M::kPolygon);
    ClickAt(1.5f, 1.5f);
    ASSERT_NE(m_panel->GetPolygon(), nullptr);
    Press(M::kMove);
    // The grid is rebuilt (an empty one in place of the old): the held
    // vertex resolves to nothing, and a slide writes nowhere (a write
    // through the old vertex is a use after free under the sanitizers).
    ASSERT_NE(m_grid->GetPatch(0)->CreateCleanPolygonsGrid(), nullptr);
    EXPECT_EQ(m_panel->AlignedVertex(), nullptr);
    const wxPoint p = Pixel(1.5f, 1.5f);
    ViewMove(win32::MK_LBUTTON, p.x, p.y, 1, 0);
    Press(M::kApplyAlignment);
    EXPECT_EQ(m_panel->GetMode(), 1);
}

}  // namespace
