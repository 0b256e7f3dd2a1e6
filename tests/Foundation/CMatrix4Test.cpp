/*
 * Pins down the conventions of a 4x4 matrix of doubles, stored row by row, that multiplies row
 * vectors from the left: translation sits in m[12] to m[14], and column 3 produces w. Hence a
 * rotation acts after whatever the matrix already holds, and a.Multiply(b) applies a first. The
 * tests start from numbered elements, where a misplaced index shows, or from a rotated, scaled and
 * moved placement, then compare elements or transformed points. Rotation calls write the
 * normalised axis back through the caller's pointer, so axes are passed as local variables.
 */
#include "WJEngine2/Foundation/CMatrix4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "VectorExpect.h"

namespace {

// Element i holds i, so an expected value tells which element it came from, and mixing up rows and
// columns gives different numbers.
CMatrix4 Numbered() {
    CMatrix4 m;
    for (int i = 0; i < 16; ++i) {
        m.m[i] = i;
    }
    return m;
}

// A placement: rotation, non-uniform scale and translation.
CMatrix4 Placement() {
    CMatrix4 m;
    CVector3 axis(1, 2, 3);
    m.RotateAboutAxis(&axis, 37);
    m.ScaleAxes(2, 0.5f, 3);
    // Translation is set last because RotateAboutAxis would turn the translation row as well.
    m.SetTranslation(Pos(4, -5, 6));
    return m;
}

::testing::AssertionResult NearMatrix(const CMatrix4& a, const double (&expected)[16], double tolerance = 1e-9) {
    for (int i = 0; i < 16; ++i) {
        // A tolerance of 0 asks for equal values, but 0 and -0 still match because their
        // difference is 0.
        if (std::fabs(a.m[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "element " << i << " is " << a.m[i] << ", not " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NearMatrix(const CMatrix4& a, const CMatrix4& b, double tolerance = 1e-9) {
    return NearMatrix(a, b.m, tolerance);
}

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

TEST(CMatrix4, StartsAsIdentity) {
    const CMatrix4 m;
    EXPECT_TRUE(NearMatrix(m, kIdentity, 0));
    CSpaceVertex p = Pos(1, 2, 3);
    m.TransformVector(&p);
    EXPECT_TRUE(Same3(p, 1, 2, 3));
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 1, 2, 3));

    // Starting from numbered elements shows that SetZero overwrites old contents. SetIdentity then
    // starts from zeros and has to write the diagonal itself.
    CMatrix4 n = Numbered();
    n.SetZero();
    for (double e : n.m) {
        EXPECT_EQ(e, 0.0);
    }
    n.SetIdentity();
    EXPECT_TRUE(NearMatrix(n, kIdentity, 0));
}

TEST(CMatrix4, TranslationMovesPointsButNotVectors) {
    CMatrix4 m;
    m.SetTranslation(Pos(5, 0, 0));
    CSpaceVertex p = Pos(1, 2, 3);
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 6, 2, 3));
    CSpaceVertex v = Pos(1, 2, 3);
    m.TransformVector(&v);
    EXPECT_TRUE(Same3(v, 1, 2, 3));
    CVector3 w(1, 2, 3);
    m.TransformPoint(&w);
    EXPECT_TRUE(Same3(w, 6, 2, 3));

    // Adds to the row that is already there: (5, 0, 0) + (1, 2, 3) = (6, 2, 3).
    m.Translate(Pos(1, 2, 3));
    CSpaceVertex t;
    EXPECT_EQ(m.GetTranslation(&t), &t);
    EXPECT_TRUE(Same3(t, 6, 2, 3));
    EXPECT_EQ(m.GetTranslation(nullptr), nullptr);
}

TEST(CMatrix4, TransformsUseRowVectorsFromTheLeft) {
    const CMatrix4 m = Numbered();
    // The first component is 1*0 + 2*4 + 3*8 = 32. The translation row 12, 13, 14 takes no part.
    CVector3 v(1, 2, 3);
    m.TransformVector(&v);  // x m0 + y m4 + z m8, ...
    EXPECT_TRUE(Same3(v, 32, 38, 44));
    // The transposed form runs along rows instead of columns: 1*0 + 2*1 + 3*2 = 8.
    CVector3 t(1, 2, 3);
    m.TransformVectorTransposed(&t);  // x m0 + y m1 + z m2, ...
    EXPECT_TRUE(Same3(t, 8, 32, 56));
    CSpaceVertex ts = Pos(1, 2, 3);
    m.TransformVectorTransposed(&ts);
    EXPECT_TRUE(Same3(ts, 8, 32, 56));
    // The cast picks an overload, since a bare nullptr would fit both pointer types.
    m.TransformVector(static_cast<CVector3*>(nullptr));  // nothing happens
}

TEST(CMatrix4, TransformPointDividesByWOnlyWhenItIsNotTiny) {
    CMatrix4 m;
    // w is x m3 + y m7 + z m11 + m15, which is 2 for any point here, so each coordinate is halved.
    m.m[15] = 2;
    CSpaceVertex p = Pos(1, 2, 3);
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 0.5f, 1, 1.5f));

