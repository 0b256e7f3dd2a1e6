/*
 * Checks a patch's defaults, its list of adjacent patches, the normal it sums across them, and the
 * state it hands down to its surface and grids. Neighbours are held as pointers beside a parallel
 * array of their ids, which additions and removals must keep in step. Selection and mask are read
 * after an update call that refreshes them from the surface.
 */
#include "WJEngine2/Objects/CPatch.h"

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

TEST(CPatchTest, NewPatchHasTheDefaults) {
    CPatch patch;
    EXPECT_STREQ(patch.GetName(), "noname");
    EXPECT_EQ(patch.m_form, CPatch::kSplineSurfacePatch);
    EXPECT_EQ(patch.m_originKind, 1);
    EXPECT_EQ(patch.m_mode, 1);
    EXPECT_EQ(patch.GetPolygonsGrid(), nullptr);
    EXPECT_EQ(patch.GetSplineSurface(), nullptr);
    EXPECT_EQ(patch.CalcPolygonsGridNum(), 0);
    EXPECT_EQ(patch.GetMaxPolygonId(), 0u);
    EXPECT_EQ(patch.GetPolygonsGridId(), 0u);
    // A null name is accepted and still leaves a readable default.
    patch.SetName(nullptr);
    EXPECT_STREQ(patch.GetName(), "noname");
}

TEST(CPatchTest, AdjacencyIsUniqueByIdGrowsBySixteenAndStaysParallel) {
    CPatch patch;
    CPatch others[17];
    for (int i = 0; i < 17; ++i) {
        // The ids run from 10 to 26, so 27 is unknown below. Each is set before the patch is
        // added, because the list stores its own copy of the id.
        others[i].m_patchID = 10 + static_cast<std::uint64_t>(i);
        patch.AddAdjacentPatch(&others[i]);
        // The repeated add must change neither count nor capacity: the 17th distinct patch, not
        // the 17th call, grows the list from 16 to 32.
        patch.AddAdjacentPatch(&others[i]);
        EXPECT_EQ(patch.m_adjacentCapacity, i < 16 ? 16 : 32);
    }
    patch.AddAdjacentPatch(nullptr);
    EXPECT_EQ(patch.GetAdjacentPatchNum(), 17);
    EXPECT_TRUE(patch.IsAdjacentPatch(&others[16]));
    EXPECT_TRUE(patch.IsAdjacentPatchId(26, 0));
    EXPECT_FALSE(patch.IsAdjacentPatchId(27, 0));
    EXPECT_EQ(patch.GetAdjacentPatch(17), nullptr);
    EXPECT_EQ(patch.GetAdjacentPatch(-1), nullptr);

    // Removal closes the gap and keeps the order. Without 3 and 0 the list starts 1, 2, 4, so
    // index 2 holds others[4].
    patch.DeletePointerToAdjacentPatch(&others[3]);
    patch.DeletePointerToAdjacentPatch(&others[0]);
    EXPECT_EQ(patch.GetAdjacentPatchNum(), 15);
    for (int i = 0; i < patch.GetAdjacentPatchNum(); ++i) {
        EXPECT_EQ(patch.GetAdjacentPatch(i)->m_patchID, patch.m_adjacentPatchIDs[i]);
    }
    EXPECT_EQ(patch.GetAdjacentPatch(0), &others[1]);
    EXPECT_EQ(patch.GetAdjacentPatch(2), &others[4]);
}

