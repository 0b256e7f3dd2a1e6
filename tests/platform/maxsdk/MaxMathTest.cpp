// Positions through a transform and the mirror test of a transform.
#include <gtest/gtest.h>

#include "platform/maxsdk/MaxMath.h"

namespace {

// Checks the transform arithmetic against small tables of hand-worked results. A point multiplied
// from the left must land on exact coordinates, and Parity must give 1 for transforms that reverse
// handedness and 0 for the rest. Each table runs in one loop, and the input or row name goes into
// the failure message.
TEST(MaxMathTest, PositionTakesEachAxisRowAndTheTranslation) {
    const Matrix3 m({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 20, 30});
    struct SCase {
        Point3 in;
        Point3 out;
    };
    // The last row uses every term: x = 1*1 - 1*4 + 2*7 + 10 = 21, and y and z work the same way.
    const SCase cases[] = {
        {{0, 0, 0}, {10, 20, 30}},
        {{1, 0, 0}, {11, 22, 33}},
        {{0, 1, 0}, {14, 25, 36}},
        {{0, 0, 1}, {17, 28, 39}},
        {{1, -1, 2}, {21, 33, 45}},
    };
    for (const SCase& c : cases) EXPECT_EQ(c.in * m, c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
    // A default Matrix3 must be the identity, so the point comes back unchanged.
    EXPECT_EQ(Point3(3, 4, 5) * Matrix3(), Point3(3, 4, 5));
}

TEST(MaxMathTest, ParityIsOddOnlyForMirroringTransforms) {
    struct SCase {
        const char* what;
        Matrix3 m;
        int parity;
    };
    // The expected values follow the determinant of the three axis rows: two negated axes give +1
    // and so 0, and the flat matrix with determinant 0 also counts as 0.
    const SCase cases[] = {
        {"identity", Matrix3(), 0},
        {"turn about z, moved", Matrix3({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5}), 0},
        {"x scaled by -1", Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}), 1},
        {"z scaled by -2", Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, -2}, {0, 0, 0}), 1},
        {"two axes negated", Matrix3({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0}), 0},
        {"y and z exchanged", Matrix3({1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}), 1},
        {"flat", Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}), 0},
    };
    for (const SCase& c : cases) EXPECT_EQ(c.m.Parity(), c.parity) << c.what;
}

}  // namespace
