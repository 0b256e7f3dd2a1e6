/*
 * Carries out the transforms of a row-vector matrix: moving points and directions, combining,
 * inverting and rotating. Determinant, Invert and GetMinor share the helper that cuts a 3x3 block
 * out of the sixteen elements, while the vector and point overloads share templates, so both
 * vertex types get the same arithmetic. The sums are done in double and narrowed to float only
 * when stored in a vertex. RotateAboutAxis builds a rotation and multiplies it in from the right;
 * RotateAboutAxisAtPoint relies on it for the rotation part and works out the translation itself.
 */
#include "WJEngine2/Foundation/CMatrix4.h"

#include <cmath>

#include "WJEngine2/Foundation/MathConstants.h"

namespace {

// The 3x3 determinant by the rule of Sarrus.
double Determinant3(const double* a) {
    return a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[2] * a[4] * a[6] -
           a[1] * a[3] * a[8] - a[0] * a[5] * a[7];
}

// The nine elements left when row r and column c of the 4x4 matrix are
// removed, in order.
void Minor(const double* m, int r, int c, double* out) {
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i != r && j != c) {
                // Removing row 3 and column 3 copies elements 0, 1, 2, 4, 5, 6, 8, 9 and 10, which
                // is the rotation part.
                out[k++] = m[4 * i + j];
            }
        }
    }
}

bool IsIndex(int i) { return i >= 0 && i < 4; }

}  // namespace

CMatrix4::CMatrix4() { SetIdentity(); }

void CMatrix4::SetIdentity() {
    for (int i = 0; i < 16; ++i) {
        // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
}

void CMatrix4::SetZero() {
    for (double& e : m) {
        e = 0.0;
    }
}

namespace {

// The rotation part (TransformVector) and its transpose, for CSpaceVertex and
// CVector3 alike.
template <class TVector>
void TransformVectorWith(const double* m, TVector* v) {
    if (v == nullptr) {
        return;
    }
    // All three components are read before the first is written, since each result needs the old
    // x, y and z.
    const double x = v->x;
    const double y = v->y;
    const double z = v->z;
    v->x = static_cast<float>(x * m[0] + y * m[4] + z * m[8]);
    v->y = static_cast<float>(x * m[1] + y * m[5] + z * m[9]);
    v->z = static_cast<float>(x * m[2] + y * m[6] + z * m[10]);
}

template <class TVector>
void TransformVectorTransposedWith(const double* m, TVector* v) {
    if (v == nullptr) {
        return;
    }
    const double x = v->x;
    const double y = v->y;
    const double z = v->z;
    // Each result here takes a row of the matrix where TransformVectorWith takes a column; that
    // alone makes it the transpose.
    v->x = static_cast<float>(x * m[0] + y * m[1] + z * m[2]);
    v->y = static_cast<float>(x * m[4] + y * m[5] + z * m[6]);
    v->z = static_cast<float>(x * m[8] + y * m[9] + z * m[10]);
}

template <class TPoint>
void TransformPointWith(const double* m, TPoint* p) {
    if (p == nullptr) {
        return;
    }
    const double x = p->x;
    const double y = p->y;
    const double z = p->z;
    double nx = x * m[0] + y * m[4] + z * m[8] + m[12];
    double ny = x * m[1] + y * m[5] + z * m[9] + m[13];
    double nz = x * m[2] + y * m[6] + z * m[10] + m[14];
    const double w = x * m[3] + y * m[7] + z * m[11] + m[15];
    // With a w near 0 the quotient would be huge or infinite, so the undivided sums are kept. In a
    // placement matrix w is 1 and the division changes nothing.
    if (std::fabs(w) >= 0.00001) {
        const double inverse = 1.0 / w;
        nx *= inverse;
        ny *= inverse;
        nz *= inverse;
    }
    p->x = static_cast<float>(nx);
    p->y = static_cast<float>(ny);
    p->z = static_cast<float>(nz);
}

}  // namespace

void CMatrix4::TransformVector(CSpaceVertex* v) const { TransformVectorWith(m, v); }

void CMatrix4::TransformVector(CVector3* v) const { TransformVectorWith(m, v); }

void CMatrix4::TransformVectorTransposed(CVector3* v) const { TransformVectorTransposedWith(m, v); }

void CMatrix4::TransformVectorTransposed(CSpaceVertex* v) const { TransformVectorTransposedWith(m, v); }

void CMatrix4::TransformPoint(CSpaceVertex* p) const { TransformPointWith(m, p); }

void CMatrix4::TransformPoint(CVector3* p) const { TransformPointWith(m, p); }

void CMatrix4::Transpose() {
    double copy[16];
    for (int i = 0; i < 16; ++i) {
        copy[i] = m[i];
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[4 * r + c] = copy[4 * c + r];
        }
    }
}

double CMatrix4::Determinant() const {
    double det = 0.0;
    double minor[9];
    for (int c = 0; c < 4; ++c) {
        Minor(m, 0, c, minor);
        const double term = m[c] * Determinant3(minor);
        // Expansion along row 0: the signs run +, -, +, - over the columns.
        det = (c % 2 == 0) ? det + term : det - term;
    }
    return det;
}

