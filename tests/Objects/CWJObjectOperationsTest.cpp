/*
 * Checks the operations that work on whole objects: duplicating, attaching, merging patches,
 * inserting detail levels, intersection, mode switches, selection, normals and materials. The
 * usual path is to create a root object, let it create further objects, add fixture patches, run
 * one operation and inspect both sides. Objects made through AddNewWJObject are given back through
 * DeleteWJObject on the one that made them. Tests that compare heap counts close an inner scope
 * first, so that the root object is gone before the second count. The last test repeats three of
 * the operations with an allocation failing at a later point in each pass.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/LogCapture.h"

// The source gets values that differ from those of a new object, so a member that was not copied
// shows up as a default in the target.
TEST(CWJObjectOperationsTest, DuplicateCopiesExactlyTheListedMembers) {
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        // The inner scope ends the source's life before the heaps are compared; without it, live
        // objects would be counted as leaks.
        ObjectPtr source = NewObject();
        CWJObject* target = source->AddNewWJObject();
        source->SetName("tower");
        source->SetClassName("land");
        source->SetFilePath("World/a.wjo");
        source->m_objectID = 42;
        source->m_objectType = CWJObject::kRoad;
        source->m_objectFlags = 0x204;
        source->m_graphicFlags = 0x2001;
        source->m_commonMaterialIndex = 7;
        source->m_extMaterialIndices[82] = 9;
        source->m_lodBits = 3;
        source->m_stateByte = 5;
        source->m_blockNumber = 6;
        source->m_hidden = 1;
        source->m_mass = 80.0f;
        source->m_cacheSlots[1] = 11;
        source->m_cacheSlots[2] = 12;
        source->m_objectMatrix.m[12] = 3.0;
        source->m_physicsMatrix.m[13] = 4.0;
        source->m_monopolistic = 1;
        source->m_frozen = 1;
        source->m_roadRadiusCoeff = 0.2f;
        source->AddNewPhysicGeometry()->boxWidth = 2.5f;
        source->AddNewRefWJObject();
        source->CreateTexturePack();
        CPatch* patch = AddQuadRowPatch(*source, 3);
        patch->m_patchID = 77;
        // The vertex has to be selected before the selection set is added, because the set records
        // the selection at that moment.
        patch->GetPolygonsGrid()->SetVertexSelected(1, 1);
        source->AddNewSelectionSet("sel");
        source->AddNewJoinVertexSet("joint")->m_role = CWJObjectJoinVertexSet::kDestination;
        // The bounds have to be current before duplication, since the target's centre and extents
        // are compared with them below.
        source->CalcGeometry();

        source->DuplicateWJObject(target);
        EXPECT_STREQ(target->GetName(), "tower");
        EXPECT_STREQ(target->GetClassName(), "land");
        // The file path, ID, type, placement and the two state marks below stay at their defaults:
        // the duplicate is a new inserted object, not a second instance of the same file entry.
        EXPECT_EQ(target->GetFilePath(), nullptr);
        EXPECT_EQ(target->m_objectID, 0u);
        EXPECT_EQ(target->m_objectType, CWJObject::kInserted);
        EXPECT_EQ(target->m_objectFlags, 0x204u);
        EXPECT_EQ(target->m_graphicFlags, 0x2001u);
        EXPECT_EQ(target->m_commonMaterialIndex, 7);
        EXPECT_EQ(target->m_extMaterialIndices[82], 9);
        EXPECT_EQ(target->m_lodBits, 3);
        EXPECT_EQ(target->m_stateByte, 5);
        EXPECT_EQ(target->m_blockNumber, 6);
        EXPECT_EQ(target->m_hidden, 1);
        EXPECT_FLOAT_EQ(target->m_mass, 80.0f);
        EXPECT_EQ(target->m_cacheSlots[1], 11);
        EXPECT_EQ(target->m_cacheSlots[2], -1);
        EXPECT_EQ(target->m_objectMatrix.m[12], 0.0);
        // Unlike the placement matrix, the physics matrix is carried over.
        EXPECT_EQ(target->m_physicsMatrix.m[13], 4.0);
        EXPECT_EQ(target->m_monopolistic, 0);
        EXPECT_EQ(target->m_frozen, 0);
        EXPECT_FLOAT_EQ(target->m_roadRadiusCoeff, 0.75f);
        EXPECT_EQ(target->m_physicGeometryCount, 1);
        EXPECT_FLOAT_EQ(target->GetPhysicGeometry(0)->boxWidth, 2.5f);
        EXPECT_EQ(target->GetRefWJObjectNum(), 0);
        EXPECT_EQ(target->GetTexturePack(), nullptr);
        EXPECT_EQ(target->GetAdjacentWJObjectNum(), 0);
        EXPECT_FLOAT_EQ(target->m_centre.x, source->m_centre.x);
        EXPECT_FLOAT_EQ(target->m_orientedBox.extents[0], 3.0f);

        ASSERT_EQ(target->GetPatchNum(), 1);
        // The patch ID of 77 is not copied, so the duplicate's patch has no ID yet.
        EXPECT_EQ(target->GetPatch(0)->m_patchID, 0u);
        EXPECT_EQ(target->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), 3);
        // Different addresses prove a deep copy: editing or deleting one object's grid or sets
        // cannot affect the other's.
        EXPECT_NE(target->GetPatch(0)->GetPolygonsGrid(), patch->GetPolygonsGrid());
        ASSERT_EQ(target->GetSelectionSetNum(), 1);
        EXPECT_STREQ(target->GetSelectionSet(0)->m_name, "sel");
        EXPECT_EQ(target->GetSelectionSet(0)->GetEntry(0)->GetVertexNum(), 1);
        EXPECT_NE(target->GetSelectionSet(0)->m_entries, source->GetSelectionSet(0)->m_entries);
        ASSERT_EQ(target->GetJoinVertexSetNum(), 1);
        EXPECT_EQ(target->GetJoinVertexSet(0)->m_role, CWJObjectJoinVertexSet::kDestination);
        // A row of three quads has 2 * (3 + 1) = 8 vertices, and the join set covers them all
        // although one was selected.
        EXPECT_EQ(target->GetJoinVertexSet(0)->GetEntry(0)->GetVertexNum(), 8);

        // A second duplication replaces the sets and appends the patches.
        source->DuplicateWJObject(target);
        EXPECT_EQ(target->GetSelectionSetNum(), 1);
        EXPECT_EQ(target->GetPatchNum(), 2);
        // The target belongs to the source that created it, so it is deleted there and before the
        // source goes out of scope.
        source->DeleteWJObject(target);
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CWJObjectOperationsTest, AttachCopiesPatchesWithNewIds) {
    ObjectPtr object = NewObject();
    CWJObject* other = object->AddNewWJObject();
    AddQuadRowPatch(*object, 1)->m_patchID = 5;
    AddQuadRowPatch(*other, 2)->m_patchID = 9;
    AddQuadRowPatch(*other, 3)->m_patchID = 10;
    EXPECT_TRUE(object->Attach(other));
    ASSERT_EQ(object->GetPatchNum(), 3);
    // The new IDs continue after 10, the highest in either object, and not after the receiver's
    // own 5. This keeps them distinct from the IDs in both.
    EXPECT_EQ(object->GetPatch(1)->m_patchID, 11u);
    EXPECT_EQ(object->GetPatch(2)->m_patchID, 12u);
    EXPECT_EQ(object->GetPatch(2)->GetPolygonsGrid()->GetPolygonNum(), 3);
    // Attach copies, so the other object keeps its two patches and still has to be deleted
    // separately.
    EXPECT_EQ(other->GetPatchNum(), 2);
    object->DeleteWJObject(other);
}

TEST(CWJObjectOperationsTest, MakeOnePatchMergesTheMainGrids) {
    const SObjectHeaps before = SObjectHeaps::Take();
    {
        ObjectPtr object = NewObject();
        object->MakeOnePatch();  // no patches: nothing
        EXPECT_EQ(object->GetPatchNum(), 0);
        object->SetName("rock");
        CPatch* only = AddQuadRowPatch(*object, 2);
        only->AllocatePolygonsGridLOD(0);
        // Even a single patch is replaced by a new one, so a patch pointer obtained earlier must
        // not be used after this call. The detail grid and the old patch settings are lost; the
        // name comes from the object.
        object->MakeOnePatch();
        ASSERT_EQ(object->GetPatchNum(), 1);
        CPatch* merged = object->GetPatch(0);
        EXPECT_NE(merged, only);
        EXPECT_STREQ(merged->GetName(), "rock");
        EXPECT_EQ(merged->m_form, CPatch::kSplineSurfacePatch);  // the defaults of a new patch
        EXPECT_EQ(merged->GetLODPolygonsGrid(0), nullptr);
        EXPECT_EQ(merged->GetPolygonsGrid()->GetPolygonNum(), 2);

        AddQuadRowPatch(*object, 3, 10.0f);
        object->AddNewPatch();  // without a grid
        object->MakeOnePatch();
        ASSERT_EQ(object->GetPatchNum(), 1);
        // The merged grid holds 2 + 3 = 5 polygons. The patch without a grid adds none and
        // disappears as well.
        EXPECT_EQ(object->GetPatch(0)->GetPolygonsGrid()->GetPolygonNum(), 5);
        EXPECT_EQ(object->GetPatch(0)->GetPolygonsGrid()->m_kind, CPolygonsGrid::kUnordered);
    }
    ExpectSameHeaps(before, SObjectHeaps::Take());
}

TEST(CWJObjectOperationsTest, InsertLODCopiesTheOtherMainGridsMovedToThisCentre) {
    ObjectPtr object = NewObject();
    CWJObject* coarse = object->AddNewWJObject();
    CWJObject* mismatch = object->AddNewWJObject();
    // The two boxes have the same size but sit 10 units apart in x, so their centres are (11, 1,
    // 1) and (1, 1, 1).
    AddBoxPatch(*object, P(10, 0, 0), P(12, 2, 2));
    AddBoxPatch(*coarse, P(0, 0, 0), P(2, 2, 2));
    AddQuadRowPatch(*mismatch, 1);
    AddQuadRowPatch(*mismatch, 1);
    // Both centres have to be computed first, because the shift of the inserted grid is taken from
    // their difference.
    object->CalcGeometry();
    coarse->CalcGeometry();

    // One patch faces two here, so the grids cannot be paired and nothing is inserted.
    object->InsertLOD(mismatch, 0);
    EXPECT_EQ(object->GetPatch(0)->GetLODPolygonsGrid(0), nullptr);
    // Level 3 is not accepted: the patch still has just its main grid.
    object->InsertLOD(coarse, 3);
    EXPECT_EQ(object->GetPatch(0)->CalcPolygonsGridNum(), 1);
    object->InsertLOD(coarse, 1);
    const CPolygonsGrid* lod = object->GetPatch(0)->GetLODPolygonsGrid(1);
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetPolygonNum(), 6);
    // The copied vertex moves from x = 0 by the centre difference of 10, which lays the coarse
    // grid over the detailed one.
    EXPECT_FLOAT_EQ(lod->m_vertices[0].x, 10.0f);
    EXPECT_EQ(object->CalcLODPolygonNum(1), 6);
    EXPECT_EQ(object->CalcLODPolygonNum(0), 0);
    // The total stays at 6 because polygons of detail levels are counted separately.
    EXPECT_EQ(object->CalcPolygonNum(), 6);
    object->DeleteWJObject(coarse);
    object->DeleteWJObject(mismatch);
}

// The test looks for corners only, so two boxes that pass through each other like a cross are
// reported as apart. Callers have to allow for that, and the last case pins it down.
TEST(CWJObjectOperationsTest, BoxesIntersectWhenACornerOfOneLiesInTheOther) {
    ObjectPtr a = NewObject();
    CWJObject* b = a->AddNewWJObject();
    AddBoxPatch(*a, P(0, 0, 0), P(2, 2, 2));
    struct {
        CSpaceVertex low, high;
        bool expected;
    } cases[] = {
        {P(0, 0, 0), P(2, 2, 2), true},        // the same box
        {P(2, 0, 0), P(4, 2, 2), true},        // touching at a face
        {P(1, 1, 1), P(5, 5, 5), true},        // overlapping corners
        {P(2.5f, 0, 0), P(4, 2, 2), false},    // apart
        {P(-1, 0.5f, 0.5f), P(3, 1.5f, 1.5f), false},  // crossing without a corner inside either
    };
    a->CalcGeometry();
    // The second object is emptied and refilled for each case. Its bounds have to be recalculated
    // afterwards, or the test would run against the previous box.
    for (const auto& c : cases) {
        while (b->GetPatchNum() > 0) b->DeletePatch(b->GetPatch(0));
        AddBoxPatch(*b, c.low, c.high);
        b->CalcGeometry();
        EXPECT_EQ(a->IntersectsWJObject(b), c.expected) << c.low.x << " " << c.low.y;
        // The answer must not depend on which object is asked.
        EXPECT_EQ(b->IntersectsWJObject(a.get()), c.expected);
    }
    EXPECT_FALSE(a->IntersectsWJObject(nullptr));
    a->DeleteWJObject(b);
}

TEST(CWJObjectOperationsTest, TransformedBoundingRadiusFollowsTheReferenceMatrix) {
    ObjectPtr object = NewObject();
    AddBoxPatch(*object, P(0, 0, 0), P(2, 4, 6));
    object->CalcGeometry();
    CWJObjectRef* reference = object->AddNewRefWJObject();
    // The matrix doubles the size, turns by 90 degrees about y and moves by 100 in x. Only the
    // doubling affects the radius: 2 * 3.742 = 7.483.
    reference->SetMatrix(2.0f, 0.0f, 90.0f, 0.0f, P(100, 0, 0));
    EXPECT_NEAR(object->CalcTransformedBoundingRadius(reference->m_matrix), 2.0f * std::sqrt(14.0f), 1e-4);
    CSpaceVertex centre = object->m_centre;
    reference->m_matrix.TransformPoint(&centre);
    EXPECT_NEAR(centre.x, 106.0f, 1e-4);  // (1, 2, 3) turned about y and doubled: (6, 4, -2)
    EXPECT_NEAR(centre.z, -2.0f, 1e-4);
    object->SetMatrix(1.0f, 0.0f, 0.0f, 0.0f, P(1, 2, 3));
    // Elements 12 to 14 hold the translation, so element 14 is the z of (1, 2, 3).
    EXPECT_EQ(object->m_objectMatrix.m[14], 3.0);
}

// Entering mode 2 stores the selection, the placement and the reference matrices; going back to
// mode 1 restores them. What is changed in between is therefore lost, except for the physics
// matrix.
TEST(CWJObjectOperationsTest, EditModeSavesAndRestoresPlacementAndReferences) {
    ObjectPtr object = NewObject();
    CWJObjectRef* reference = object->AddNewRefWJObject();
    object->m_selectedOwn = 1;
    object->m_objectMatrix.m[12] = 1.0;
    object->m_physicsMatrix.m[12] = 1.0;
    object->SwitchToMode(2, 0);
    EXPECT_EQ(object->m_mode, 2);
    EXPECT_EQ(object->m_mode2Mark, 1);
    // The switch is passed on to the references, which is why their matrices can be restored too.
    EXPECT_EQ(reference->m_mode, 2);
    object->m_selectedOwn = 0;
    object->m_objectMatrix.m[12] = 2.0;
    object->m_physicsMatrix.m[12] = 2.0;
    object->m_orientedBox.extents[1] = 9.0f;
    reference->m_matrix.m[12] = 5.0;
    object->SwitchToMode(1, 0);
    EXPECT_EQ(object->m_selectedOwn, 1);
    EXPECT_EQ(object->m_objectMatrix.m[12], 1.0);
    EXPECT_EQ(object->m_physicsMatrix.m[12], 2.0);  // not restored
    EXPECT_FLOAT_EQ(object->m_orientedBox.extents[1], 0.0f);
    EXPECT_EQ(reference->m_matrix.m[12], 0.0);

    // The mark is cleared by hand so that a repeated switch would show: asking for the current
    // mode must leave it alone.
    object->m_mode2Mark = 0;
    object->SwitchToMode(1, 0);  // already in mode 1
    EXPECT_EQ(object->m_mode2Mark, 0);
}

TEST(CWJObjectOperationsTest, SelectionCommandsReachEveryPart) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 2, 2);
    // This call also has to provide detail grid 0, which is used below without a null check.
    patch->CreateNewPolygonsGrid(2, 2, 0, 0, 0, 0);
    object->AddNewRefWJObject();
    EXPECT_EQ(object->SelectAllRefWJObjects(1), 1);
    object->SelectAllPatches(1);
    object->SelectAllSplineSurfaces(1);
    object->SelectAllPolygonsGrids(1);
    object->SelectAllPolygons(1);
    // Points, surfaces, grids, polygons and vertices keep separate marks, so each kind is set here
    // to prove that UnselectAll reaches them all.
    patch->GetSplineSurface()->SetPointSelected(0, 1);
    patch->GetLODPolygonsGrid(0)->SelectAll(1);
    EXPECT_EQ(patch->IsSelected(), 1);
    EXPECT_EQ(patch->GetSplineSurface()->wholeSelected, 1);
    EXPECT_EQ(patch->GetPolygonsGrid()->IsSelected(), 1);
    EXPECT_EQ(patch->GetPolygonsGrid()->GetPolygon(3)->IsSelected(), 1);

    object->UnselectAll();
    EXPECT_EQ(object->IsSelected(), 0);
    EXPECT_EQ(patch->IsSelected(), 0);
    EXPECT_EQ(patch->GetSplineSurface()->wholeSelected, 0);
    EXPECT_EQ(patch->GetSplineSurface()->IsPointSelected(0), 0);
    EXPECT_EQ(patch->GetLODPolygonsGrid(0)->IsVertexSelected(0), 0);
    EXPECT_EQ(object->GetRefWJObject(0)->m_selected, 0);

    // Vertices can also be cleared on their own, without going through UnselectAll.
    patch->GetPolygonsGrid()->SetVertexSelected(2, 1);
    object->UnselectAllVertices();
    EXPECT_EQ(patch->GetPolygonsGrid()->IsVertexSelected(2), 0);

    object->m_sourceMark = 1;
    patch->m_sourceMark = 1;
    object->ClearSourceFlags();
    EXPECT_EQ(object->m_sourceMark, 0);
    EXPECT_EQ(patch->m_sourceMark, 0);
    EXPECT_FALSE(object->IsLandscape());
    // The object has no such mark of its own set here; the answer comes from its patch.
    patch->m_transformedLandscape = 1;
    EXPECT_TRUE(object->IsTransformedLandscape());
}

TEST(CWJObjectOperationsTest, VertexNormalsFromThePolygonsAroundEachVertex) {
    ObjectPtr object = NewObject();
    CPatch* patch = AddQuadRowPatch(*object, 2);
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    // Fold the row along x = 1: the left quad tilts up towards the fold.
    grid->m_vertices[0].y = -1.0f;
    grid->m_vertices[3].y = -1.0f;
    // The polygon planes have to be recalculated after the vertices move, because the vertex
    // normals are built from them.
    object->CalcGeometry();
    // The offset is added to the base normal and the sum is normalized. Vertex 0 has a base normal
    // with z = 0, so its final z is 5 / sqrt(26), about 0.981, while the base normal itself stays
    // free of the offset.
    grid->m_normalOffsets[0].Set(0, 0, 5);
    object->UpdateVertexNormals();
    const int fold = grid->FindSpaceVertex(&grid->m_vertices[1]);
    // Both plane normals have length 1, so their normalized sum lies halfway between them: one
    // quad is tilted by 45 degrees and the other is flat, which gives 22.5 degrees at the fold.
    CVector3 expected = grid->GetPolygon(0)->m_plane.normal + grid->GetPolygon(1)->m_plane.normal;
    expected.Normalize();
    EXPECT_NEAR(grid->m_baseNormals[fold].x, expected.x, 1e-6);
    EXPECT_NEAR(grid->m_baseNormals[fold].y, expected.y, 1e-6);
    CVector3 single;
    // The single-vertex call has to agree with the bulk update for the same position.
    ASSERT_TRUE(object->CalcVertexBaseNormal(&grid->m_vertices[fold], &single, grid));
    EXPECT_NEAR(single.x, grid->m_baseNormals[fold].x, 1e-7);
    EXPECT_FALSE(object->CalcVertexBaseNormal(nullptr, &single, grid));
    CVector3 withOffset = grid->m_baseNormals[0] + CVector3(0, 0, 5);
    withOffset.Normalize();
    EXPECT_NEAR(grid->m_normals[0].z, withOffset.z, 1e-6);

    // The detail grid gets two vertices and no polygons, which is enough to show that setting
    // normals also covers detail levels.
    patch->AllocatePolygonsGridLOD(0)->AllocateVertexArrays(2);
    object->SetAllVertexNormals(CVector3(0, 0, 1));
    EXPECT_FLOAT_EQ(grid->m_normals[3].z, 1.0f);
    EXPECT_FLOAT_EQ(patch->GetLODPolygonsGrid(0)->m_normals[1].z, 1.0f);
}

TEST(CWJObjectOperationsTest, PhysicGeometriesAndMaterialIndices) {
    ObjectPtr object = NewObject();
    // An object has room for eight physics shapes. A ninth request returns null and has to be
    // checked by the caller.
    for (int i = 0; i < 8; ++i) ASSERT_NE(object->AddNewPhysicGeometry(), nullptr);
    EXPECT_EQ(object->AddNewPhysicGeometry(), nullptr);
    EXPECT_EQ(object->GetPhysicGeometry(8), nullptr);
    EXPECT_EQ(object->GetPhysicGeometry(-1), nullptr);
    object->m_physicGeometryCount = 3;
    for (int i = 0; i < 3; ++i) object->GetPhysicGeometry(i)->sphereRadius = static_cast<float>(i + 1);
    // Deleting closes the gap: the shapes with radii 2 and 3 move down to places 0 and 1, so
    // indices above the deleted one change.
    object->DeletePhysicGeometry(0);
    EXPECT_EQ(object->m_physicGeometryCount, 2);
    EXPECT_FLOAT_EQ(object->GetPhysicGeometry(0)->sphereRadius, 2.0f);
    EXPECT_FLOAT_EQ(object->GetPhysicGeometry(1)->sphereRadius, 3.0f);
    // With two shapes left, index 2 is past the end and the call changes nothing.
    object->DeletePhysicGeometry(2);
    EXPECT_EQ(object->m_physicGeometryCount, 2);

    object->m_commonMaterialIndex = 4;
    // The material index comes first and the shader index second. Shader 82 is the last valid one;
    // 83 is ignored and does not overwrite the common index.
    object->SetMaterialIndex(6, 82);
    object->SetMaterialIndex(6, 83);
    EXPECT_EQ(object->GetMaterialIndex(82), 6);
    EXPECT_EQ(object->GetMaterialIndex(83), 4);
    EXPECT_EQ(object->GetMaterialIndex(-1), 4);
    // The common index stands in only for shader indices out of range. A valid one that was not
    // set gives its own value, 0.
    EXPECT_EQ(object->GetMaterialIndex(0), 0);
}

// Every allocation of each operation fails once in turn (a run makes fewer
// than 150; the last passes fail none). A failed patch is logged with the
// operation's line and leaves whole objects: the patches added before it
// stay, nothing leaks, and a run without a failure does it all.
TEST(CWJObjectOperationsTest, AllocationFailuresAreLoggedAndLeaveWholeObjects) {
    // Each operation's line and the patches the receiving object has when
    // nothing failed: its own and the two duplicated, its two and the one
    // attached, one merged patch.
    const struct {
        const char* message;
        int complete;
    } cases[] = {
        {"Error: CWJObject :: DuplicateWJObject() = NULL ", 3},
        {"Error: CWJObject :: Attach()", 3},
        {"Error: CWJObject :: MakeOnePatch( )", 1},
    };
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(cases[c].message);
        const SObjectHeaps before = SObjectHeaps::Take();
        // Records that at least one pass hit the failure path; otherwise the checks inside the
        // loop could pass without testing anything.
        bool logged = false;
        int lastPatches = 0;
        for (int pass = 0; pass < 150; ++pass) {
            // A new capture in each pass keeps a message from an earlier pass from counting again.
            // It outlives the objects of the inner scope.
            LogCapture log;
            {
                ObjectPtr object = NewObject();
                CWJObject* other = object->AddNewWJObject();
                AddQuadRowPatch(*object, 2);
                AddQuadRowPatch(*object, 1, 5.0f);
                AddQuadRowPatch(*other, 3);
                object->AddNewSelectionSet("sel");
                object->AddNewJoinVertexSet("joint");
                int patches = 0;
                bool attached = true;
                // The failure is armed only after the setup, so it can hit nothing but the
                // operation under test.
                InjectAllocationFailure(pass);
                switch (c) {
                    case 0:
                        object->DuplicateWJObject(other);
                        // Disarming comes before the result is read, so that a failure still
                        // pending cannot hit the checks or the cleanup.
                        InjectAllocationFailure(-1);
                        patches = other->GetPatchNum();
                        break;
                    case 1:
                        attached = object->Attach(other);
                        InjectAllocationFailure(-1);
                        patches = object->GetPatchNum();
                        break;
                    default:
                        object->MakeOnePatch();
                        InjectAllocationFailure(-1);
                        // The index is a cache that a lack of memory may
                        // have left empty; the list holds the patches.
                        patches = object->CalcPatchNum();
                        break;
                }
                // Success is reported only for every patch copied whole: the
                // object's two and the other's one, 2 + 1 + 3 polygons.
                // (Counted along the list: the patch index is a cache that a
                // lack of memory may have left empty.)
                if (c == 1 && attached) {
                    int listed = 0;
                    int polygons = 0;
                    for (const CPatch* patch = object->m_patchList->FindFirstPatch(); patch != nullptr;
                         patch = patch->GetNextPatch()) {
                        ++listed;
                        const CPolygonsGrid* grid = patch->GetPolygonsGrid();
                        polygons += grid != nullptr ? grid->GetPolygonNum() : 0;
                    }
                    EXPECT_EQ(listed, 3) << pass;
                    EXPECT_EQ(polygons, 6) << pass;
                }
                // A logged failure must also be returned as false, so callers need not read the
                // log.
                if (c == 1 && log.Has(cases[c].message)) { EXPECT_FALSE(attached) << pass; }
                if (log.Has(cases[c].message)) {
                    logged = true;
                    // A patch that could not be added is missing (no merged
                    // patch: the two kept).
                    EXPECT_EQ(patches < cases[c].complete, c != 2) << pass;
                }
                if (c == 2) {
                    // The merged patch with every polygon, or the two kept.
                    int polygons = 0;
                    for (int k = 0; k < patches; ++k) {
                        const CPolygonsGrid* grid = object->GetPatch(k)->GetPolygonsGrid();
                        polygons += grid != nullptr ? grid->GetPolygonNum() : 0;
                    }
                    EXPECT_TRUE(patches == 1 || patches == 2) << pass << ": " << patches;
                    // Merged or not, the object keeps all 2 + 1 = 3 polygons: a failed merge must
                    // not cost any geometry.
                    EXPECT_EQ(polygons, 3) << pass;
                } else {
                    EXPECT_LE(patches, cases[c].complete) << pass;
                }
                // The last pass fails no allocation, so the value left here after the loop is the
                // complete result.
                lastPatches = patches;
                object->DeleteWJObject(other);
            }
        }
        EXPECT_TRUE(logged);
        EXPECT_EQ(lastPatches, cases[c].complete);
        // The comparison spans all 150 passes, so a leak at any single failure point shows up
        // here.
        ExpectSameHeaps(before, SObjectHeaps::Take());
    }
}
