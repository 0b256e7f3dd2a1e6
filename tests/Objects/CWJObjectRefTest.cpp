/*
 * Exercises a reference node alone, then linked in a list, then the matrix it carries. List calls
 * go through whichever node is at hand, and the count and first node are read back through other
 * nodes after a change. The matrix tests build a transform, push points through it, and switch
 * modes to see when an edit is kept or rolled back.
 */
#include "WJEngine2/Objects/CWJObjectRef.h"

#include <gtest/gtest.h>

#include "tests/Objects/ObjectFixtures.h"

TEST(CWJObjectRefTest, ALoneReferenceCountsItself) {
    CWJObjectRef reference;
    EXPECT_EQ(reference.GetRefWJObjectNum(), 1);
    EXPECT_EQ(reference.GetFirstRefWJObject(), &reference);
    EXPECT_EQ(reference.m_levelOfDetail, -1);
    EXPECT_EQ(reference.m_mode, 1);
    EXPECT_EQ(reference.m_matrix.m[5], 1.0);
    EXPECT_EQ(reference.GetRefWJObject(1), nullptr);
    EXPECT_EQ(reference.GetRefWJObject(0), &reference);
}

TEST(CWJObjectRefTest, ListRecountsOnAddAndDelete) {
    CWJObjectRef* first = new CWJObjectRef;
    CWJObjectRef* second = first->AddNewRefWJObject();
    CWJObjectRef* third = first->AddNewRefWJObject();
    EXPECT_EQ(third->GetRefWJObjectNum(), 3);
    EXPECT_EQ(first->GetRefWJObject(3), nullptr);
    // The call goes through a node that survives it. Removing the head makes its successor the new
    // head and takes the count from 3 to 2.
    EXPECT_TRUE(second->DeleteRefWJObject(first));
    EXPECT_EQ(third->GetFirstRefWJObject(), second);
    EXPECT_EQ(third->GetRefWJObjectNum(), 2);
    CWJObjectRef stranger;
    EXPECT_FALSE(second->DeleteRefWJObject(&stranger));
    second->DeleteRefWJObject(third);
    EXPECT_EQ(second->GetRefWJObjectNum(), 1);
    delete second;
}

TEST(CWJObjectRefTest, SetMatrixScalesRotatesAndPlaces) {
    CWJObjectRef reference;
    reference.SetMatrix(2.0f, 0.0f, 0.0f, 0.0f, P(1, 2, 3));
    const double expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(reference.m_matrix.m[i], expected[i], 1e-12) << i;

    // x by 90 then y by 90: the point (0, 1, 0) goes to (0, 0, 1), then to (1, 0, 0).
    reference.SetMatrix(1.0f, 90.0f, 90.0f, 0.0f, P(0, 0, 0));
    CSpaceVertex p = P(0, 1, 0);
    reference.m_matrix.TransformPoint(&p);
    EXPECT_NEAR(p.x, 1.0f, 1e-6);
    EXPECT_NEAR(p.y, 0.0f, 1e-6);
    EXPECT_NEAR(p.z, 0.0f, 1e-6);

    // Aligned: the extra rotation turns a onto b.
    reference.SetMatrixAligned(1.0f, 0.0f, 0.0f, 0.0f, P(5, 0, 0), CVector3(0, 1, 0), CVector3(1, 0, 0));
    CSpaceVertex up = P(0, 1, 0);
    reference.m_matrix.TransformPoint(&up);
    // Rotation comes before placement: (0, 1, 0) turns to (1, 0, 0), then the position adds 5 to
    // x, giving 6.
    EXPECT_NEAR(up.x, 6.0f, 1e-5);
    EXPECT_NEAR(up.y, 0.0f, 1e-5);
}

TEST(CWJObjectRefTest, EditModeKeepsTheFirstSavedMatrix) {
    CWJObjectRef reference;
    reference.m_matrix.m[12] = 1.0;
    EXPECT_EQ(reference.SwitchToMode(2, 0), &reference);
    reference.m_matrix.m[12] = 2.0;
    // Entering mode 2 again must not save the edited 2.0 over the stored 1.0, or the switch back
    // could not restore it.
    reference.SwitchToMode(2, 0);
    EXPECT_EQ(reference.m_savedMatrix.m[12], 1.0);
    reference.SwitchToMode(1, 0);
    EXPECT_EQ(reference.m_matrix.m[12], 1.0);

    reference.SwitchToMode(2, 0);
    reference.m_matrix.m[12] = 3.0;
    // A second argument of 1 keeps the edit, where 0 restored the saved matrix.
    reference.SwitchToMode(1, 1);
    EXPECT_EQ(reference.m_matrix.m[12], 3.0);
    EXPECT_EQ(reference.m_mode, 1);
    reference.SwitchToMode(7, 0);
    EXPECT_EQ(reference.m_mode, 1);
}
