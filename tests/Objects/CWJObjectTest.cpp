/*
 * Tests an object together with everything it owns or links to: the list of objects it belongs to,
 * its patches, its neighbours, its references and the polygons in its grids. Several of these are
 * kept twice, as a linked list and as an index, a count or an id array, and the tests change one
 * side and read the other. Flags such as selection and masking are summaries that follow the parts
 * only when an update call is made. Heap snapshots around some tests confirm that deletion frees
 * what was created.
 */
#include "WJEngine2/Objects/CWJObject.h"

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

TEST(CWJObjectTest, NewObjectHasTheDefaults) {
    ObjectPtr object = NewObject();
    EXPECT_STREQ(object->GetName(), "noname");
    EXPECT_EQ(object->GetClassName(), nullptr);
    EXPECT_EQ(object->GetFilePath(), nullptr);
    EXPECT_EQ(object->m_objectType, CWJObject::kInserted);
    EXPECT_EQ(object->m_renderingRadius, 3);
    EXPECT_EQ(object->m_lodBits, 7);
    EXPECT_EQ(object->m_stateByte, 1);
    EXPECT_EQ(object->m_exportValue, 151);
    EXPECT_FLOAT_EQ(object->m_visibleRadiusScale, 1.0f);
    EXPECT_FLOAT_EQ(object->m_landRadiusCoeff, 1.0f);
    EXPECT_FLOAT_EQ(object->m_roadRadiusCoeff, 0.75f);
    EXPECT_FLOAT_EQ(object->m_insertedRadiusCoeff, 0.5f);
    EXPECT_FLOAT_EQ(object->m_mass, 1.0f);
    EXPECT_FLOAT_EQ(object->m_slip, 0.001f);
    EXPECT_FLOAT_EQ(object->m_bounce, 0.001f);
    EXPECT_FLOAT_EQ(object->m_friction, 1.0f);
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored as 16 values.
        const double identity = i % 5 == 0 ? 1.0 : 0.0;
        EXPECT_EQ(object->m_objectMatrix.m[i], identity);
        EXPECT_EQ(object->m_physicsMatrix.m[i], identity);
        // The matrix of a physic geometry starts as all zeros, not as identity like the two above.
        EXPECT_EQ(object->m_physicGeometries[0].matrix.m[i], 0.0);
    }
    for (int slot : object->m_cacheSlots) EXPECT_EQ(slot, -1);
    // The box axes are not in x, y, z order: the second points along z and the third along y.
    EXPECT_FLOAT_EQ(object->m_orientedBox.axes[1].z, 1.0f);
    EXPECT_FLOAT_EQ(object->m_orientedBox.axes[2].y, 1.0f);
    EXPECT_EQ(object->m_mode, 1);
    EXPECT_EQ(object->GetPatchList(), nullptr);
    EXPECT_EQ(object->GetPatchNum(), 0);
    EXPECT_EQ(object->GetPatch(0), nullptr);
    // The object itself counts as an instance, so the number is 1 even without references.
    EXPECT_EQ(object->GetInstanceNum(), 1);
}

TEST(CWJObjectTest, ListKeepsCountAndFirstInEveryNode) {
    ObjectPtr holder = NewObject();
    // Ownership leaves the smart pointer because this node is deleted through the list below.
    // Otherwise it would be freed a second time at the end of the test.
    CWJObject* first = holder.release();
    CWJObject* second = first->AddNewWJObject();
    CWJObject* third = first->AddNewWJObjects(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->AddNewWJObjects(0), nullptr);
    EXPECT_EQ(second->GetWJObjectNum(), 4);
    EXPECT_EQ(third->GetFirstWJObject(), first);
    // Adding several nodes returns the first of them. The list is first, second, then two new
    // nodes, so index 2 is the returned one and 4 is just past the end.
    EXPECT_EQ(first->GetWJObject(2), third);
    EXPECT_EQ(first->GetWJObject(-1), nullptr);
    EXPECT_EQ(first->GetWJObject(4), nullptr);
    first->RefreshWJObjectList();
    EXPECT_EQ(third->GetStoredWJObjectNum(), 4);

    // Deleting the first node: the successor becomes every node's first.
    EXPECT_FALSE(second->DeleteWJObject(nullptr));
    EXPECT_TRUE(second->DeleteWJObject(first));
    EXPECT_EQ(third->GetFirstWJObject(), second);
    EXPECT_EQ(third->GetWJObjectNum(), 3);
    CWJObject* stranger = new CWJObject;
    // An object outside the list is refused and not freed, so the test still has to delete it.
    EXPECT_FALSE(second->DeleteWJObject(stranger));
    delete stranger;
    while (second->GetNextWJObject() != nullptr) second->DeleteWJObject(second->GetNextWJObject());
    // The last node has no smart pointer to free it, as the original holder was released.
    delete second;
}

