/*
 * Checks how a spline surface stores its control points and the values kept beside them, its
 * temporary buffer, its cached flags and its bounding box. The point counts nu and nv are set
 * first, then AllocateMemForControlPoints creates the per-point arrays, and only then do the
 * indexed setters have an effect. The selection flag, the mask flag and the box are derived data:
 * each is brought up to date by its own call after the points or flags have changed. Allocation
 * failures are injected to see what state the surface is left in.
 */
#include "WJEngine2/Curves/CSplineSurface.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "tests/Curves/CurvesTestSupport.h"

TEST(CSplineSurface, NewSurfaceDefaults) {
    // Made with new rather than on the stack, because the test also follows the block count of the
    // class heap from 1 back to 0 after the delete.
    CSplineSurface* surface = new CSplineSurface;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(CClassHeap<CSplineSurface>::LiveBlocks(), 1);
    EXPECT_EQ(surface->surfaceType, CSplineSurface::kBezier);
    EXPECT_EQ(surface->nu, 4);
    EXPECT_EQ(surface->nv, 4);
    EXPECT_EQ(surface->GetPointNum(), 0);
    EXPECT_EQ(surface->GetMode(), 1);
    EXPECT_EQ(surface->samplesPerCellU, 25);
    EXPECT_EQ(surface->samplesPerCellV, 25);
    EXPECT_EQ(surface->steepness, 1.0f);
    EXPECT_EQ(surface->order, 4);
    EXPECT_EQ(surface->storedValue, 0u);
    EXPECT_EQ(surface->GetKnotEndU(), 1.0f);
    EXPECT_EQ(surface->GetControlPoint(0, 0), nullptr);
    // Starts away from the origin to show that the centre is written even for a surface without
    // points. GetMinPoint, by contrast, leaves its output alone in that case.
    CSpaceVertex centre = V(5, 5, 5);
    surface->GetBoundingBoxCenter(&centre);
    EXPECT_TRUE(Same(centre, V(0, 0, 0)));
    delete surface;
    EXPECT_EQ(CClassHeap<CSplineSurface>::LiveBlocks(), 0);
}

TEST(CSplineSurface, IndexingRunsAlongVFastest) {
    CSplineSurface surface;
    surface.nu = 3;
    surface.nv = 4;
    ASSERT_EQ(surface.AllocateMemForControlPoints(12), 1);
    EXPECT_EQ(surface.GetPointNum(), 12);
    for (int u = 0; u < 3; ++u) {
        for (int v = 0; v < 4; ++v) {
            const CSpaceVertex p = V(static_cast<float>(u), static_cast<float>(v), 0);
            surface.SetControlPoint(u, v, &p);
        }
    }
    // The index is u * nv + v, here 1 * 4 + 2 = 6.
    EXPECT_EQ(surface.GetPointIndex(1, 2), 6);
    EXPECT_TRUE(Same(*surface.GetControlPointByIndex(6), V(1, 2, 0)));
    // Only the linear index is checked: v = 4 is the next row's first point.
    EXPECT_TRUE(Same(*surface.GetControlPoint(0, 4), V(1, 0, 0)));
    EXPECT_EQ(surface.GetControlPoint(-1, 0), nullptr);
    EXPECT_EQ(surface.GetControlPointByIndex(-1), nullptr);
    EXPECT_EQ(surface.GetControlPointByIndex(12), nullptr);
    // Index 3 * 4 + 0 = 12 is one past the last point, so the lookup gives null.
    EXPECT_EQ(surface.GetControlPoint(3, 0), nullptr);
    CSpaceVertex out = V(7, 7, 7);
    // A copy from outside the array leaves the caller's vertex as it was.
    surface.CopyControlPoint(3, 0, &out);
    EXPECT_TRUE(Same(out, V(7, 7, 7)));
    surface.CopyControlPoint(2, 3, &out);
    EXPECT_TRUE(Same(out, V(2, 3, 0)));

    // A new allocation replaces every per-point array with zeros.
    surface.SetPointSelected(3, 1);
    surface.SetPointWeight(3, 0.5f);
    ASSERT_EQ(surface.AllocateMemForControlPoints(12), 1);
    EXPECT_TRUE(Same(*surface.GetControlPointByIndex(6), V(0, 0, 0)));
    EXPECT_EQ(surface.IsPointSelected(3), 0);
    EXPECT_EQ(surface.GetPointWeight(3), 0.0f);
    // A failed allocation does not bring back the previous 12 points: the surface ends up with
    // none. Passing -1 switches the injection off again, so later allocations are not affected.
    InjectAllocationFailure(2);
    EXPECT_EQ(surface.AllocateMemForControlPoints(12), 0);
    InjectAllocationFailure(-1);
    EXPECT_EQ(surface.GetPointNum(), 0);
    EXPECT_EQ(surface.GetControlPoint(0, 0), nullptr);
}

