// The Fragmentation spline surface panel on the main frame: the square
// selection, the preview patch, apply and cancel.
#include "WJEdit2/Panels/CDlgFragmentationSplineSurface.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/MessageBox.h"
#include "tests/Panels/ToolPanelFixture.h"
#include "tests/support/ui/ModalDriver.h"

namespace {

using Words = std::vector<std::int32_t>;

// Fixture for the fragmentation panel, number 6, over two neighbouring patches. Tests move through
// select, create and then apply, cancel or a changed field. The preview is a patch marked
// temporary in an object of its own, so counting objects and temporary patches shows whether an
// old preview was removed and whether an applied one stayed.
class FragmentationPanelTest : public ToolPanelTest<CDlgFragmentationSplineSurface, 6> {
protected:
    void SetUp() override {
        ToolPanelTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the engine is used.
        if (HasFatalFailure()) return;
        // Two 8 x 8 patches side by side over (0..16, 0..8).
        m_terrain = Shown(AddAdjacentPatchesObject(*m_engine->world, 0.0f, 0.0f, 8.0f, 0.0f));
        ASSERT_NE(m_terrain, nullptr);
        // Linked as a loaded world links them; the square selection finds
        // its corners' patches by their IDs.
        CPatch* left = m_terrain->GetPatch(0);
        CPatch* right = m_terrain->GetPatch(1);
        left->m_patchID = 1;
        right->m_patchID = 2;
        // Adjacency is entered on both patches, so that either one can find the other.
        left->AddAdjacentPatch(right);
        right->AddAdjacentPatch(left);
        m_container->ShowPanel(6, 1);
    }
    // Select, then a drag across the patches' common border.
    void SelectSquare() {
        Press(CDlgFragmentationSplineSurface::kSelect);
        ASSERT_EQ(m_panel->GetRunState(), 2);
        // The drag covers x 5 to 11, and the border lies at x 8, so the square takes 3 units from
        // each patch.
        Drag(Pixel(5.0f, 2.0f), Pixel(11.0f, 6.0f));
    }
    // Brings the panel to run state 3, where a preview exists. The square has to be complete
    // first, otherwise create is refused with a message.
    void Preview() {
        SelectSquare();
        Press(CDlgFragmentationSplineSurface::kCreate);
        ASSERT_EQ(m_panel->GetRunState(), 3);
    }
    int TemporaryPatches() const {
        int count = 0;
        // Walks all objects and not just the terrain, because the preview lives in an object of
        // its own.
        for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject())
            for (int i = 0; i < o->GetPatchNum(); ++i) count += o->GetPatch(i)->m_temporary != 0 ? 1 : 0;
        return count;
    }
    // Returns the first temporary patch, or null when there is none. Callers assert a count of one
    // before they use the result.
    CPatch* TemporaryPatch() const {
        for (CWJObject* o = m_engine->world->GetWJObjectList(); o != nullptr; o = o->GetNextWJObject())
            for (int i = 0; i < o->GetPatchNum(); ++i)
                if (o->GetPatch(i)->m_temporary != 0) return o->GetPatch(i);
        return nullptr;
    }
    // The selection is gone when all its edge lines are null and both corners are unset; one
    // leftover of either kind makes this false.
    bool SquareSelectionGone() const {
        for (CLine* edge : m_engine->squareSelectionEdges)
            if (edge != nullptr) return false;
        return m_engine->squareSelectionCorners[0].set == 0 && m_engine->squareSelectionCorners[1].set == 0;
    }

    CWJObject* m_terrain = nullptr;
};

TEST_F(FragmentationPanelTest, CreateWithoutACompleteSquareIsRefused) {
    // The first pass presses select and nothing more; the second adds a drag too short to make a
    // square.
    for (bool dragged : {false, true}) {
        m_container->ShowPanel(6, 1);
        Press(CDlgFragmentationSplineSurface::kSelect);
        EXPECT_EQ(ButtonWords(), (Words{1, 0, 2, 0, 0, 0}));
        // A press and a drag that stays on the pressed vertex make no square.
        if (dragged) Drag(Pixel(5.0f, 2.0f), Pixel(5.1f, 2.1f));
        MessageBoxScript boxes;
        // The answer is prepared before the press, because the box comes up as a result of it and
        // needs an answer to close.
        boxes.Answer(win32::IDOK);
        Press(CDlgFragmentationSplineSurface::kCreate);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << dragged;
        EXPECT_EQ(boxes.Boxes()[0].text, "Incorect selection");
        EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        EXPECT_EQ(m_panel->GetRunState(), 2) << dragged;
        // The terrain is still the single object, so the refused create added nothing.
        EXPECT_EQ(m_engine->world->GetWJObjectNum(), 1) << dragged;
    }
}

