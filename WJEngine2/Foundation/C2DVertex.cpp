/*
 * Adds and scales 2D points component by component, returning a new point each time.
 */
#include "WJEngine2/Foundation/C2DVertex.h"

C2DVertex operator+(const C2DVertex& a, const C2DVertex& b) {
    C2DVertex r;
    r.x = a.x + b.x;
    r.y = a.y + b.y;
    return r;
}

C2DVertex operator*(float s, const C2DVertex& v) {
    C2DVertex r;
    r.x = s * v.x;
    r.y = s * v.y;
    return r;
}