void CMatrix4::Multiply(const CMatrix4& b, CMatrix4* out) const {
    if (out == nullptr) {
        return;
    }
    // RotateAboutAxis passes its own matrix as out, so the sums must read from copies; otherwise
    // later elements would use rows already overwritten.
    double left[16];
    double right[16];
    for (int i = 0; i < 16; ++i) {
        left[i] = m[i];
        right[i] = b.m[i];
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += left[4 * r + k] * right[4 * k + c];
            }
            out->m[4 * r + c] = sum;
        }
    }
}

void CMatrix4::Invert() {
    double det = Determinant();
    // Only an exact 0 is replaced. A tiny determinant still divides and gives very large elements.
    if (det == 0.0) {
        det = 1.0;
    }
    double inverse[16];
    double minor[9];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            Minor(m, r, c, minor);
            double cofactor = Determinant3(minor);
            if ((r + c) % 2 != 0) {
                cofactor = -cofactor;
            }
            // Stored at the transposed place, and in a separate array because the later minors
            // still read the old m.
            inverse[4 * c + r] = cofactor / det;
        }
    }
    for (int i = 0; i < 16; ++i) {
        m[i] = inverse[i];
    }
}

void CMatrix4::GetMinor(CMatrix3* out, int row, int column) const {
    if (out == nullptr || !IsIndex(row) || !IsIndex(column)) {
        return;
    }
    Minor(m, row, column, out->m);
}

void CMatrix4::SetMinor(const CMatrix3& source, int row, int column) {
    if (!IsIndex(row) || !IsIndex(column)) {
        return;
    }
    // This clears m[15] and the translation as well. After writing back a rotation part with row 3
    // and column 3, the caller has to set m[15] to 1 and the translation again if it wants a
    // placement matrix.
    SetZero();
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (i != row && j != column) {
                m[4 * i + j] = source.m[k++];
            }
        }
    }
}

void CMatrix4::RotateAboutAxis(CVector3* axis, float degrees) {
    if (axis == nullptr) {
        return;
    }
    // The formulas below hold for a unit axis, so the length is settled before x, y and z are
    // read.
    axis->Normalize();
    const float angle = degrees * DegToRadF;
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double ic = 1.0 - c;
    const double x = axis->x;
    const double y = axis->y;
    const double z = axis->z;

    // Starting from the identity leaves the fourth row and column of the rotation neutral, so the
    // product keeps the existing w column.
    CMatrix4 r;
    // For the axis (0, 0, 1) and 90 degrees, m[0] and m[5] become about 0, m[1] becomes 1 and m[4]
    // becomes -1, so the row vector (1, 0, 0) turns to (0, 1, 0).
    r.m[0] = x * x + (1.0 - x * x) * c;
    r.m[1] = x * y * ic + z * s;
    r.m[2] = x * z * ic - y * s;
    r.m[4] = x * y * ic - z * s;
    r.m[5] = y * y + (1.0 - y * y) * c;
    r.m[6] = y * z * ic + x * s;
    r.m[8] = x * z * ic + y * s;
    r.m[9] = y * z * ic - x * s;
    r.m[10] = z * z + (1.0 - z * z) * c;
    Multiply(r, this);
}

void CMatrix4::RotateAboutAxisAtPoint(CVector3* axis, float degrees, const CSpaceVertex& centre) {
    if (axis == nullptr) {
        return;
    }
    CSpaceVertex offset;
    // Read before RotateAboutAxis, which also turns the stored translation, but about the origin.
    // SetTranslation below overwrites that result.
    GetTranslation(&offset);
    offset -= centre;
    RotateAboutAxis(axis, degrees);
    axis->RotateVector(&offset, degrees);
    offset += centre;
    SetTranslation(offset);
}

void CMatrix4::ScaleRotation(float s) {
    // Elements 3, 7 and 11 are left out, so the w column stays as it is, and so does the whole
    // last row.
    static constexpr int kRotation[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i : kRotation) {
        m[i] *= s;
    }
}

void CMatrix4::ScaleAxes(float sx, float sy, float sz) {
    const float factors[3] = {sx, sy, sz};
    for (int column = 0; column < 3; ++column) {
        if (factors[column] > 0.0f) {
            // Column 0 feeds only the resulting x, so sx stretches along the x axis after the
            // rotation has acted, not along the object's own axis.
            m[column] *= factors[column];
            m[4 + column] *= factors[column];
            m[8 + column] *= factors[column];
        }
    }
}

void CMatrix4::SetTranslation(const CSpaceVertex& p) {
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
}

CSpaceVertex* CMatrix4::GetTranslation(CSpaceVertex* out) const {
    if (out != nullptr) {
        out->x = static_cast<float>(m[12]);
        out->y = static_cast<float>(m[13]);
        out->z = static_cast<float>(m[14]);
    }
    return out;
}

void CMatrix4::Translate(const CSpaceVertex& p) {
    m[12] += p.x;
    m[13] += p.y;
    m[14] += p.z;
}
