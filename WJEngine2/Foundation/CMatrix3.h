// A 3x3 matrix of doubles, row-major (element (r, c) is m[3r + c]), with the
// conventions of CMatrix4 and no translation. The camera uses it to invert the
// rotation part of a CMatrix4 (CMatrix4::GetMinor / SetMinor).
#pragma once

class CMatrix3 {
public:
    double m[9];

    // The identity.
    CMatrix3();

    // Replaces the matrix by its inverse: the adjugate divided by the
    // determinant, a zero determinant counting as 1 (so a singular matrix
    // becomes its adjugate; nothing is reported).
    void Invert();
};

static_assert(sizeof(CMatrix3) == 9 * sizeof(double), "CMatrix3 is nine packed doubles");