TEST(CWJObjectTest, PatchIdsContinueAfterTheLargestOfTheWholeList) {
    ObjectPtr holder = NewObject();
    CWJObject* other = holder->AddNewWJObject();
    CPatch* big = other->AddNewPatch();
    // This is the largest value the low 32 bits can hold, so the next id has to carry into the
    // high half: 0x100000000, read as low 0 and high 1. It is set on another object's patch, which
    // shows that the whole list is searched for the maximum.
    big->m_patchID = 0xFFFFFFFFull;
    CPatch* next = holder->AddNewPatch();
    EXPECT_EQ(IdLow(next->m_patchID), 0u);
    EXPECT_EQ(IdHigh(next->m_patchID), 1u);
    EXPECT_EQ(holder->GetMaxPatchId(), 0x100000000ull);
    // The id is passed in halves, low first.
    EXPECT_EQ(holder->FindPatchById(0, 1), next);
    // A patch added this way keeps id 0 but still counts as a patch of the object.
    EXPECT_EQ(holder->AddNewPatchNoId()->m_patchID, 0u);
    EXPECT_EQ(holder->GetPatchNum(), 2);
    holder->DeleteWJObject(other);
}

TEST(CWJObjectTest, DeletingPatchesKeepsListIndexAndNeighboursConsistent) {
    // The snapshot is taken outside the inner block, so the object has been destroyed by the time
    // of the comparison.
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr a = NewObject();
        CWJObject* b = a->AddNewWJObject();
        CPatch* p0 = AddQuadRowPatch(*a, 1);
        CPatch* p1 = AddQuadRowPatch(*a, 2);
        CPatch* q = AddQuadRowPatch(*b, 1);
        for (CPatch* patch : {p0, p1, q}) {
            // The loops link each patch to all three, itself included, so p1 starts with the
            // neighbours p0, p1 and q.
            for (CPatch* other : {p0, p1, q}) patch->AddAdjacentPatch(other);
        }
        EXPECT_FALSE(a->DeletePatch(q));  // not this object's
        EXPECT_TRUE(a->DeletePatch(p0));
        EXPECT_EQ(a->GetPatchList(), p1);
        EXPECT_EQ(a->GetPatchNum(), 1);
        EXPECT_EQ(a->GetPatch(0), p1);
        // The link is removed from a patch of another object too, so deletion has to look beyond
        // the owner's own patches.
        EXPECT_FALSE(q->IsAdjacentPatch(p0));
        EXPECT_FALSE(p1->IsAdjacentPatch(p0));
        EXPECT_TRUE(q->IsAdjacentPatch(p1));
        // A link recorded one way only: deleting the listed patch's object
        // must not leave p1 pointing at it.
        CPatch* oneWay = AddQuadRowPatch(*b, 1);
        oneWay->m_patchID = 99;
        p1->AddAdjacentPatch(oneWay);
        a->DeleteWJObject(b);
        // Before this p1 listed itself, q and oneWay. Deleting b takes both of its patches away,
        // which leaves only the link to itself.
        ASSERT_EQ(p1->GetAdjacentPatchNum(), 1);
        EXPECT_EQ(p1->GetAdjacentPatch(0), p1);
        EXPECT_TRUE(a->DeletePatch(p1));
        EXPECT_EQ(a->GetPatchList(), nullptr);
        EXPECT_EQ(a->GetPatchNum(), 0);
        EXPECT_FALSE(a->DeletePatch(nullptr));
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CWJObjectTest, AdjacentObjectsAreUniqueByIdAndGrowBySixteen) {
    ObjectPtr object = NewObject();
    CWJObject* last = nullptr;
    for (int i = 0; i < 17; ++i) {
        last = object->AddNewWJObject();
        last->m_objectID = 100 + static_cast<std::uint64_t>(i);
        object->AddPointerToAdjacentWJObject(last);
        // The second call finds the id already present and adds nothing, which is why the total is
        // 17 and not 34.
        object->AddPointerToAdjacentWJObject(last);
        // The first 16 neighbours fit in one block; the 17th, at i = 16, raises the capacity to
        // 32.
        EXPECT_EQ(object->m_adjacentCapacity, i < 16 ? 16 : 32);
    }
    EXPECT_EQ(object->GetAdjacentWJObjectNum(), 17);
    EXPECT_TRUE(object->IsAdjacentWJObjectId(116, 0));
    EXPECT_FALSE(object->IsAdjacentWJObjectId(117, 0));
    EXPECT_EQ(object->GetAdjacentWJObject(17), nullptr);
    CWJObject* second = object->GetAdjacentWJObject(1);
    object->DeletePointerToAdjacentWJObject(second);
    object->RemoveAdjacentWJObject(nullptr);
    EXPECT_EQ(object->GetAdjacentWJObjectNum(), 16);
    // Ids start at 100, so index 1 held 101. Removing it moves 102 down, and the id array must
    // shift in step with the pointers.
    EXPECT_EQ(object->GetAdjacentWJObject(1)->m_objectID, 102u);
    EXPECT_EQ(object->m_adjacentObjectIDs[1], 102u);
    while (object->GetNextWJObject() != nullptr) object->DeleteWJObject(object->GetNextWJObject());
}