TEST(CSplineSurface, PerPointValuesAreBounded) {
    CSplineSurface surface;
    surface.nu = 2;
    surface.nv = 3;
    // Without arrays every getter gives 0 and every setter does nothing.
    surface.SetPointSelected(0, 1);
    surface.SetPointMark(0, 1);
    // This setter takes the value first and the index second, the reverse of the other per-point
    // setters. Here 5 is the link and 0 the point.
    surface.SetPoint2DLink(5, 0);
    EXPECT_EQ(surface.IsPointSelected(0), 0);
    EXPECT_EQ(surface.GetPointMark(0), 0);
    EXPECT_EQ(surface.GetPoint2DLink(0), 0);
    ASSERT_EQ(surface.AllocateMemForControlPoints(6), 1);

    // Point (1, 2) has index 1 * 3 + 2 = 5, the last of the six. The value 4 comes back unchanged,
    // so a selection is a stored byte and not reduced to 0 or 1.
    surface.SetPointSelectedAt(1, 2, 4);
    EXPECT_EQ(surface.IsPointSelected(5), 4);
    EXPECT_EQ(surface.IsPointSelectedAt(1, 2), 4);
    surface.SelectAllPoints(9);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(surface.IsPointSelected(i), 9);
    // Index 6 is the first one outside, so nothing is stored and the getter answers 0.
    surface.SetPointSelected(6, 1);
    EXPECT_EQ(surface.IsPointSelected(6), 0);

    surface.SetPointWeight(2, 0.25f);
    surface.SetPointMark(2, 3);
    surface.SetPoint2DLink(-7, 2);
    EXPECT_EQ(surface.GetPointWeight(2), 0.25f);
    EXPECT_EQ(surface.GetPointMark(2), 3);
    EXPECT_EQ(surface.GetPoint2DLink(2), -7);
    EXPECT_EQ(surface.GetPointWeight(-1), 0.0f);
    EXPECT_EQ(surface.GetPoint2DLink(6), 0);
    // Each clear call zeroes its own array over all points, while the arrays stay allocated.
    surface.ClearPointWeights();
    surface.ClearPointMarks();
    surface.ClearPoint2DLinks();
    EXPECT_EQ(surface.GetPointWeight(2), 0.0f);
    EXPECT_EQ(surface.GetPointMark(2), 0);
    EXPECT_EQ(surface.GetPoint2DLink(2), 0);
    EXPECT_EQ(surface.IsPointMasked(2), 0);
}

TEST(CSplineSurface, TemporaryBufferFollowsThePointCount) {
    CSplineSurface surface;
    surface.nu = 2;
    surface.nv = 2;
    ASSERT_EQ(surface.AllocateMemForControlPoints(4), 1);
    EXPECT_EQ(surface.GetTempValue_f32(0), 0.0f);
    // Returns 1 only when a buffer is really created. The 0 further down means that one was
    // already there, and a failed allocation gives 0 as well, so HasTempBuffer is what tells the
    // two apart.
    EXPECT_EQ(surface.CreateTempBuffer_f32(), 1);
    surface.SetTempValue_f32(3, 2.5f);
    EXPECT_EQ(surface.CreateTempBuffer_f32(), 0);  // kept as it is
    EXPECT_EQ(surface.GetTempValue_f32(3), 2.5f);
    EXPECT_EQ(surface.GetTempValue_f32(4), 0.0f);
    surface.SetTempValue_f32(4, 1.0f);  // outside: ignored

    // More points: the buffer grows with them, zeroed.
    surface.nu = 3;
    surface.nv = 3;
    ASSERT_EQ(surface.AllocateMemForControlPoints(9), 1);
    ASSERT_TRUE(surface.HasTempBuffer());
    // Index 8 is valid only with the new count of 9. The 2.5 stored at index 3 earlier is gone, so
    // values must be written again after the points are reallocated.
    surface.SetTempValue_f32(8, 4.0f);
    EXPECT_EQ(surface.GetTempValue_f32(8), 4.0f);
    EXPECT_EQ(surface.GetTempValue_f32(3), 0.0f);
    surface.ClearTempBuffer_f32();
    EXPECT_EQ(surface.GetTempValue_f32(8), 0.0f);
    surface.DeleteTempBuffer_f32();
    EXPECT_FALSE(surface.HasTempBuffer());
    EXPECT_EQ(surface.GetTempValue_f32(8), 0.0f);
}

TEST_F(LoggedTest, TemporaryBufferWithoutMemory) {
    CSplineSurface surface;
    ASSERT_EQ(surface.AllocateMemForControlPoints(16), 1);
    // Set after the control points have been allocated, so that the failure hits the temporary
    // buffer and not them.
    InjectAllocationFailure(0);
    EXPECT_EQ(surface.CreateTempBuffer_f32(), 0);
    EXPECT_TRUE(Logged("Error: CSplineSurface :: CreateTempBuffer_f32() = NULL"));
    EXPECT_FALSE(surface.HasTempBuffer());
}

