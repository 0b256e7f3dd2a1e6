// The ground seen from above: points of its plane (x across, z along), the
// area of a polygon of them, and what an object's polygons cover of that
// plane; shared by the road cut and the world's checks of what covers what.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class CPatch;
class CPolygon;
class CWJObject;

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

// Every polygon of three corners or more of the object's patches' main grids.
void ForEachMainPolygon(const CWJObject* object, const std::function<void(CPatch*, CPolygon*)>& f);

// An object and the main-grid polygons it covers the landscape with, seen
// from above, with their bounds.
struct SFootprint {
    const CWJObject* object = nullptr;
    std::vector<const CPolygon*> polygons;
    double minX = 0.0, maxX = -1.0, minZ = 0.0, maxZ = -1.0;
};

// shownOnly: a polygon hidden itself covers nothing.
SFootprint FootprintOf(const CWJObject* object, bool shownOnly);
// A polygon of the footprint holds (x, z) seen from above, its edges
// included.
bool FootprintHolds(const SFootprint& footprint, double x, double z);
// How far, seen from above, a point computed on an outline may lie from it:
// what single precision leaves of the road cut's points, which divide the
// ground exactly along the road outline.
constexpr double kOnOutline = 1e-3;
// How far behind a face of a road's box a polygon's corner may lie and the
// polygon still count as inside the box (the road cut hides such polygons).
constexpr double kRoadBoxTolerance = 0.085;
// The footprint holds the polygon's middle, and each of its corners lies
// held or within the tolerance of the footprint's polygons' outlines.
bool FootprintHoldsWhole(const SFootprint& footprint, const CPolygon& polygon, double tolerance);
// The middle of the polygon seen from above: the mean of its corners; false
// when it has none.
bool MiddleOf(const CPolygon* polygon, double* x, double* z);