TEST(CWJObjectTest, AdjacencyGrowthThatFailsLeavesTheListAsItWas) {
    LogCapture log;
    ObjectPtr object = NewObject();
    CWJObject* other = object->AddNewWJObject();
    other->m_objectID = 5;
    InjectAllocationFailure(1);
    object->AddPointerToAdjacentWJObject(other);
    EXPECT_EQ(object->GetAdjacentWJObjectNum(), 0);
    // The capacity must stay 0 along with the count. If it were raised before the allocations
    // succeed, the next addition would write into storage that does not exist.
    EXPECT_EQ(object->m_adjacentCapacity, 0);
    EXPECT_TRUE(log.Has("Error: CWJObject :: AddPointerToAdjacentWJObject() = NULL "));
    object->DeleteWJObject(other);
}

TEST(CWJObjectTest, ReferencesAndInstanceMatrices) {
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr object = NewObject();
        object->m_objectMatrix.m[12] = 7.0;
        CWJObjectRef* first = object->AddNewRefWJObject();
        CWJObjectRef* more = object->AddNewRefWJObjects(2);
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(object->GetRefWJObjectNum(), 3);
        // Instances are the 3 references plus the object itself.
        EXPECT_EQ(object->GetInstanceNum(), 4);
        EXPECT_EQ(object->GetRefWJObject(1), more);
        EXPECT_EQ(more->GetRefWJObjectNum(), 3);
        EXPECT_EQ(more->m_listFirstCopy, first);
        more->m_matrix.m[13] = 9.0;

        double out[16] = {};
        object->GetInstanceMatrix(0, out);
        EXPECT_EQ(out[12], 7.0);
        // Instance 0 is the object's own matrix and instance k is reference k - 1, so 2 reads the
        // second reference, where 9.0 was stored.
        object->GetInstanceMatrix(2, out);
        EXPECT_EQ(out[13], 9.0);
        // The marker value would be overwritten if the out-of-range call below copied a matrix.
        out[0] = -1.0;
        object->GetInstanceMatrix(4, out);  // reference count + 1: nothing copied
        EXPECT_EQ(out[0], -1.0);

        CWJObjectRef* noIndex = object->AddNewRefWJObjectNoIndex();
        // The list now has 4 nodes, but the indexed count stays at 3 because this way of adding
        // leaves the index alone.
        EXPECT_EQ(object->GetRefWJObjectNum(), 3);
        EXPECT_TRUE(object->DeleteRefWJObjectNoIndex(first));
        EXPECT_EQ(object->GetRefWJObject(0), nullptr);  // stale entry, not a freed node
        // This count walks the list instead of using the index: 4 nodes less the deleted one.
        EXPECT_EQ(object->CalcRefWJObjectNum(), 3);
        EXPECT_EQ(object->GetRefWJObjectList()->GetFirstRefWJObject(), more);
        EXPECT_TRUE(object->DeleteRefWJObject(noIndex));
        EXPECT_FALSE(object->DeleteRefWJObject(nullptr));
        // The indexed delete brings list and index together again, leaving the two nodes added in
        // one call.
        EXPECT_EQ(object->GetRefWJObjectNum(), 2);
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CWJObjectTest, SelectionAndMaskSummaries) {
    ObjectPtr object = NewObject();
    object->AddNewRefWJObject()->m_selected = 1;
    object->UpdateSelectionFlag();
    EXPECT_EQ(object->IsSelected(), 0);  // without patches only the own byte counts

    CPatch* patch = AddQuadRowPatch(*object, 2);
    object->UpdateSelectionFlag();
    EXPECT_EQ(object->IsSelected(), 1);  // the selected reference
    object->GetRefWJObject(0)->m_selected = 0;
    object->UpdateSelectionFlag();
    EXPECT_EQ(object->IsSelected(), 0);
    // One selected vertex has to travel up from grid to patch to object, and it does so only when
    // the update runs.
    patch->GetPolygonsGrid()->SetVertexSelected(3, 1);
    object->UpdateSelectionFlag();
    EXPECT_EQ(object->IsSelected(), 1);
    EXPECT_EQ(patch->HasSelection(), 1);

    object->UpdateMaskFlag();
    EXPECT_EQ(object->IsMasked(), 0);
    // The vertex selected above is what gets masked. The object's mask flag is read only after a
    // further update.
    object->MaskSelected();
    object->UpdateMaskFlag();
    EXPECT_EQ(object->IsMasked(), 1);

    object->SetMonopolisticMode(1);
    EXPECT_EQ(object->m_monopolistic, 1);
    EXPECT_EQ(patch->m_monopolistic, 1);
    object->SetMonopolisticMode(3);
    // The patch does not take over the value 3; it goes back to 0.
    EXPECT_EQ(patch->m_monopolistic, 0);
}

