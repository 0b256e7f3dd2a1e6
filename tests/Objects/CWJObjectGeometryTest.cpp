/*
 * Checks how CalcGeometry turns an object's patches into a box, centre, radius, direction and
 * oriented extents, and how transforms and driver resources follow from those results. A test
 * fills an object with fixture patches, calls it and reads its public members straight back. The
 * bounds are stored values, so patches and fields have to be in place before CalcGeometry runs.
 * The last two tests give the object a fake driver's table and count the recorded calls.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "WJEngine2/Objects/SRenderSet.h"
#include "WJEngine2/Textures/CTexture.h"
#include "WJEngine2/Textures/CTexturePack.h"
#include "tests/Objects/ObjectFixtures.h"
#include "tests/support/FakeDriver.h"

// The box from (0, 0, 0) to (2, 4, 6) has its centre at (1, 2, 3). The radius is the distance from
// there to a corner: sqrt(1 + 4 + 9), about 3.742.
TEST(CWJObjectGeometryTest, BoundsCentreRadiusAndExtentsOfABox) {
    ObjectPtr object = NewObject();
    AddBoxPatch(*object, P(0, 0, 0), P(2, 4, 6));
    object->CalcGeometry();
    EXPECT_FLOAT_EQ(object->m_centre.x, 1.0f);
    EXPECT_FLOAT_EQ(object->m_centre.y, 2.0f);
    EXPECT_FLOAT_EQ(object->m_centre.z, 3.0f);
    EXPECT_NEAR(object->GetBoundingRadius(), std::sqrt(14.0f), 1e-5);
    // Along the first, the third and the second axis: x, y, z.
    EXPECT_FLOAT_EQ(object->m_orientedBox.extents[0], 2.0f);
    EXPECT_FLOAT_EQ(object->m_orientedBox.extents[1], 4.0f);
    EXPECT_FLOAT_EQ(object->m_orientedBox.extents[2], 6.0f);
    // A recalculation sets slots 2 to 5 back to -1. Slot 1 is not part of this reset, as the test
    // without patches shows.
    for (int slot = 2; slot < 6; ++slot) EXPECT_EQ(object->m_cacheSlots[slot], -1);
    // The corner lies exactly on the sphere, so the comparison has to include the surface.
    EXPECT_TRUE(object->IsPointInBoundingSphere(&object->m_boxMax));
    // This point is 4 units from the centre along x: outside the radius of 3.742, but within 3.742
    // + 0.3 = 4.042 once the margin is added.
    const CSpaceVertex outside = P(5, 2, 3);
    EXPECT_FALSE(object->IsPointInBoundingSphere(&outside));
    EXPECT_TRUE(object->IsPointNearBoundingSphere(&outside, 0.3f));
    EXPECT_FALSE(object->IsPointInBoundingSphere(nullptr));
}

// The old direction of length 10 enters the sum as a unit vector, hence the 1 in z. The two rows
// have the same normal, so it counts twice, and the sum itself is not normalized.
TEST(CWJObjectGeometryTest, DirectionAddsEveryMainGridNormal) {
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 1);
    AddQuadRowPatch(*object, 1, 3.0f);
    object->m_direction.Set(0, 0, 10);
    object->CalcGeometry();
    const CVector3 normal = object->GetPatch(0)->GetPolygonsGrid()->m_gridNormal;
    EXPECT_NEAR(object->m_direction.x, 2 * normal.x, 1e-6);
    EXPECT_NEAR(object->m_direction.y, 2 * normal.y, 1e-6);
    EXPECT_NEAR(object->m_direction.z, 1 + 2 * normal.z, 1e-6);
}

TEST(CWJObjectGeometryTest, WithoutPatchesOnlyTheBoxExtentsAndCachesChange) {
    ObjectPtr object = NewObject();
    // These values fit no geometry. They act as markers: whatever still holds its marker after the
    // call was left alone.
    object->m_boxMax = P(3, 3, 3);
    object->m_centre = P(1, 1, 1);
    object->m_boundingRadius = 2.0f;
    object->m_orientedBox.extents[0] = 5.0f;
    object->m_cacheSlots[1] = 4;
    object->m_cacheSlots[5] = 4;
    object->CalcGeometry();
    EXPECT_FLOAT_EQ(object->m_boxMax.x, 3.0f);
    EXPECT_FLOAT_EQ(object->m_centre.x, 1.0f);
    EXPECT_FLOAT_EQ(object->m_boundingRadius, 2.0f);
    EXPECT_FLOAT_EQ(object->m_orientedBox.extents[0], 0.0f);
    EXPECT_EQ(object->m_cacheSlots[1], 4);
    EXPECT_EQ(object->m_cacheSlots[5], -1);
}

TEST(CWJObjectGeometryTest, RotatedBoxAxesMeasureAlongThemselves) {
    ObjectPtr object = NewObject();
    AddBoxPatch(*object, P(0, 0, 0), P(2, 4, 6));
    const float h = std::sqrt(0.5f);
    // The first two axes are turned by 45 degrees in the xz plane; the third keeps pointing along
    // y. Extent 1 belongs to the third axis and extent 2 to the second, so the unchanged height of
    // 4 is expected in the middle.
    object->m_orientedBox.axes[0].Set(h, 0, h);
    object->m_orientedBox.axes[1].Set(-h, 0, h);
    object->CalcGeometry();
    // Along (1, 0, 1) / sqrt 2 the box spans (2 + 6) / sqrt 2.
    EXPECT_NEAR(object->m_orientedBox.extents[0], 8.0f * h, 1e-5);
    EXPECT_NEAR(object->m_orientedBox.extents[1], 4.0f, 1e-5);
    EXPECT_NEAR(object->m_orientedBox.extents[2], 8.0f * h, 1e-5);
}

TEST(CWJObjectGeometryTest, TransformsMovePatchesPhysicsAndCentreOfMass) {
    ObjectPtr object = NewObject();
    CWJObjectRef* reference = object->AddNewRefWJObject();
    // The reference gets a translation of its own so that the test can tell whether moving the
    // object also moves its references.
    reference->m_matrix.m[12] = 50.0;
    object->Move(CVector3(1, 1, 1));  // no patches: nothing
    EXPECT_FLOAT_EQ(object->m_centreOfMass.x, 0.0f);

    AddBoxPatch(*object, P(0, 0, 0), P(2, 2, 2));
    object->m_centreOfMass.Set(1, 0, 0);
    object->Move(CVector3(10, 0, 0));
    EXPECT_FLOAT_EQ(object->m_centre.x, 11.0f);  // recomputed
    EXPECT_FLOAT_EQ(object->m_centreOfMass.x, 11.0f);
    EXPECT_EQ(object->m_physicsMatrix.m[12], 10.0);
    EXPECT_EQ(object->m_objectMatrix.m[12], 0.0);  // placement is not touched
    EXPECT_EQ(reference->m_matrix.m[12], 50.0);

    // The centre of mass is at (1, 0, 0) from the pivot and turns to (0, 0, -1), which gives (10,
    // 0, -1). The vertex 2 units from the pivot ends at z = -2 in the same way.
    object->Rotate(CVector3(0, 1, 0), 90.0f, P(10, 0, 0));
    EXPECT_FLOAT_EQ(object->m_centre.x, 11.0f);  // not recomputed by a rotation
    EXPECT_NEAR(object->m_centreOfMass.x, 10.0f, 1e-5);
    EXPECT_NEAR(object->m_centreOfMass.z, -1.0f, 1e-5);
    EXPECT_NEAR(object->GetPatch(0)->GetPolygonsGrid()->m_vertices[1].z, -2.0f, 1e-5);
    // Elements 0 to 2 hold the image of the x axis, which this turn sends to (0, 0, -1).
    EXPECT_NEAR(object->m_physicsMatrix.m[0], 0.0, 1e-6);
    EXPECT_NEAR(object->m_physicsMatrix.m[2], -1.0, 1e-6);

    const CMatrix4 physics = object->m_physicsMatrix;
    const CVector3 mass = object->m_centreOfMass;
    // A stretch along one axis with an overall factor of 1 has to leave the physics matrix exactly
    // as it was. The patches do follow: the box reaches from x = 10 to 12, and doubling the
    // distance from the pivot puts its far side at 14.
    object->Scale(CVector3(2, 1, 1), 1.0f, P(10, 0, 0));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(object->m_physicsMatrix.m[i], physics.m[i]);
    EXPECT_FLOAT_EQ(object->m_centreOfMass.z, mass.z);
    EXPECT_NEAR(object->m_boxMax.x, 14.0f, 1e-4);  // stretched and recomputed

    // The overall factor does reach the physics side: the centre of mass goes from z = -1 to -2,
    // and matrix element 2 is doubled with it.
    object->Scale(CVector3(1, 1, 1), 2.0f, P(10, 0, 0));
    EXPECT_NEAR(object->m_centreOfMass.z, -2.0f, 1e-5);
    EXPECT_NEAR(object->m_physicsMatrix.m[2], -2.0, 1e-6);
}

TEST(CWJObjectGeometryTest, RenderSetGoesToTheDriverOnlyWhilePrepared) {
    FakeDriver driver;
    ObjectPtr object = NewObject();
    object->m_driver = driver.Table();
    AddQuadRowPatch(*object, 2);
    CPolygonsGrid* grid = object->GetPatch(0)->GetPolygonsGrid();
    object->CalcGeometry();
    object->RefreshRenderSet();  // not prepared: no driver call
    EXPECT_TRUE(driver.Calls().empty());

    // Expectations are set before the call because they also supply what the fake driver returns;
    // the one patch needs one mesh buffer.
    driver.Expect(&DriverTable::GetMeshVIBRecordSize).Expect(&DriverTable::CreateMeshVIB, 1);
    EXPECT_EQ(object->PrepeareRenderSet(), 1);
    EXPECT_EQ(object->m_renderSetPrepared, 1);
    EXPECT_EQ(object->IsShaderUsed(GetShaderCodeIndex(0x1001)), 1);
    EXPECT_EQ(object->IsShaderUsed(83), 0);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateMeshVIB).size(), 1u);

    driver.Expect(&DriverTable::UpdateMeshVIB, 1);
    grid->m_vertices[0].y = 1.0f;
    // No explicit refresh is needed here: once the render set is prepared, CalcGeometry passes the
    // moved vertex on with a single buffer update.
    object->CalcGeometry();
    EXPECT_EQ(driver.CallsOf(&DriverTable::UpdateMeshVIB).size(), 1u);

    driver.Expect(&DriverTable::ReleaseMeshVIB, 1);
    object->ReleaseRenderSet();
    EXPECT_EQ(object->m_renderSetPrepared, 0);
    EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseMeshVIB).size(), 1u);
    // Releasing also drops the grid's own render set, so a pointer obtained from it earlier must
    // not be kept.
    EXPECT_EQ(grid->GetRenderSet(GetShaderCodeIndex(0x1001)), nullptr);
}

TEST(CWJObjectGeometryTest, PaintTexturesOfMainGridsGoThroughTheDriver) {
    FakeDriver driver;
    ObjectPtr object = NewObject();
    AddQuadRowPatch(*object, 1);
    AddQuadRowPatch(*object, 1, 2.0f);
    CTexture paint;
    // Just the second of the two patches gets a paint texture, so one driver call shows that grids
    // without one are skipped.
    object->GetPatch(1)->GetPolygonsGrid()->m_paintTexture = &paint;
    object->CreateGridDriverTextures();  // no driver: nothing
    object->m_driver = driver.Table();
    driver.Expect(&DriverTable::CreateTexture, 1).Expect(&DriverTable::ReleaseTexture, 1);
    object->CreateGridDriverTextures();
    ASSERT_EQ(driver.CallsOf(&DriverTable::CreateTexture).size(), 1u);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateTexture)[0].Ptr(0), &paint);
    EXPECT_EQ(driver.CallsOf(&DriverTable::CreateTexture)[0].Int(1), 1);
    object->ReleaseGridDriverTextures();
    EXPECT_EQ(driver.CallsOf(&DriverTable::ReleaseTexture).size(), 1u);
    // The create and release calls balance, so the fake driver holds no resource at the end.
    EXPECT_EQ(driver.LiveResources(), 0);
}