TEST_F(FragmentationPanelTest, ASquareGivesOnePreviewPatchThatFollowsTheFields) {
    Preview();
    EXPECT_EQ(ButtonWords(), (Words{0, 1, 0, 0, 0, 0}));
    ASSERT_EQ(TemporaryPatches(), 1);
    // The field counts divisions and the grid counts vertex columns, one more: 8 divisions give 9
    // columns, and the 4 typed below gives 5.
    EXPECT_EQ(TemporaryPatch()->GetPolygonsGrid()->m_columns, 9);
    for (int id : {1007, 1008, 1039, 1040}) EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    Type(1007, "4");
    ASSERT_EQ(TemporaryPatches(), 1) << "the field replaced the preview";
    EXPECT_EQ(TemporaryPatch()->GetPolygonsGrid()->m_columns, 5);
    // The terrain and one preview make 2; an old preview left behind would make it 3.
    EXPECT_EQ(m_engine->world->GetWJObjectNum(), 2) << "the old preview's object went with it";
}

TEST_F(FragmentationPanelTest, ResolutionsOutsideTheirRangesAreRefused) {
    Preview();
    // The cases stand at the edges of the ranges. Fields 1039 and 1040 take 2 to 255, with 1 and
    // 256 refused; 1007 and 1008 refuse 0, 256 and text that is no number.
    const struct {
        int id;
        const char* text;
        bool accepted;
    } cases[] = {{1039, "1", false}, {1039, "256", false}, {1039, "2", true}, {1040, "255", true},
                 {1007, "0", false}, {1008, "256", false}, {1007, "x", false}};
    for (const auto& c : cases) {
        MessageBoxScript boxes;
        if (!c.accepted) boxes.Answer(win32::IDOK);
        // The counter keeps growing over the loop, so a case is judged by whether it changed and
        // not by its value.
        const unsigned messages = ui::DataExchange::MessageCount();
        Type(c.id, c.text);
        if (!c.accepted) { EXPECT_TRUE(PumpUntil([&] { return boxes.Boxes().size() == 1; })) << c.text; }
        EXPECT_EQ(ui::DataExchange::MessageCount() != messages, !c.accepted) << c.id << " " << c.text;
        // One preview either way: a refused value keeps the old one, and an accepted value
        // replaces it.
        EXPECT_EQ(TemporaryPatches(), 1) << c.text;
        // Puts valid text back so that the refused entry doesn't spoil the next case. ChangeValue
        // sends no text event, so this doesn't count as another edit.
        if (!c.accepted) Control<wxTextCtrl>(c.id)->ChangeValue(c.id >= 1039 ? "4" : "8");
    }
    // The refused 1 and 256 never reached the member; it holds the accepted 2.
    EXPECT_EQ(m_panel->m_nPointsWidth, 2);
    EXPECT_EQ(m_panel->m_nPointsHeight, 255);
}

