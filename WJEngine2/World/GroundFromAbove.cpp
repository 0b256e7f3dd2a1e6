/*
 * Projects an object's main-grid polygons onto the x-z plane and tells whether points or whole
 * polygons lie within them. FootprintOf gathers the polygons through ForEachMainPolygon and grows
 * their bounds; FootprintHolds rejects by those bounds before it tests polygon by polygon.
 * FootprintHoldsWhole builds on that test and adds a distance check against the outlines. A
 * footprint keeps bare pointers to the object and its polygons, so it must not be used after they
 * are gone.
 */
#include "WJEngine2/World/GroundFromAbove.h"

#include <algorithm>
#include <cmath>

#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"

namespace {

// The triangle's x-z projection holds (x, z), its edges included; a triangle
// standing on edge (seen from above a line) holds nothing.
bool TriangleHolds(const CSpaceVertex& a, const CSpaceVertex& b, const CSpaceVertex& c, double x, double z) {
    // Twice the signed area of the triangle o, p, q: positive when it turns from x towards z, 0
    // when the three points lie on one line.
    const auto cross = [](double ox, double oz, double px, double pz, double qx, double qz) {
        return (px - ox) * (qz - oz) - (pz - oz) * (qx - ox);
    };
    const double area = cross(a.x, a.z, b.x, b.z, c.x, c.z);
    if (std::fabs(area) < 1e-12) return false;
    // Scaled with the triangle, since the cross products grow with its size: with legs of 10 the
    // area value is 100 and the tolerance 1e-4, which is 1e-5 of distance from a leg.
    const double tolerance = 1e-6 * std::fabs(area);
    const double d1 = cross(a.x, a.z, b.x, b.z, x, z);
    const double d2 = cross(b.x, b.z, c.x, c.z, x, z);
    const double d3 = cross(c.x, c.z, a.x, a.z, x, z);
    // Either winding is accepted: inside, the three values share one sign, while a point clearly
    // outside gets both signs.
    const bool negative = d1 < -tolerance || d2 < -tolerance || d3 < -tolerance;
    const bool positive = d1 > tolerance || d2 > tolerance || d3 > tolerance;
    return !(negative && positive);
}

// Splits the polygon into a fan around corner 0, so four corners give (0, 1, 2) and (0, 2, 3);
// this matches the outline exactly for a convex polygon. Without corner 0 nothing is held; another
// missing corner drops only its triangles.
bool PolygonHolds(const CPolygon* polygon, double x, double z) {
    const CSpaceVertex* first = polygon->GetSpaceVertex(0);
    for (int k = 1; first != nullptr && k + 1 < polygon->GetVertexNum(); ++k) {
        const CSpaceVertex* b = polygon->GetSpaceVertex(k);
        const CSpaceVertex* c = polygon->GetSpaceVertex(k + 1);
        if (b != nullptr && c != nullptr && TriangleHolds(*first, *b, *c, x, z)) return true;
    }
    return false;
}

}  // namespace

void ForEachMainPolygon(const CWJObject* object, const std::function<void(CPatch*, CPolygon*)>& f) {
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i)
            if (CPolygon* polygon = grid->GetPolygon(i); polygon != nullptr && polygon->GetVertexNum() >= 3)
                f(patch, polygon);
    }
}

SFootprint FootprintOf(const CWJObject* object, bool shownOnly) {
    // The bounds start inverted, 0 to -1. If no corner is found they stay so, and FootprintHolds
    // refuses every point.
    SFootprint footprint;
    footprint.object = object;
    bool first = true;
    ForEachMainPolygon(object, [&](CPatch*, CPolygon* polygon) {
        // Skipped before the bounds grow, so a hidden polygon does not widen them either.
        if (shownOnly && polygon->m_closed != 0) return;
        footprint.polygons.push_back(polygon);
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            if (v == nullptr) continue;
            const double x = v->x, z = v->z;
            // The first corner of the whole object replaces the starting bounds: corners at x 50
            // and 70 must give 50 to 70, not 0 to 70.
            footprint.minX = first ? x : std::min(footprint.minX, x);
            footprint.maxX = first ? x : std::max(footprint.maxX, x);
            footprint.minZ = first ? z : std::min(footprint.minZ, z);
            footprint.maxZ = first ? z : std::max(footprint.maxZ, z);
            first = false;
        }
    });
    return footprint;
}

bool FootprintHolds(const SFootprint& footprint, double x, double z) {
    if (x < footprint.minX || x > footprint.maxX || z < footprint.minZ || z > footprint.maxZ) return false;
    for (const CPolygon* polygon : footprint.polygons)
        if (PolygonHolds(polygon, x, z)) return true;
    return false;
}

bool FootprintHoldsWhole(const SFootprint& footprint, const CPolygon& polygon, double tolerance) {
    double x = 0.0, z = 0.0;
    // Corners alone are not enough: a polygon filling a notch of the footprint can have each of
    // them on the outline while its middle lies outside.
    if (!MiddleOf(&polygon, &x, &z) || !FootprintHolds(footprint, x, z)) return false;
    const auto nearOutline = [&](double px, double pz) {
        for (const CPolygon* held : footprint.polygons) {
            for (int k = 0, n = held->GetVertexNum(); k < n; ++k) {
                const CSpaceVertex* a = held->GetSpaceVertex(k);
                const CSpaceVertex* b = held->GetSpaceVertex((k + 1) % n);
                if (a == nullptr || b == nullptr) continue;
                const double dx = b->x - a->x, dz = b->z - a->z, length2 = dx * dx + dz * dz;
                // The nearest point of the edge as a fraction from a to b, kept on the edge: for
                // an edge from x 0 to 10, a point at x 12 gives 1.2, clamped to 1, so the distance
                // is taken to b. An edge of no length is measured as the point a.
                const double t =
                    length2 > 0.0 ? std::clamp(((px - a->x) * dx + (pz - a->z) * dz) / length2, 0.0, 1.0) : 0.0;
                if (std::hypot(a->x + dx * t - px, a->z + dz * t - pz) <= tolerance) return true;
            }
        }
        return false;
    };
    for (int k = 0; k < polygon.GetVertexNum(); ++k) {
        const CSpaceVertex* v = polygon.GetSpaceVertex(k);
        // The scan over the outlines runs only for corners the footprint does not hold.
        if (v != nullptr && !FootprintHolds(footprint, v->x, v->z) && !nearOutline(v->x, v->z)) return false;
    }
    return true;
}

bool MiddleOf(const CPolygon* polygon, double* x, double* z) {
    double sx = 0.0, sz = 0.0;
    int n = 0;
    for (int k = 0; k < polygon->GetVertexNum(); ++k) {
        if (const CSpaceVertex* v = polygon->GetSpaceVertex(k)) {
            sx += v->x;
            sz += v->z;
            ++n;
        }
    }
    // Missing corners are left out of the mean; with none at all, x and z stay untouched.
    if (n == 0) return false;
    *x = sx / n;
    *z = sz / n;
    return true;
}
