// The engine's one transform: a 4x4 matrix of doubles, row-major (element
// (r, c) is m[4r + c]). Points are row vectors multiplied from the left
// (p' = p M), so the translation lies in m[12], m[13], m[14] and in a product
// A B the transform A acts first. m[3], m[7], m[11], m[15] are 0, 0, 0, 1 in
// placement matrices; a projection sets them and TransformPoint divides by the
// resulting w. The render driver reads the sixteen doubles as they stand.
#pragma once

#include "WJEngine2/Foundation/CMatrix3.h"
#include "WJEngine2/Foundation/CSpaceVertex.h"
#include "WJEngine2/Foundation/CVector3.h"

class CMatrix4 {
public:
    double m[16];

    // The identity.
    CMatrix4();

    void SetIdentity();
    void SetZero();

    // The rotation part only (no translation): x' = x m0 + y m4 + z m8, and
    // so on. The vector is changed in place; null does nothing.
    void TransformVector(CSpaceVertex* v) const;
    void TransformVector(CVector3* v) const;
    // The transposed rotation part: the inverse rotation when the part is
    // orthonormal.
    void TransformVectorTransposed(CVector3* v) const;
    void TransformVectorTransposed(CSpaceVertex* v) const;
    // The full transform; the result is divided by w when |w| is at least
    // 0.00001, else stored undivided.
    void TransformPoint(CSpaceVertex* p) const;
    void TransformPoint(CVector3* p) const;

    void Transpose();
    double Determinant() const;
    // out = this * b. Both operands are copied first, so out may be this or b.
    void Multiply(const CMatrix4& b, CMatrix4* out) const;
    // Replaces the matrix by its inverse: the adjugate divided by the
    // determinant, a zero determinant counting as 1 (a singular matrix becomes
    // its adjugate; nothing is reported).
    void Invert();

    // out = the 3x3 matrix left when the row and column are removed. Indices
    // outside 0..3 or a null out do nothing.
    void GetMinor(CMatrix3* out, int row, int column) const;
    // Clears all sixteen elements, then writes the nine of source, in order,
    // into the places outside the row and column. Indices outside 0..3 do
    // nothing.
    void SetMinor(const CMatrix3& source, int row, int column);

    // this = this * R, R the right-handed rotation by the angle in degrees
    // about the axis: the rotation acts after the existing transform and about
    // the origin, so the translation turns too. The caller's axis is
    // normalised in place (an axis shorter than 1e-8 is used unchanged). A
    // null axis does nothing.
    void RotateAboutAxis(CVector3* axis, float degrees);
    // The same rotation about the axis through the centre: the rotation part
    // turns as in RotateAboutAxis and the translation becomes
    // centre + R(translation - centre).
    void RotateAboutAxisAtPoint(CVector3* axis, float degrees, const CSpaceVertex& centre);

    // Multiplies the nine rotation elements by s.
    void ScaleRotation(float s);
    // Multiplies column 0 of the rotation part by sx, column 1 by sy, column 2
    // by sz; a factor not greater than 0 leaves its column alone. The
    // translation is not scaled.
    void ScaleAxes(float sx, float sy, float sz);

    void SetTranslation(const CSpaceVertex& p);
    // out = (m12, m13, m14) as floats; returns out (null does nothing).
    CSpaceVertex* GetTranslation(CSpaceVertex* out) const;
    // Adds p to the translation.
    void Translate(const CSpaceVertex& p);
};

static_assert(sizeof(CMatrix4) == 16 * sizeof(double), "CMatrix4 is sixteen packed doubles");
