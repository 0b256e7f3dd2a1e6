// The ground seen from above: points of its plane (x across, z along) and
// the area of a polygon of them, shared by the road cut and the world's
// checks of what covers what.
#pragma once

#include <cstddef>
#include <vector>

struct SFlatPoint {
    double x, z;
};

// Twice the polygon's area with its turn's sign: positive when its corners
// turn from x towards z, 0 for fewer than three.
inline double TwiceSignedArea(const std::vector<SFlatPoint>& points) {
    double twice = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const SFlatPoint& a = points[k];
        const SFlatPoint& b = points[(k + 1) % points.size()];
        twice += a.x * b.z - b.x * a.z;
    }
    return twice;
}