// Every patch's summary follows its parts, also when the object's own byte
// or an earlier patch already makes the object selected (the summaries of a
// selected object stayed as they were, and the tools reading them saw
// nothing selected).
TEST(CWJObjectTest, EveryPatchSummaryFollowsItsPartsWhateverMakesTheObjectSelected) {
    ObjectPtr object = NewObject();
    CPatch* first = AddQuadRowPatch(*object, 2);
    CPatch* second = AddQuadRowPatch(*object, 2, 10.0f);
    const struct {
        const char* what;
        std::uint8_t own;
        bool firstVertex;
        bool secondPolygons;
    } cases[] = {
        {"own byte, then the second patch's polygons", 1, false, true},
        {"the first patch, then the second's polygons", 0, true, true},
        {"the second's polygons cleared under the own byte", 1, true, false},
        {"nothing", 0, false, false},
    };
    // The rows share one object, so each starts from the summaries the previous row left. All
    // three inputs are set every time, which lets the third row check that a summary is cleared
    // while the own byte keeps the object selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        object->m_selectedOwn = c.own;
        first->GetPolygonsGrid()->SetVertexSelected(0, c.firstVertex ? 1 : 0);
        second->GetPolygonsGrid()->SelectAllPolygons(c.secondPolygons ? 1 : 0);
        object->UpdateSelectionFlag();
        EXPECT_EQ(first->HasSelection(), c.firstVertex ? 1 : 0);
        EXPECT_EQ(second->HasSelection(), c.secondPolygons ? 1 : 0);
        EXPECT_EQ(second->GetPolygonsGrid()->HasSelection(), c.secondPolygons ? 1 : 0);
        // The || operators bind tighter than ?:, so the whole chain is the condition: any one of
        // the three sources selects the object.
        EXPECT_EQ(object->IsSelected(), c.own != 0 || c.firstVertex || c.secondPolygons ? 1 : 0);
    }
}

TEST(CWJObjectTest, PolygonLookUpsSearchTheMainGrids) {
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 2);
    CPatch* second = AddQuadRowPatch(*object, 3, 10.0f);
    CPolygonsGrid* grid = second->GetPolygonsGrid();
    // Called before the id look-ups; the plain and the fast one must then return the same polygon.
    grid->DefineMinMaxPolygonsID();
    CPolygon* polygon = grid->GetPolygon(2);
    EXPECT_EQ(object->FindPolygon(polygon), polygon);
    // Only the low half is taken from the id, and the calls pass 0 as the high half.
    const std::uint32_t id = IdLow(polygon->m_polygonID);
    EXPECT_EQ(object->FindPolygonById(id, 0), polygon);
    EXPECT_EQ(object->FindPolygonByIdFast(id, 0), polygon);
    EXPECT_TRUE(object->DeletePolygon(polygon));
    // The polygon belongs to the second patch, so the object had to find its grid first; 3 quads
    // become 2.
    EXPECT_EQ(grid->GetPolygonNum(), 2);
    EXPECT_FALSE(object->DeletePolygonById(999, 0));
    EXPECT_EQ(object->FindPolygon(nullptr), nullptr);
}