TEST(CPatchTest, AdjacentPointNormalSumsMarkedPolygonsAcrossNeighbours) {
    ObjectPtr object = NewObject();
    CPatch* left = AddQuadRowPatch(*object, 1);
    CPatch* right = AddQuadRowPatch(*object, 1, 1.0f);
    // Tilt the right quad so its normal differs from the left one's.
    right->GetPolygonsGrid()->m_vertices[1].y = 1.0f;
    right->GetPolygonsGrid()->m_vertices[2].y = 1.0f;
    // The sum reads the stored plane normals, so they are recomputed after the vertices moved.
    object->CalcGeometry();
    left->AddAdjacentPatch(right);

    const CSpaceVertex shared = P(1, 0, 0);
    CVector3 normal(9, 9, 9);
    left->CalcAdjacentPointNormal(&shared, &normal);
    EXPECT_FLOAT_EQ(normal.x, 0.0f);
    EXPECT_FLOAT_EQ(normal.y, 0.0f);  // no polygon is marked: the zero sum stays

    // Only polygons with this mark enter the sum; the right one is reached through the adjacency
    // of the left patch.
    left->GetPolygonsGrid()->GetPolygon(0)->m_clipMark = 1;
    right->GetPolygonsGrid()->GetPolygon(0)->m_clipMark = 1;
    left->CalcAdjacentPointNormal(&shared, &normal);
    CVector3 expected = left->GetPolygonsGrid()->GetPolygon(0)->m_plane.normal +
                        right->GetPolygonsGrid()->GetPolygon(0)->m_plane.normal;
    expected.Normalize();
    EXPECT_NEAR(normal.x, expected.x, 1e-6);
    EXPECT_NEAR(normal.y, expected.y, 1e-6);
    EXPECT_NEAR(normal.Length(), 1.0f, 1e-6);

    CPatch empty;
    // With no grid and no neighbours the output is left untouched, instead of being set to zero as
    // above.
    normal.Set(5, 5, 5);
    empty.CalcAdjacentPointNormal(&shared, &normal);
    EXPECT_FLOAT_EQ(normal.x, 5.0f);
}

TEST(CPatchTest, SelectionMaskTemporaryAndModeReachSurfaceAndGrids) {
    ObjectPtr object = NewObject();
    CPatch* patch = object->AddNewPatch();
    GiveFlatSurface(*patch, 4.0f, 4.0f);
    patch->CreateNewPolygonsGrid(4, 4, 0, 0, 0, 0);
    patch->SetTemporary(1);
    EXPECT_EQ(patch->m_temporary, 1);
    EXPECT_EQ(patch->GetPolygonsGrid()->m_temporary, 1);
    // Clearing it through the object reaches the patch's grid as well.
    object->SetTemporary(0);
    EXPECT_EQ(patch->GetPolygonsGrid()->m_temporary, 0);

    patch->UpdateHasSelection();
    EXPECT_EQ(patch->HasSelection(), 0);
    patch->GetSplineSurface()->SetPointSelected(2, 1);
    patch->UpdateHasSelection();
    EXPECT_EQ(patch->HasSelection(), 1);
    patch->MaskSelected();
    patch->UpdateHasMask();
    EXPECT_EQ(patch->HasMask(), 1);
    EXPECT_EQ(patch->GetSplineSurface()->IsPointMasked(2), 1);

    patch->SetMonopolisticMode(1);
    EXPECT_EQ(patch->m_monopolistic, 1);
    patch->SetMonopolisticMode(0);
    EXPECT_EQ(patch->m_monopolistic, 0);

    patch->SwitchToMode(2, 0);
    EXPECT_EQ(patch->m_mode, 2);
    EXPECT_EQ(patch->GetPolygonsGrid()->GetMode(), 2);
    EXPECT_EQ(patch->GetLODPolygonsGrid(0)->GetMode(), 2);
    EXPECT_EQ(patch->GetSplineSurface()->GetMode(), 2);
    // Mode 2 works over a backup, and going back with SwitchToMode(1, 0) restores it, so the
    // edited 5 returns to 0. The unknown mode 5 is then ignored.
    patch->GetPolygonsGrid()->m_vertices[0].y = 5.0f;
    patch->SwitchToMode(1, 0);
    EXPECT_EQ(patch->m_mode, 1);
    EXPECT_FLOAT_EQ(patch->GetPolygonsGrid()->m_vertices[0].y, 0.0f);
    patch->SwitchToMode(5, 0);
    EXPECT_EQ(patch->m_mode, 1);
}
