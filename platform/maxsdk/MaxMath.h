// Points and affine transforms of the host's scenes.
#pragma once

#include "platform/maxsdk/MaxTypes.h"

class MAXSDK_API Point3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}
    constexpr Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Three axis rows and a translation row: a position p becomes
// p.x * row0 + p.y * row1 + p.z * row2 + row3.
class MAXSDK_API Matrix3 {
public:
    // The identity.
    Matrix3();
    Matrix3(const Point3& row0, const Point3& row1, const Point3& row2, const Point3& row3);

    const Point3& GetRow(int i) const { return m_rows[i]; }
    void SetRow(int i, const Point3& row) { m_rows[i] = row; }
    Point3 GetTrans() const { return m_rows[3]; }
    void SetTrans(const Point3& t) { m_rows[3] = t; }
    // 1 when the transform mirrors (the determinant of the 3 x 3 part is
    // negative), else 0.
    int Parity() const;

private:
    Point3 m_rows[4];
};

// A position transformed by the matrix.
MAXSDK_API Point3 operator*(const Point3& p, const Matrix3& m);