    m.m[15] = 0;  // w = 0: the undivided result stays
    p = Pos(1, 2, 3);
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 1, 2, 3));

    // A tiny w is treated like zero; dividing by it would throw x = 1 out to about 111111.
    m.m[15] = 0.000009;
    p = Pos(1, 2, 3);
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 1, 2, 3));

    m.m[15] = 0;
    m.m[3] = 1;  // w = x
    // The point supplies its own w of 4, so the result is (4, 2, 3) / 4.
    p = Pos(4, 2, 3);
    m.TransformPoint(&p);
    EXPECT_TRUE(Same3(p, 1, 0.5f, 0.75f));
}

TEST(CMatrix4, MultiplyAppliesTheLeftOperandFirstAndMayWriteOverAnOperand) {
    CMatrix4 move;
    move.SetTranslation(Pos(5, 0, 0));
    CMatrix4 turn;
    CVector3 z(0, 0, 1);
    turn.RotateAboutAxis(&z, 90);

    CMatrix4 moveThenTurn;
    move.Multiply(turn, &moveThenTurn);
    // The move gives (6, 0, 0) and the turn then gives (0, 6, 0). In the other order the turn
    // gives (0, 1, 0) and the move (5, 1, 0).
    CSpaceVertex p = Pos(1, 0, 0);
    moveThenTurn.TransformPoint(&p);
    EXPECT_TRUE(Near3(p, 0, 6, 0));

    CMatrix4 turnThenMove;
    turn.Multiply(move, &turnThenMove);
    p = Pos(1, 0, 0);
    turnThenMove.TransformPoint(&p);
    EXPECT_TRUE(Near3(p, 5, 1, 0));

    const CMatrix4 a = Numbered();
    const CMatrix4 b = Placement();
    CMatrix4 separate;
    a.Multiply(b, &separate);
    // Storing elements straight into out would spoil operand elements still to be read, so the
    // product has to be finished before it replaces an operand. Out is tried as the left operand,
    // the right one and both at once, each time against a separate result with tolerance 0.
    CMatrix4 intoLeft = a;
    intoLeft.Multiply(b, &intoLeft);
    EXPECT_TRUE(NearMatrix(intoLeft, separate, 0));
    CMatrix4 intoRight = b;
    a.Multiply(intoRight, &intoRight);
    EXPECT_TRUE(NearMatrix(intoRight, separate, 0));
    CMatrix4 square = a;
    square.Multiply(square, &square);
    CMatrix4 squareSeparate;
    a.Multiply(a, &squareSeparate);
    EXPECT_TRUE(NearMatrix(square, squareSeparate, 0));
}

