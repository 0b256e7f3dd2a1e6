/*
 * Component-wise arithmetic on positions. The compound operators write into the object and then
 * copy it out, so in (a += b) += c the second addition changes only a temporary and a never
 * receives c. The free operators build a new result and leave their operands as they were.
 */
#include "WJEngine2/Foundation/CSpaceVertex.h"

#include <cmath>

void CSpaceVertex::Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
}

float CSpaceVertex::Distance(const CSpaceVertex& p) const {
    const float dx = p.x - x;
    const float dy = p.y - y;
    const float dz = p.z - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Skips the square root, so compare it with a squared radius: points 3 and 4 apart on two axes
// give 25, where Distance gives 5.
float SquaredDistance(const CSpaceVertex& a, const CSpaceVertex& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

CSpaceVertex CSpaceVertex::operator+=(const CSpaceVertex& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

CSpaceVertex CSpaceVertex::operator-=(const CSpaceVertex& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

CSpaceVertex CSpaceVertex::operator*=(float s) {
    // The factor arrives by value, so passing this vertex's own x still scales y and z by the old
    // x.
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

CSpaceVertex CSpaceVertex::operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

CSpaceVertex operator+(const CSpaceVertex& a, const CSpaceVertex& b) {
    CSpaceVertex r;
    r.Set(a.x + b.x, a.y + b.y, a.z + b.z);
    return r;
}

CSpaceVertex operator-(const CSpaceVertex& a, const CSpaceVertex& b) {
    CSpaceVertex r;
    r.Set(a.x - b.x, a.y - b.y, a.z - b.z);
    return r;
}

CSpaceVertex operator*(float s, const CSpaceVertex& v) {
    CSpaceVertex r;
    r.Set(s * v.x, s * v.y, s * v.z);
    return r;
}

CSpaceVertex operator*(const CSpaceVertex& v, float s) {
    CSpaceVertex r;
    r.Set(v.x * s, v.y * s, v.z * s);
    return r;
}

CSpaceVertex operator/(const CSpaceVertex& v, float s) {
    CSpaceVertex r;
    r.Set(v.x / s, v.y / s, v.z / s);
    return r;
}