TEST(CSplineSurface, CachedSelectionAndMaskFlags) {
    CSplineSurface surface;
    ASSERT_EQ(surface.AllocateMemForControlPoints(16), 1);
    surface.UpdateSelectionFlag();
    EXPECT_EQ(surface.HasSelection(), 0);
    // The whole-surface flag is enough on its own, with no single point selected.
    surface.wholeSelected = 1;
    surface.UpdateSelectionFlag();
    EXPECT_EQ(surface.HasSelection(), 1);
    surface.wholeSelected = 0;
    // Point 15 is the last of the default 4 x 4, so the search has to reach the end of the array
    // to find it.
    surface.SetPointSelected(15, 1);
    surface.UpdateSelectionFlag();
    EXPECT_EQ(surface.HasSelection(), 1);

    // A selection does not count as a mask: the flag stays 0 until MaskSelection has run and the
    // flag is updated again.
    surface.UpdateMaskFlag();
    EXPECT_EQ(surface.HasMask(), 0);
    surface.MaskSelection();
    EXPECT_EQ(surface.IsPointMasked(15), 1);
    EXPECT_EQ(surface.IsPointMasked(14), 0);
    surface.UpdateMaskFlag();
    EXPECT_EQ(surface.HasMask(), 1);
    // Masking replaces the old mask instead of adding to it. Point 15 was masked before, and loses
    // its mask because it is no longer selected.
    surface.SelectAllPoints(0);
    surface.wholeSelected = 1;
    surface.MaskSelection();
    EXPECT_EQ(surface.wholeMasked, 1);
    EXPECT_EQ(surface.IsPointMasked(15), 0);
}

TEST(CSplineSurface, BoundingBox) {
    CSplineSurface surface;
    // Without points the box stays inverted, with the minimum at FLT_MAX and the maximum at
    // -FLT_MAX, while the centre is set to the origin.
    surface.CalcBoundingBox();
    EXPECT_EQ(surface.boundingMin.x, FLT_MAX);
    EXPECT_EQ(surface.boundingMax.z, -FLT_MAX);
    EXPECT_TRUE(Same(surface.centre, V(0, 0, 0)));
    CSpaceVertex out = V(7, 7, 7);
    surface.GetMinPoint(&out);
    EXPECT_TRUE(Same(out, V(7, 7, 7)));

    surface.nu = 2;
    surface.nv = 2;
    ASSERT_EQ(surface.AllocateMemForControlPoints(4), 1);
    const CSpaceVertex points[4] = {V(0, 0, 0), V(4, 1, 0), V(0, -1, 6), V(4, 3, 6)};
    for (int i = 0; i < 4; ++i) *surface.GetControlPointByIndex(i) = points[i];
    surface.CalcBoundingBox();
    // The corners are gathered axis by axis and need not be control points: (0, -1, 0) takes its y
    // from the third point and its x and z from the first.
    EXPECT_TRUE(Same(surface.boundingMin, V(0, -1, 0)));
    EXPECT_TRUE(Same(surface.boundingMax, V(4, 3, 6)));
    EXPECT_TRUE(Same(surface.centre, V(2, 1, 3)));
    // The radius is half the diagonal of the box. The half sizes are 2, 2 and 3, giving sqrt(17),
    // about 4.12.
    EXPECT_FLOAT_EQ(surface.GetBoundingRadius(), std::sqrt(4.0f + 4.0f + 9.0f));
    // Both points lie straight above the centre (2, 1, 3), at distances 4 and 5.5. The first is
    // within 4.12; the second only passes with the extra 1.5, which extends the reach to about
    // 5.62.
    const CSpaceVertex inside = V(2, 1, 7);
    const CSpaceVertex outside = V(2, 1, 8.5f);
    EXPECT_TRUE(surface.IsPointNearBoundingSphere(&inside, 0.0f));
    EXPECT_FALSE(surface.IsPointNearBoundingSphere(&outside, 0.0f));
    EXPECT_TRUE(surface.IsPointNearBoundingSphere(&outside, 1.5f));
    EXPECT_FALSE(surface.IsPointNearBoundingSphere(nullptr, 100.0f));

    surface.GetMinPoint(&out);
    EXPECT_TRUE(Same(out, V(0, -1, 0)));
    surface.GetMaxPoint(&out);
    EXPECT_TRUE(Same(out, V(4, 3, 6)));
    surface.GetBoundingBoxCenter(&out);
    EXPECT_TRUE(Same(out, V(2, 1, 3)));
    // With a count of zero the centre is reported as the origin, although the box computed before
    // is still stored.
    surface.nu = 0;
    surface.GetBoundingBoxCenter(&out);
    EXPECT_TRUE(Same(out, V(0, 0, 0)));
}