TEST(CMatrix4, RotateAboutAxisNormalisesTheAxisAndTurnsRightHanded) {
    struct Case {
        CVector3 axis;
        float degrees;
        CVector3 in;
        CVector3 out;
    };
    // The axis (0, 0, 2) has to turn exactly as far as (0, 0, 1), as its length must not affect
    // the angle. A turn of 120 degrees about (1, 1, 1) cycles x to y to z, which exercises the
    // terms that mix all three axis components.
    const Case cases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, 90, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, -1}},
        {{1, 0, 0}, -90, {0, 1, 0}, {0, 0, -1}},
        {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
        {{0, 3, 0}, 0, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CMatrix4 m;
        // The case is const and the call normalises its axis in place, so it works on a copy.
        CVector3 axis = c.axis;
        m.RotateAboutAxis(&axis, c.degrees);
        CVector3 v = c.in;
        m.TransformVector(&v);
        EXPECT_TRUE(Near3(v, c.out.x, c.out.y, c.out.z)) << c.degrees;
        EXPECT_NEAR(axis.Length(), 1.0f, 1e-6f);  // the caller's axis comes back unit

        // The same turn as CVector3::RotateVector about the normalised axis.
        CVector3 r = c.in;
        axis.RotateVector(&r, c.degrees);
        EXPECT_TRUE(Near3(v, r.x, r.y, r.z));
    }

    CMatrix4 m;
    CVector3 axis(0, 0, 2);
    m.RotateAboutAxis(&axis, 90);
    EXPECT_TRUE(Same3(axis, 0, 0, 1));

    CVector3 tiny(0, 5e-9f, 0);  // too short to normalise: used as it is
    CMatrix4 n;
    n.RotateAboutAxis(&tiny, 30);
    EXPECT_TRUE(Same3(tiny, 0, 5e-9f, 0));
    n.RotateAboutAxis(nullptr, 30);  // nothing happens
}

TEST(CMatrix4, RotationActsAfterTheExistingTransform) {
    // Tilt about x first, then turn about z: (0, 1, 0) goes to (0, 0, 1) and
    // stays there. The other order would give (-1, 0, 0).
    CMatrix4 m;
    CVector3 x(1, 0, 0);
    CVector3 z(0, 0, 1);
    m.RotateAboutAxis(&x, 90);
    m.RotateAboutAxis(&z, 90);
    CVector3 v(0, 1, 0);
    m.TransformVector(&v);
    EXPECT_TRUE(Near3(v, 0, 0, 1));

    // The translation row turns with it, about the origin.
    CMatrix4 placed;
    placed.SetTranslation(Pos(1, 0, 0));
    placed.RotateAboutAxis(&z, 90);
    CSpaceVertex t;
    placed.GetTranslation(&t);
    EXPECT_TRUE(Near3(t, 0, 1, 0));

    // Equal to multiplying by the rotation on the right.
    const CMatrix4 start = Placement();
    CMatrix4 rotated = start;
    CVector3 axis(2, -1, 0.5f);
    // Copied before the first call normalises axis, so that both rotations start from the same
    // input.
    CVector3 sameAxis = axis;
    rotated.RotateAboutAxis(&axis, 25);
    CMatrix4 r;
    r.RotateAboutAxis(&sameAxis, 25);
    CMatrix4 product;
    start.Multiply(r, &product);
    EXPECT_TRUE(NearMatrix(rotated, product, 1e-12));
}