TEST_F(FragmentationPanelTest, ApplyLeavesOnePermanentPatchAndEndsTheSquare) {
    Preview();
    Press(CDlgFragmentationSplineSurface::kApplySurface);
    EXPECT_EQ(TemporaryPatches(), 0);
    ASSERT_EQ(m_engine->world->GetWJObjectNum(), 2);
    // The applied surface stays in its own object behind the terrain, with its patch no longer
    // temporary.
    EXPECT_EQ(m_engine->world->GetWJObject(1)->GetPatchNum(), 1);
    EXPECT_TRUE(SquareSelectionGone());
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(ButtonWords(), (Words{0, 0, 2, 2, 0, 0}));
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(FragmentationPanelTest, HidingThePanelWhilePreviewingApplies) {
    Preview();
    // State 3 hides the panel. With a preview open this has to end as an apply does, or a
    // temporary patch would stay in the world without a panel to finish it.
    m_panel->SetToolState(3);
    EXPECT_EQ(TemporaryPatches(), 0);
    EXPECT_EQ(m_engine->world->GetWJObjectNum(), 2);
    EXPECT_TRUE(SquareSelectionGone());
    EXPECT_EQ(m_container->GetToolMode(), 1);
}

TEST_F(FragmentationPanelTest, CancelRestoresTheNeighbours) {
    // Two records are needed, because a preview changes both the neighbours' vertices and which of
    // their polygons are hidden.
    const std::vector<std::uint32_t> terrain = TerrainBits(*m_engine->world);
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Preview();
    // A coarse side pulls the neighbours' border vertices onto it.
    Type(1007, "2");
    ASSERT_EQ(TemporaryPatches(), 1);
    Press(CDlgFragmentationSplineSurface::kCancelSurface);
    EXPECT_EQ(m_engine->world->GetWJObjectNum(), 1);
    EXPECT_EQ(TerrainBits(*m_engine->world), terrain);
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
    EXPECT_TRUE(SquareSelectionGone());
    EXPECT_EQ(m_panel->GetRunState(), 1);
    EXPECT_EQ(m_container->GetToolMode(), 1);
}

// The surface hides the polygons of its neighbours that it covers, and gives
// them back as the other builders do: a new preview shows what the previous
// one hid, and the applied surface deleted as the right-click menu deletes
// (the world's delete of the selection) shows what it hid, its record going
// with it.
TEST_F(FragmentationPanelTest, WhatTheSurfaceHidIsGivenBackWhenItsObjectGoes) {
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Preview();
    const std::vector<int> coveredByPreview = HiddenFlags(m_terrain);
    // If the preview hid nothing, the later checks that polygons come back would prove nothing.
    ASSERT_NE(coveredByPreview, hidden) << "the preview hides the neighbours' polygons it covers";
    Type(1007, "4");
    ASSERT_EQ(TemporaryPatches(), 1);
    EXPECT_EQ(HiddenFlags(m_terrain), coveredByPreview) << "the new preview hides what the old one hid, no more";
    Press(CDlgFragmentationSplineSurface::kApplySurface);
    ASSERT_EQ(m_engine->world->GetWJObjectNum(), 2);
    EXPECT_EQ(HiddenFlags(m_terrain), coveredByPreview);
    // One record for the applied surface; those of the two previews must not pile up.
    EXPECT_EQ(m_engine->world->surfaceCovers.size(), 1u);

    CWorld& world = *m_engine->world;
    // Clears other selections first, so the delete below takes the surface and leaves the terrain.
    world.UnselectAll();
    CWJObject* surface = world.GetWJObject(1);
    surface->m_selectedOwn = 1;
    // The own flag is set directly, so the object's combined selection state has to be brought up
    // to date before the delete relies on it.
    surface->UpdateSelectionFlag();
    world.DeleteSelected();
    ASSERT_EQ(world.GetWJObjectNum(), 1);
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
    EXPECT_TRUE(world.surfaceCovers.empty());
}

// Hidden polygons that the previews did not hide stay hidden when a preview
// goes (the cancel).
TEST_F(FragmentationPanelTest, CancelKeepsWhatWasHiddenBefore) {
    CPolygonsGrid* left = m_terrain->GetPatch(0)->GetPolygonsGrid();
    // Hides the whole left patch beforehand, including the polygons the preview is going to cover.
    // A cancel that simply showed everything under the surface would open them.
    for (int i = 0; i < left->GetPolygonNum(); ++i) left->GetPolygon(i)->m_closed = 1;
    // Taken after the loop, so the polygons hidden by hand are part of what the cancel must leave
    // alone.
    const std::vector<int> hidden = HiddenFlags(m_terrain);
    Preview();
    Press(CDlgFragmentationSplineSurface::kCancelSurface);
    EXPECT_EQ(HiddenFlags(m_terrain), hidden);
}

}  // namespace
