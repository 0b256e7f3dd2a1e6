/*
 * Checks that inverting a 3x3 matrix of doubles divides its adjugate by the determinant, or by 1
 * when the determinant is zero.
 */
#include "WJEngine2/Foundation/CMatrix3.h"

#include <gtest/gtest.h>

TEST(CMatrix3, InvertGivesTheInverse) {
    CMatrix3 m;
    const double values[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};  // determinant 25
    for (int i = 0; i < 9; ++i) {
        m.m[i] = values[i];
    }
    m.Invert();
    // These are the transposed cofactors: without the transpose, entries 1 and 3 (1 and -4) would
    // trade places.
    const double expected[9] = {12, 1, -3, -4, 8, 1, 1, -2, 6};
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(m.m[i], expected[i] / 25.0) << i;
    }
}

TEST(CMatrix3, StartsAsIdentityAndSingularBecomesItsAdjugate) {
    CMatrix3 identity;
    identity.Invert();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(identity.m[i], i % 4 == 0 ? 1.0 : 0.0);
    }

    CMatrix3 flat;
    flat.m[8] = 0;  // diag(1, 1, 0): adjugate diag(0, 0, 1)
    flat.Invert();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(flat.m[i], i == 8 ? 1.0 : 0.0) << i;
    }
}