TEST(CMatrix4, RotateAboutAxisAtPointTurnsAboutTheCentre) {
    CMatrix4 m;
    m.SetTranslation(Pos(1, 0, 0));
    CVector3 axis(0, 0, 4);
    // The centre coincides with the translation, so the position stays put and only the
    // orientation turns.
    m.RotateAboutAxisAtPoint(&axis, 90, Pos(1, 0, 0));
    CSpaceVertex t;
    m.GetTranslation(&t);
    EXPECT_TRUE(Near3(t, 1, 0, 0));
    EXPECT_TRUE(Same3(axis, 0, 0, 1));
    CVector3 v(1, 0, 0);
    m.TransformVector(&v);
    EXPECT_TRUE(Near3(v, 0, 1, 0));

    // A point of the placed object turns about the centre: p' = c + R(p - c).
    CMatrix4 placed;
    placed.SetTranslation(Pos(3, 0, 0));
    CVector3 up(0, 1, 0);
    // Relative to the centre, (3, 2, 0) is (2, 2, -1). A quarter turn about y takes (x, y, z) to
    // (z, y, -x), giving (-1, 2, -2), and adding the centre back gives (0, 2, -1).
    placed.RotateAboutAxisAtPoint(&up, 90, Pos(1, 0, 1));
    CSpaceVertex p = Pos(0, 2, 0);
    placed.TransformPoint(&p);  // (3, 2, 0) before the turn
    EXPECT_TRUE(Near3(p, 0, 2, -1));
}

