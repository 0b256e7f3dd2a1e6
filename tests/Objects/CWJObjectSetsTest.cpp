/*
 * Covers the two kinds of named vertex sets an object holds: selection sets, which list the
 * selected vertices of each patch, and joint sets, which give every vertex a joint number or -1.
 * Both keep one entry per patch, in patch order, even for a patch without grid. The tests select
 * vertices on the grids, have the object store, number or apply them, and read the entries back.
 * The last test makes allocations fail and checks that existing sets survive.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

namespace {

// Two patches of 2 and 3 quads (6 and 8 vertices) and a patch without grid.
ObjectPtr ThreePatchObject() {
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 2);
    AddQuadRowPatch(*object, 3, 10.0f);
    object->AddNewPatch();
    return object;
}

CPolygonsGrid* Grid(const CWJObject& object, int patch) { return object.GetPatch(patch)->GetPolygonsGrid(); }

}  // namespace

TEST(CWJObjectSetsTest, SelectionSetsStoreAndApplyPerPatchSelections) {
    ObjectPtr object = ThreePatchObject();
    Grid(*object, 0)->SetVertexSelected(1, 1);
    Grid(*object, 1)->SetVertexSelected(0, 1);
    Grid(*object, 1)->SetVertexSelected(7, 1);
    object->AddNewSelectionSet("first");
    object->AddNewSelectionSet(nullptr);
    object->AddNewSelectionSet(std::string(260, 'n').c_str());  // longer than the name field
    // The null name and the 260-character name were both refused without adding a set, so only
    // "first" counts.
    ASSERT_EQ(object->GetSelectionSetNum(), 1);
    const CWJObjectVertexSelectionSet* set = object->GetSelectionSet(0);
    EXPECT_STREQ(set->m_name, "first");
    ASSERT_EQ(set->GetEntryNum(), 3);
    EXPECT_EQ(set->GetEntry(0)->GetVertexNum(), 1);
    EXPECT_EQ(set->GetEntry(1)->GetVertexNum(), 2);
    // A selection entry is a compact list: position 1 holds vertex 7, the second selected vertex
    // of that patch.
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(1), 7);
    EXPECT_EQ(set->GetEntry(2)->GetVertexNum(), 0);

    object->UnselectAllVertices();
    object->AddNewSelectionSet("empty");
    // Vertex 4 is not in the set. Applying must clear it, so the stored selection replaces the
    // current one instead of being merged into it.
    Grid(*object, 0)->SetVertexSelected(4, 1);
    object->ApplySelectionSet(0);
    EXPECT_EQ(Grid(*object, 0)->IsVertexSelected(1), 1);
    EXPECT_EQ(Grid(*object, 0)->IsVertexSelected(4), 0);
    EXPECT_EQ(Grid(*object, 1)->IsVertexSelected(7), 1);

    object->DeleteSelectionSet(0);
    ASSERT_EQ(object->GetSelectionSetNum(), 1);
    EXPECT_STREQ(object->GetSelectionSet(0)->m_name, "empty");
    // Only index 0 is left at this point, so index 1 is out of range and the call has to do
    // nothing.
    object->DeleteSelectionSet(1);
    object->DeleteSelectionSet(0);
    EXPECT_EQ(object->GetSelectionSetNum(), 0);
    EXPECT_EQ(object->GetSelectionSet(0), nullptr);
}

TEST(CWJObjectSetsTest, NewJointSetIsASourceWithEveryVertexOutside) {
    ObjectPtr object = ThreePatchObject();
    CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("seam");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_role, CWJObjectJoinVertexSet::kSource);
    ASSERT_EQ(set->GetEntryNum(), 3);
    // Unlike a selection entry, a joint entry has a slot for each vertex of its patch, here 6 and
    // 8, whether or not the vertex takes part.
    EXPECT_EQ(set->GetEntry(0)->GetVertexNum(), 6);
    EXPECT_EQ(set->GetEntry(1)->GetVertexNum(), 8);
    EXPECT_EQ(set->GetEntry(2)->GetVertexNum(), 0);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(5), -1);
    EXPECT_EQ(object->AddNewJoinVertexSet(nullptr), nullptr);
    EXPECT_EQ(object->AddNewJoinVertexSet(std::string(300, 'x').c_str()), nullptr);
    // 259 characters and the terminator fill the 260-byte name field exactly, which makes this the
    // longest name accepted.
    EXPECT_NE(object->AddNewJoinVertexSet(std::string(259, 'x').c_str()), nullptr);
    EXPECT_EQ(object->GetJoinVertexSetNum(), 2);

    object->GetJoinVertexSet(0)->m_selected = 1;
    object->UnselectAllJoinVertexSets();
    EXPECT_EQ(object->GetJoinVertexSet(0)->m_selected, 0);
    object->DeleteJoinVertexSetByPointer(object->GetJoinVertexSet(1));
    object->DeleteJoinVertexSetByPointer(nullptr);
    ASSERT_EQ(object->GetJoinVertexSetNum(), 1);
    EXPECT_STREQ(object->GetJoinVertexSet(0)->m_name, "seam");
}

TEST(CWJObjectSetsTest, FillingAndAddingNumberSelectedVerticesAcrossPatches) {
    ObjectPtr object = ThreePatchObject();
    CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("seam");
    Grid(*object, 0)->SetVertexSelected(2, 1);
    Grid(*object, 1)->SetVertexSelected(1, 1);
    Grid(*object, 1)->SetVertexSelected(3, 1);
    object->FillJoinVertexSet(set);
    // One counter runs through the patches in order and does not restart: vertex 2 of patch 0 gets
    // 0, then vertices 1 and 3 of patch 1 get 1 and 2. Unselected vertices get -1.
    EXPECT_EQ(set->GetEntry(0)->GetVertexIndex(2), 0);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(1), 1);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(3), 2);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(0), -1);

    // Entries holding 0, 1 and -1 (and 2): new selected vertices continue
    // after the largest number; numbered ones keep theirs.
    Grid(*object, 0)->SetVertexSelected(5, 1);
    Grid(*object, 1)->SetVertexSelected(6, 1);
    // The three numbered vertices are still selected here, so the call has to pass over them. The
    // largest number is 2, which gives vertex 5 of patch 0 the number 3 and vertex 6 of patch 1
    // the number 4.
    object->AddSelectedToJoinVertexSet(set);
    EXPECT_EQ(set->GetEntry(0)->GetVertexIndex(2), 0);
    EXPECT_EQ(set->GetEntry(0)->GetVertexIndex(5), 3);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(6), 4);

    object->UnselectAllVertices();
    Grid(*object, 1)->SetVertexSelected(3, 1);
    object->RemoveSelectedFromJoinVertexSet(set);
    // Removal only resets the selected vertex to -1. The others are not renumbered, so number 2 is
    // now a gap.
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(3), -1);
    EXPECT_EQ(set->GetEntry(1)->GetVertexIndex(1), 1);
}

TEST(CWJObjectSetsTest, JointVertexOfTheLastPatchThatHasTheNumber) {
    ObjectPtr object = ThreePatchObject();
    AddQuadRowPatch(*object, 1, 20.0f);  // patch 3
    CWJObjectJoinVertexSet* set = object->AddNewJoinVertexSet("seam");
    set->GetEntry(0)->SetVertexIndex(7, 4);
    set->GetEntry(3)->SetVertexIndex(7, 2);
    set->GetEntry(3)->SetVertexIndex(7, 3);  // only the first in a patch counts
    // Number 7 sits in patches 0 and 3. The later patch wins, and within it vertex 2 wins over
    // vertex 3.
    EXPECT_EQ(object->GetJointVertex(0, 7), Grid(*object, 3)->GetVertex(2));
    set->GetEntry(3)->SetVertexIndex(-1, 2);
    set->GetEntry(3)->SetVertexIndex(-1, 3);
    // With both slots of patch 3 cleared, the search falls back to vertex 4 of patch 0.
    EXPECT_EQ(object->GetJointVertex(0, 7), Grid(*object, 0)->GetVertex(4));
    EXPECT_EQ(object->GetJointVertex(0, 8), nullptr);
    EXPECT_EQ(object->GetJointVertex(1, 7), nullptr);
}

TEST(CWJObjectSetsTest, FailedGrowthLeavesTheSetArraysAsTheyWere) {
    LogCapture log;
    ObjectPtr object = ThreePatchObject();
    object->AddNewJoinVertexSet("kept");
    object->AddNewSelectionSet("kept");
    InjectAllocationFailure(0);
    EXPECT_EQ(object->AddNewJoinVertexSet("lost"), nullptr);
    // A failure is set up separately for each of the two calls, so both growth paths are tested.
    InjectAllocationFailure(0);
    object->AddNewSelectionSet("lost");
    EXPECT_EQ(object->GetJoinVertexSetNum(), 1);
    EXPECT_EQ(object->GetSelectionSetNum(), 1);
    EXPECT_STREQ(object->GetJoinVertexSet(0)->m_name, "kept");
    // The entry contents are checked as well as the count, since a failed growth could keep the
    // number of sets and still lose their data.
    EXPECT_EQ(object->GetJoinVertexSet(0)->GetEntry(1)->GetVertexNum(), 8);
    EXPECT_TRUE(log.Has("Error: CWJObject :: AddNewJoinVertexSet()"));
    EXPECT_TRUE(log.Has("Error: CWJObject :: AddNewSelectionSet()"));
}
