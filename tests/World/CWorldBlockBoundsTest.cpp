/*
 * Checks the box, centre and radius computed for one block of a world. The first test mixes
 * placements so that different objects set different sides of the box; the second asks for a block
 * that holds no object.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "WJEngine2/Objects/CWJObjectRef.h"
#include "tests/World/WorldFixture.h"

namespace {

void Translate(CMatrix4* matrix, float x, float y, float z) {
    matrix->m[12] = x;
    matrix->m[13] = y;
    matrix->m[14] = z;
}

TEST(WorldBlockBoundsTest, TheBoxCoversTheBlocksObjectsAndEveryReferencePlacement) {
    CWorld world;
    CWJObject* placed = world.CreateNewWJObject();
    CWJObject* other = world.CreateNewWJObject();
    CWJObject* frozen = world.CreateNewWJObject();
    ASSERT_NE(frozen, nullptr);
    placed->m_blockNumber = 3;
    placed->m_boxMin.Set(0, 0, 0);
    placed->m_boxMax.Set(1, 1, 1);
    Translate(&placed->m_objectMatrix, 10, 0, 0);
    CWJObjectRef* reference = placed->AddNewRefWJObject();
    ASSERT_NE(reference, nullptr);
    // The reference puts the unit box at x 0..1, y -2..-1, z 20..21, which gives the minimum y of
    // -2 and the maximum z of 21. The object's own matrix gives the maximum x, 10 + 1 = 11.
    Translate(&reference->m_matrix, 0, -2, 20);
    // A box this large would push the limits out to 500 if block 4 leaked into the result for
    // block 3.
    other->m_blockNumber = 4;
    other->m_boxMin.Set(-500, -500, -500);
    other->m_boxMax.Set(500, 500, 500);
    frozen->m_blockNumber = 3;
    frozen->m_frozen = 1;
    frozen->m_boxMin.Set(2, 0, 0);
    // The maximum y of 5 comes from this object alone, so a frozen object has to count.
    frozen->m_boxMax.Set(3, 5, 1);

    float radius = 0;
    CSpaceVertex minimum, maximum, centre;
    world.CalcBlockBounds(3, &radius, &minimum, &maximum, &centre);
    EXPECT_FLOAT_EQ(minimum.x, 0);
    EXPECT_FLOAT_EQ(minimum.y, -2);
    EXPECT_FLOAT_EQ(minimum.z, 0);
    EXPECT_FLOAT_EQ(maximum.x, 11);
    EXPECT_FLOAT_EQ(maximum.y, 5);
    EXPECT_FLOAT_EQ(maximum.z, 21);
    EXPECT_FLOAT_EQ(centre.x, 5.5f);
    EXPECT_FLOAT_EQ(centre.y, 1.5f);
    EXPECT_FLOAT_EQ(centre.z, 10.5f);
    EXPECT_FLOAT_EQ(radius, centre.Distance(maximum));
}

TEST(WorldBlockBoundsTest, ABlockWithoutObjectsHasTheExtremeCornersAZeroCentreAndAnInfiniteRadius) {
    CWorld world;
    // Keeps the world from being empty, so the result depends on block 0 having no match.
    world.CreateNewWJObject()->m_blockNumber = 1;
    float radius = 0;
    CSpaceVertex minimum, maximum, centre;
    // Non-zero beforehand, so the zeros expected below must be written by the call.
    centre.Set(1, 2, 3);
    world.CalcBlockBounds(0, &radius, &minimum, &maximum, &centre);
    EXPECT_FLOAT_EQ(minimum.x, 3.4028235e38f);
    EXPECT_FLOAT_EQ(maximum.z, -3.4028235e38f);
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    EXPECT_FLOAT_EQ(centre.z, 0);
    EXPECT_TRUE(std::isinf(radius));
}

}  // namespace