TEST(CMatrix4, ScaleRotationAndScaleAxes) {
    CMatrix4 m = Numbered();
    // The factors 0 and -1 are ignored rather than applied, so columns 1 and 2 are neither
    // flattened nor mirrored.
    m.ScaleAxes(2, 0, -1);  // only column 0 changes
    const double columnOnly[16] = {0, 1, 2, 3, 8, 5, 6, 7, 16, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_TRUE(NearMatrix(m, columnOnly, 0));

    m = Numbered();
    // A factor scales its column in the first three rows only: 1, 5, 9 become 3, 15, 27, while 13
    // in the translation row stays.
    m.ScaleAxes(1, 3, 0.5f);
    const double twoColumns[16] = {0, 3, 1, 3, 4, 15, 3, 7, 8, 27, 5, 11, 12, 13, 14, 15};
    EXPECT_TRUE(NearMatrix(m, twoColumns, 0));

    m = Numbered();
    // The single factor reaches the nine elements of the upper left block; translation and the w
    // column keep their values.
    m.ScaleRotation(2);
    const double rotationOnly[16] = {0, 2, 4, 3, 8, 10, 12, 7, 16, 18, 20, 11, 12, 13, 14, 15};
    EXPECT_TRUE(NearMatrix(m, rotationOnly, 0));
}

TEST(CMatrix4, TransposeAndDeterminant) {
    CMatrix4 m = Numbered();
    m.Transpose();
    const double transposed[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    EXPECT_TRUE(NearMatrix(m, transposed, 0));

    // Each row is the one before plus 4 in every column, so the rows are linearly dependent and
    // the determinant is zero.
    EXPECT_EQ(Numbered().Determinant(), 0.0);
    CMatrix4 d;
    d.m[0] = 2;
    d.m[5] = 3;
    d.m[10] = 4;
    d.m[15] = 5;
    EXPECT_EQ(d.Determinant(), 120.0);
    // Swapping two rows turns the sign.
    CMatrix4 swapped;
    swapped.m[0] = 0;
    swapped.m[1] = 1;
    swapped.m[4] = 1;
    swapped.m[5] = 0;
    EXPECT_EQ(swapped.Determinant(), -1.0);
    // Expanding along the first row gives 2 * -58 + 1 * -35 + 0 - 3 * -149 = 296. No row or column
    // is trivial, so a wrong sign or index in a cofactor is likely to show.
    const double general[16] = {2, -1, 0, 3, 1, 4, 2, -2, 0, 5, -3, 1, 7, 0, 1, 2};
    CMatrix4 g;
    for (int i = 0; i < 16; ++i) {
        g.m[i] = general[i];
    }
    EXPECT_DOUBLE_EQ(g.Determinant(), 296.0);
}

TEST(CMatrix4, InvertGivesTheInverseOrTheAdjugateOfASingularMatrix) {
    CMatrix4 identity;
    identity.Invert();
    EXPECT_TRUE(NearMatrix(identity, kIdentity, 0));

    CMatrix4 move;
    move.SetTranslation(Pos(2, -3, 4));
    move.Invert();
    CSpaceVertex t;
    move.GetTranslation(&t);
    EXPECT_TRUE(Same3(t, -2, 3, -4));

    // Every cofactor is zero, and with the determinant counted as 1 the result is zeros instead of
    // the NaN that 0 / 0 would give.
    CMatrix4 zero;
    zero.SetZero();
    zero.Invert();
    for (double e : zero.m) {
        EXPECT_EQ(e, 0.0);
    }

    // A singular matrix becomes its adjugate (its determinant counts as 1).
    CMatrix4 flat;
    // Only the cofactor of m[15] survives, as leaving out row 3 and column 3 leaves the 3x3
    // identity. Every other minor keeps a row or column of zeros.
    flat.m[15] = 0;
    flat.Invert();
    const double adjugate[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(NearMatrix(flat, adjugate, 0));

    const CMatrix4 placement = Placement();
    CMatrix4 inverse = placement;
    inverse.Invert();
    CMatrix4 product;
    // Multiplied from both sides, so the inverse has to undo the placement whether it is applied
    // after or before it.
    placement.Multiply(inverse, &product);
    EXPECT_TRUE(NearMatrix(product, kIdentity, 1e-12));
    inverse.Multiply(placement, &product);
    EXPECT_TRUE(NearMatrix(product, kIdentity, 1e-12));
    CSpaceVertex p = Pos(1.5f, -2, 7);
    placement.TransformPoint(&p);
    inverse.TransformPoint(&p);
    EXPECT_TRUE(Near3(p, 1.5f, -2, 7, 1e-5f));
}

TEST(CMatrix4, TransposedRotationUndoesAnOrthonormalRotation) {
    CMatrix4 m;
    CVector3 axis(-1, 4, 2);
    m.RotateAboutAxis(&axis, 71);
    CVector3 v(3, -1, 2);
    m.TransformVector(&v);
    // The transpose is the inverse only while the rows are orthonormal; with the scale of
    // Placement() the vector would not come back.
    m.TransformVectorTransposed(&v);
    EXPECT_TRUE(Near3(v, 3, -1, 2));
}

TEST(CMatrix4, MinorsLeaveOutOneRowAndOneColumn) {
    const CMatrix4 m = Numbered();
    CMatrix3 minor;
    // The row index comes first, then the column: row 1 (4 to 7) and column 2 (2, 6, 10, 14) drop
    // out, and the rest keeps its order.
    m.GetMinor(&minor, 1, 2);
    const double expected[9] = {0, 1, 3, 8, 9, 11, 12, 13, 15};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(minor.m[i], expected[i]) << i;
    }

    CMatrix3 nine;
    for (int i = 0; i < 9; ++i) {
        nine.m[i] = i + 1;
    }
    CMatrix4 target = Numbered();
    // The left-out row and column are filled with zeros, so no old element survives. That includes
    // m[15], which ends as 0 and not 1.
    target.SetMinor(nine, 3, 3);
    const double rotation[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 0};
    EXPECT_TRUE(NearMatrix(target, rotation, 0));
    // The nine values fill the remaining places row by row, skipping row 0 and column 1.
    target.SetMinor(nine, 0, 1);
    const double spread[16] = {0, 0, 0, 0, 1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 9};
    EXPECT_TRUE(NearMatrix(target, spread, 0));

    // Out-of-range indices and a null out change nothing.
    CMatrix3 untouched;
    m.GetMinor(&untouched, 4, 0);
    EXPECT_EQ(untouched.m[0], 1.0);
    m.GetMinor(nullptr, 0, 0);
    target.SetMinor(nine, -1, 0);
    EXPECT_TRUE(NearMatrix(target, spread, 0));
}
