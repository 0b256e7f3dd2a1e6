/*
 * Builds row-vector affine transforms, applies them to positions and tells whether they mirror.
 */
#include "platform/maxsdk/MaxMath.h"

Matrix3::Matrix3() : m_rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}} {}

Matrix3::Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3)
    : m_rows{row0, row1, row2, row3} {}

int Matrix3::Parity() const {
    const Point3& a = m_rows[0];
    const Point3& b = m_rows[1];
    const Point3& c = m_rows[2];
    // Expands along the first row, in double to limit rounding where the sign is close. Rows
    // (-1,0,0), (0,1,0), (0,0,1) give -1, so parity 1.
    const double det = static_cast<double>(a.x) * (static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y) -
                       static_cast<double>(a.y) * (static_cast<double>(b.x) * c.z - static_cast<double>(b.z) * c.x) +
                       static_cast<double>(a.z) * (static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x);
    // A zero determinant, as from a flattened axis, counts as not mirrored.
    return det < 0.0 ? 1 : 0;
}

Point3 operator*(const Point3& p, const Matrix3& m) {
    const Point3& r0 = m.GetRow(0);
    const Point3& r1 = m.GetRow(1);
    const Point3& r2 = m.GetRow(2);
    const Point3& r3 = m.GetRow(3);
    // With identity axes and row 3 (10,0,0), the point (1,2,3) becomes (11,2,3).
    return {p.x * r0.x + p.y * r1.x + p.z * r2.x + r3.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + r3.y,
            p.x * r0.z + p.y * r1.z + p.z * r2.z + r3.z};
}
