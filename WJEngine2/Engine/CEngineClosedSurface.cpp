// Closed spline surfaces: a ring of world lines becomes wall patches swept
// from each line towards the ring's centre, and a four-sided ring gets a cap
// whose borders are the walls' far rims (or the lines themselves) and whose
// middle rises by the extrusion. The border fillers are shared with the
// fragmentation patch.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Limits the list of new patches, not the building. A patch past the limit is still built and
// finished, but is not in the list that gets knot counts and neighbours.
constexpr int kMaxNewPatches = 256;
constexpr int kMaxRim = 256;
// Surface counts are bytes.
constexpr int kMaxSurfaceCount = 255;
// A new patch starts with the building kind and is changed to the closed-surface kind when it is
// finished, so one whose grid could not be created keeps the first value.
constexpr std::int32_t kKindBuilding = 2;
constexpr std::int32_t kKindClosedSurface = 3;

// Rises from 0 at the first index to 1 in the middle and falls again. For n = 5 the half is 2 and
// the values are 0, 0.5, 1, 0.5, 0. Counts below 2 return early because their half would be 0 and
// the division would fail.
float Tent(int i, int n) {
    if (n < 2) return 1.0f;
    float value = static_cast<float>(i) / static_cast<float>(n / 2);
    if (value > 1.0f) value = 2.0f - value;
    return value;
}

float ShapedWeight(float w, int extrusionKind) {
    if (extrusionKind == 1) return Pow(w, 0.5f);
    if (extrusionKind == 2) return Pow(w, 0.33333f);
    return w;
}

// The shared resampler: n slots take the m source points, evenly by length
// when the counts differ; with fewer source points than slots each source
// point also pins its nearest slot exactly and the slots between pinned
// ones are spaced evenly.
template <class SourceAt, class PointAt>
void Resample(CSpaceVertex** slots, int n, int m, SourceAt sourceAt, PointAt pointAt) {
    // Too few slots or points leave the slots as they are. The null check below also runs before
    // the first write, so a border is never left half changed by it.
    if (n < 2 || m < 2) return;
    for (int i = 0; i < n; ++i)
        if (slots[i] == nullptr) return;
    if (m == n) {
        for (int i = 0; i < n; ++i) *slots[i] = sourceAt(i);
        return;
    }
    // Five slots sit at 0, 0.25, 0.5, 0.75 and 1 of the source's length. The cap keeps rounding
    // from stepping past the end.
    for (int i = 0; i < n; ++i) pointAt(std::min(1.0f, static_cast<float>(i) / static_cast<float>(n - 1)), slots[i]);
    // With more source points than slots the even spacing is final, since there is no room to pin
    // each point.
    if (m > n) return;
    std::vector<std::uint8_t> anchor(static_cast<std::size_t>(n), 0);
    // Nearest is judged against the slots as they stand now, including those already moved onto a
    // source point, so the order of the source points matters.
    for (int s = 0; s < m; ++s) {
        const CSpaceVertex& point = sourceAt(s);
        int nearest = 0;
        float best = SquaredDistance(point, *slots[0]);
        for (int i = 1; i < n; ++i) {
            const float d = SquaredDistance(point, *slots[i]);
            // On equal distances the later slot wins, because the comparison accepts a tie.
            if (d <= best) {
                best = d;
                nearest = i;
            }
        }
        // A slot takes one source point. A second point with the same nearest slot is dropped and
        // does not replace the first.
        if (anchor[static_cast<std::size_t>(nearest)] != 0) continue;
        *slots[nearest] = point;
        anchor[static_cast<std::size_t>(nearest)] = 1;
    }
    // Slots filled in here are not flagged as pinned, so the search on either side finds true
    // source points and not values interpolated a moment ago.
    for (int s = 0; s < n; ++s) {
        if (anchor[static_cast<std::size_t>(s)] != 0) continue;
        int before = s - 1;
        while (before >= 0 && anchor[static_cast<std::size_t>(before)] == 0) --before;
        int after = s + 1;
        while (after < n && anchor[static_cast<std::size_t>(after)] == 0) ++after;
        // Nothing is pinned after this slot. The last slot then takes the last source point, so
        // the border still ends where the line ends; the others keep their place by length.
        if (after >= n) {
            if (s == n - 1) *slots[s] = sourceAt(m - 1);
            continue;
        }
        if (before < 0) continue;
        // With slots 0 and 4 pinned, slots 1, 2 and 3 land at 0.25, 0.5 and 0.75 of the straight
        // line between them.
        const float f = static_cast<float>(s - before) / static_cast<float>(after - before);
        *slots[s] = *slots[before] + (*slots[after] - *slots[before]) * f;
    }
}

// The four border slot lists of a surface: top (u, 0), left (0, v), bottom
// (u, V - 1), right (U - 1, v).
struct SBorders {
    // The entries point into the surface, so writing to a border changes the surface directly, and
    // the lists must not outlive its control points. Each corner is in two lists, and the border
    // written last decides it.
    std::vector<CSpaceVertex*> top, left, bottom, right;
    explicit SBorders(CSplineSurface* surface) {
        const int U = surface->nu;
        const int V = surface->nv;
        for (int u = 0; u < U; ++u) {
            top.push_back(surface->GetControlPoint(u, 0));
            bottom.push_back(surface->GetControlPoint(u, V - 1));
        }
        for (int v = 0; v < V; ++v) {
            left.push_back(surface->GetControlPoint(0, v));
            right.push_back(surface->GetControlPoint(U - 1, v));
        }
    }
};

// Fills the interior between two opposite borders and raises it by the
// tent-weighted peak offset.
void FillInterior(CSplineSurface* surface, const CVector3* peak, int extrusionKind, bool acrossRows) {
    // The borders must be final before this runs, as the interior is blended from them. A surface
    // with fewer than 3 points in either direction has no interior and is left unchanged.
    const int U = surface->nu;
    const int V = surface->nv;
    for (int u = 1; u + 1 < U; ++u) {
        for (int v = 1; v + 1 < V; ++v) {
            CSpaceVertex* point = surface->GetControlPoint(u, v);
            if (point == nullptr) continue;
            // Only one pair of borders shapes the interior: top and bottom when true, left and
            // right otherwise. The other pair bounds the surface without affecting the blend.
            if (acrossRows) {
                const CSpaceVertex* a = surface->GetControlPoint(u, 0);
                const CSpaceVertex* b = surface->GetControlPoint(u, V - 1);
                if (a == nullptr || b == nullptr) continue;
                *point = *a + (*b - *a) * (static_cast<float>(v) / static_cast<float>(V - 1));
            } else {
                const CSpaceVertex* a = surface->GetControlPoint(0, v);
                const CSpaceVertex* b = surface->GetControlPoint(U - 1, v);
                if (a == nullptr || b == nullptr) continue;
                *point = *a + (*b - *a) * (static_cast<float>(u) / static_cast<float>(U - 1));
            }
            // On a 5 by 5 surface the middle point weighs 1 and point (1, 1) weighs 0.5 * 0.5 =
            // 0.25. A peak of (0, 8, 0) lifts them by 8 and 2, or by 8 and 4 with extrusion kind
            // 1.
            const float w = ShapedWeight(Tent(u, U) * Tent(v, V), extrusionKind);
            // Without a peak the interior stays the plain blend between its borders.
            if (peak != nullptr) {
                point->x += peak->x * w;
                point->y += peak->y * w;
                point->z += peak->z * w;
            }
        }
    }
}

}  // namespace

// Takes an array of m point pointers and checks each one first, because the resampler dereferences
// them without a test. A bad source leaves the border unchanged.
void CEngine::ResampleBorder(CSpaceVertex** slots, CSpaceVertex* const* source, int n, int m) {
    if (slots == nullptr || source == nullptr || m < 2) return;
    for (int i = 0; i < m; ++i)
        if (source[i] == nullptr) return;
    Resample(
        slots, n, m, [source](int i) -> const CSpaceVertex& { return *source[i]; },
        [source, m](float t, CSpaceVertex* out) { GetPolylinePointAt(source, m, t, out); });
}

// The same for points stored one after another, where there are no pointers to check; too small an
// m is caught by the shared resampler.
void CEngine::ResampleBorderFromPoints(CSpaceVertex** slots, const CSpaceVertex* source, int n, int m) {
    if (slots == nullptr || source == nullptr) return;
    Resample(
        slots, n, m, [source](int i) -> const CSpaceVertex& { return source[i]; },
        [source, m](float t, CSpaceVertex* out) { GetPolylinePointAtArray(source, m, t, out); });
}

// The four lines become top, left, bottom and right, in that order. All run away from corner (0,
// 0) or from the corner next to it, so top and bottom go the same way along u, and left and right
// the same way along v. Returns 0, with the surface untouched, when an argument is null or the
// surface has no points.
int CEngine::BuildPeakSurface(CSplineSurface* surface, CSpaceVertex* const* a, CSpaceVertex* const* b,
                              CSpaceVertex* const* c, CSpaceVertex* const* d, int nA, int nB, int nC, int nD,
                              const CVector3* peak, int extrusionKind) {
    if (surface == nullptr || a == nullptr || b == nullptr || c == nullptr || d == nullptr || peak == nullptr ||
        surface->GetPointNum() == 0)
        return 0;
    // Written in this order, left decides corner (0, 0), bottom decides (0, V - 1), and right
    // decides both corners at U - 1. Lines that meet at their ends give the same corners in any
    // order.
    SBorders borders(surface);
    ResampleBorder(borders.top.data(), a, surface->nu, nA);
    ResampleBorder(borders.left.data(), b, surface->nv, nB);
    ResampleBorder(borders.bottom.data(), c, surface->nu, nC);
    ResampleBorder(borders.right.data(), d, surface->nv, nD);
    FillInterior(surface, peak, extrusionKind, true);
    return 1;
}

// Unlike BuildPeakSurface, it accepts a null peak for a flat fill and picks the direction of the
// blend from the border lengths.
int CEngine::BuildPeakSurfaceFromPoints(CSplineSurface* surface, const CSpaceVertex* a, const CSpaceVertex* b,
                                        const CSpaceVertex* c, const CSpaceVertex* d, int nA, int nB, int nC, int nD,
                                        const CVector3* peak, int extrusionKind) {
    if (surface == nullptr || a == nullptr || b == nullptr || c == nullptr || d == nullptr ||
        surface->GetPointNum() == 0)
        return 0;
    SBorders borders(surface);
    ResampleBorderFromPoints(borders.top.data(), a, surface->nu, nA);
    ResampleBorderFromPoints(borders.left.data(), b, surface->nv, nB);
    ResampleBorderFromPoints(borders.bottom.data(), c, surface->nu, nC);
    ResampleBorderFromPoints(borders.right.data(), d, surface->nv, nD);
    // Measured on the surface's own slots after resampling, so the lengths are those of the
    // borders actually built.
    const float top = GetPolylineLengthPtrs(borders.top.data(), surface->nu);
    const float bottom = GetPolylineLengthPtrs(borders.bottom.data(), surface->nu);
    const float left = GetPolylineLengthPtrs(borders.left.data(), surface->nv);
    const float right = GetPolylineLengthPtrs(borders.right.data(), surface->nv);
    // One long side is enough: top 10, bottom 4 and sides of 6 blend from top to bottom. When all
    // four are equal neither test holds, and the blend runs from left to right.
    const bool rowsLonger = (top > left && top > right) || (bottom > left && bottom > right);
    FillInterior(surface, peak, extrusionKind, rowsLonger);
    return 1;
}

// Works in stages: check the input, find the ring's centre and normal, sweep a wall from each
// line, build the cap on the rims, then link neighbours. The cap needs the walls' last columns,
// and linking needs the complete list of new patches. Type 1 sweeps along lockDirection; type 2
// treats the last line as the profile to sweep along.
void CEngine::CreateClosedSplineSurface(CLine** lines, int count, int type, int createPeak, int createSides,
                                        float depth, int constrictionKind, float constriction, int depthCount,
                                        int temporary, float extrusion, int extrusionKind) {
    if (lines == nullptr || lines[0] == nullptr || count <= 0 || (createPeak == 0 && createSides == 0)) return;
    if (world == nullptr) return;
    const bool lofting = type == 2 && count > 1;
    CLine* profile = lofting ? lines[count - 1] : nullptr;
    // A type 2 call with a single line leaves no rows, so no wall is built and the empty object is
    // removed at the end.
    const int rows = type == 2 ? count - 1 : count;
    // The cap needs exactly four sides: four lines, or four and a profile for type 2.
    const bool buildPeak = createPeak != 0 && ((count == 4 && (type == 0 || type == 1)) || (count == 5 && type == 2));

    // Refused before anything is built: a missing profile or line, counts
    // the byte-sized surface counts cannot hold, or no rows to sweep.
    bool refused = lofting && (profile == nullptr || profile->GetPointNum() < 2);
    for (int i = 0; i < count && !refused; ++i) refused = lines[i] == nullptr;
    if (!refused && createSides != 0) {
        // A wall has depthCount + 1 columns, so 254 is the largest depth that fits a count of 255.
        refused = depthCount < 1 || depthCount > kMaxSurfaceCount - 1;
        for (int i = 0; i < rows && !refused; ++i) refused = lines[i]->GetPointNum() > kMaxSurfaceCount;
    }
    // Without walls the lines themselves become the cap's borders, so their point counts must fit
    // as well.
    if (!refused && createSides == 0 && buildPeak && rows == 4) {
        for (int i = 0; i < 4 && !refused; ++i) refused = lines[i]->GetPointNum() > kMaxSurfaceCount;
    }
    if (refused) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateClosedSplineSurface() = NULL ");
        return;
    }

    CSpaceVertex centre;
    CVector3 normal;
    {
        // A scratch line that collects each distinct point once. Four two-point lines around a
        // square hold 8 points but only 4 distinct ones, so shared corners do not count twice in
        // the average. It is deleted on success and on failure alike.
        CLine* gathered = new CLine;
        if (gathered == nullptr) {
            WJ_LOG_FAILURE("Error: CEngine :: CreateClosedSplineSurface() = NULL ");
            return;
        }
        bool complete = true;
        // The profile is left out, since it would pull the centre and the plane away from the
        // ring.
        const int outline = lofting ? count - 1 : count;
        for (int i = 0; i < outline && complete; ++i) {
            for (int j = 0; j < lines[i]->GetPointNum() && complete; ++j) {
                const CSpaceVertex* point = lines[i]->GetPoint(j);
                if (point == nullptr || gathered->ContainsPoint(point)) continue;
                complete = gathered->AddNewPointFromPtr(point) != nullptr;
            }
        }
        if (complete) {
            gathered->GetAveragePoint(&centre);
            gathered->CalcPlaneNormal(&normal);
        }
        delete gathered;
        if (!complete) {
            WJ_LOG_FAILURE("Error: CEngine :: CreateClosedSplineSurface() = NULL ");
            return;
        }
    }
    CWJObject* object = world->CreateNewWJObject();
    if (object == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreateClosedSplineSurface() = NULL ");
        return;
    }

    CVector3 direction = type == 1 ? lockDirection : normal;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A direction too short to normalise is kept as it is, which makes the sweep and the peak
    // close to nothing instead of dividing by zero.
    if (length >= 1e-8f) direction = CVector3(direction.x / length, direction.y / length, direction.z / length);
    const CVector3 peak(direction.x * extrusion, direction.y * extrusion, direction.z * extrusion);

    std::vector<CPatch*> created;
    // One list for each side of the cap. The pointers belong to the wall surfaces, or to the input
    // lines when no walls are built.
    std::vector<CSpaceVertex*> rims[4];
    auto addRim = [&rims](int list, CSpaceVertex* point) {
        if (point != nullptr && static_cast<int>(rims[list].size()) < kMaxRim) rims[list].push_back(point);
    };
    // A failed step ends the build: what was made stays, an object left
    // without patches goes.
    auto fail = [this, object]() {
        WJ_LOG_FAILURE("Error: CEngine :: CreateClosedSplineSurface() = NULL ");
        if (object->GetPatchList() == nullptr) world->DeleteWJObject(object);
    };

    if (createSides != 0) {
        for (int i = 0; i < rows; ++i) {
            CLine* line = lines[i];
            CSplineSurface* surface = StartClosedSurfacePatch(object, temporary, line->GetPointNum(), depthCount + 1);
            if (surface == nullptr) {
                fail();
                return;
            }
            // The starter returns the surface only, so the patch is fetched as the last in the
            // object's list, before another one is added.
            CPatch* patch = object->GetPatchList()->FindLastPatch();
            if (static_cast<int>(created.size()) < kMaxNewPatches) created.push_back(patch);
            // The profile is used relative to its first point, so its shape counts and its place
            // in the world does not.
            CSpaceVertex profileStart;
            if (lofting) profile->CopyPoint(0, &profileStart);
            for (int j = 0; j < line->GetPointNum(); ++j) {
                CSpaceVertex p;
                line->CopyPoint(j, &p);
                for (int k = 0; k <= depthCount; ++k) {
                    const float t = static_cast<float>(k) / static_cast<float>(depthCount);
                    CSpaceVertex offset;
                    if (lofting) {
                        CSpaceVertex along;
                        profile->GetPointAtParam(t, &along);
                        offset = along - profileStart;
                    } else {
                        offset.Set(direction.x * t * depth, direction.y * t * depth, direction.z * t * depth);
                    }
                    // How fast the wall leans in. Halfway down, at t = 0.5, the factor is 0.5 by
                    // default, 0.25 for kind 1 and 0.125 for kind 2; all reach 1 at the far rim.
                    const float f = constrictionKind == 1 ? t * t : constrictionKind == 2 ? t * t * t : t;
                    // The pull acts on the line's point before the offset is added. With
                    // constriction 0 the far rim is the line moved by the offset; with 1 each rim
                    // point lands on the centre plus the offset, so the wall closes to a single
                    // point.
                    const CSpaceVertex point = p + offset + (centre - p) * (f * constriction);
                    surface->SetControlPoint(j, k, &point);
                    // The last column is the wall's far rim. Keeping pointers to it, in line
                    // order, lets the cap start from the very points where the walls end.
                    if (k == depthCount && i <= 3) addRim(i, surface->GetControlPoint(j, k));
                }
            }
            FinishClosedSurfacePatch(patch, temporary);
        }
    } else if (rows == 4) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < lines[i]->GetPointNum(); ++j) addRim(i, lines[i]->GetPoint(j));
    }

    if (buildPeak) {
        const int nA = static_cast<int>(rims[0].size());
        const int nB = static_cast<int>(rims[1].size());
        const int nC = static_cast<int>(rims[2].size());
        const int nD = static_cast<int>(rims[3].size());
        // Opposite borders may have different counts. The larger one sets the size, so rims of 4
        // and 7 points give 7, and the shorter rim is resampled to fit.
        const int U = std::max(nA, nC);
        const int V = std::max(nB, nD);
        if (U >= 2 && V >= 2 && U <= kMaxSurfaceCount && V <= kMaxSurfaceCount) {
            CSplineSurface* surface = StartClosedSurfacePatch(object, temporary, U, V);
            if (surface == nullptr) {
                fail();
                return;
            }
            CPatch* patch = object->GetPatchList()->FindLastPatch();
            if (static_cast<int>(created.size()) < kMaxNewPatches) created.push_back(patch);
            // The ring runs A to B, B to C, C to D, D to A, while the surface wants opposite
            // borders to run the same way. Reversing the first and last gives top B to A, left B
            // to C, bottom C to D and right A to D, so all four corners meet. Only the pointer
            // lists are turned, not the points.
            std::reverse(rims[0].begin(), rims[0].end());
            std::reverse(rims[3].begin(), rims[3].end());
            BuildPeakSurface(surface, rims[0].data(), rims[1].data(), rims[2].data(), rims[3].data(), nA, nB, nC, nD,
                             &peak, extrusionKind);
            FinishClosedSurfacePatch(patch, temporary);
        }
    }
    if (created.empty()) {
        world->DeleteWJObject(object);
        return;
    }

    // Comes after the cap, whose borders were read through pointers into the wall surfaces.
    for (CPatch* patch : created) SetNewKnotPointsNumToPatch(patch, 4, 4);
    // Both loops cover the whole list, so each pair is linked in both directions: three patches
    // make six calls. No adjacency test is made among the new patches.
    for (CPatch* a : created) {
        for (CPatch* b : created) {
            if (a != b) a->AddAdjacentPatch(b);
        }
    }
    // The world's patches that touch a new patch become its neighbours.
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* other = world->GetWJObject(o);
        // The new object is left out because its patches were linked to one another just above.
        if (other == nullptr || other == object || other->GetPatchList() == nullptr) continue;
        for (CPatch* patch = other->GetPatchList()->FindFirstPatch(); patch != nullptr; patch = patch->GetNextPatch()) {
            for (CPatch* fresh : created) {
                if (!ArePatchesAdjacent(patch, fresh)) continue;
                patch->AddAdjacentPatch(fresh);
                fresh->AddAdjacentPatch(patch);
            }
        }
    }
}

// Rows and columns are stored as bytes, so the caller must keep them at 255 or less. On failure
// the patch is removed again, which lets the caller's failure step find an object without patches
// and delete it.
CSplineSurface* CEngine::StartClosedSurfacePatch(CWJObject* object, int temporary, int rows, int columns) {
    CPatch* patch = object->AddNewPatch();
    if (patch == nullptr) return nullptr;
    patch->SetTemporary(temporary);
    patch->m_originKind = kKindBuilding;
    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface != nullptr) {
        surface->surfaceType = CSplineSurface::kBezier;
        surface->nu = static_cast<std::uint8_t>(rows);
        surface->nv = static_cast<std::uint8_t>(columns);
        if (surface->AllocateMemForControlPoints(rows * columns) != 0) return surface;
    }
    object->DeletePatch(patch);
    return nullptr;
}

// Expects the surface's control points to be filled in already. If the grid cannot be created, the
// failure is logged and the patch stays without a grid.
void CEngine::FinishClosedSurfacePatch(CPatch* patch, int temporary) {
    CSplineSurface* surface = patch->GetSplineSurface();
    // The world's last ids are read anew for each patch, so numbering carries on from the patch
    // finished before it. They are passed as low and high halves.
    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    // The grid has one cell fewer than points in each direction, columns first: a surface of 3
    // rows and 5 columns asks for 4 by 2.
    patch->CreateNewPolygonsGrid(surface->nv - 1, surface->nu - 1, IdLow(lastGrid), IdHigh(lastGrid),
                                 IdLow(lastPolygon), IdHigh(lastPolygon));
    if (patch->GetPolygonsGrid() == nullptr) {
        WJ_LOG_FAILURE("Error: CPatch :: CreateNewPolygonsGrid() = NULL ");
        return;
    }
    // Moves the world's counters up to the ids just used and never down; without this the next
    // patch would start from the same ids.
    if (patch->GetMaxPolygonId() >= world->lastPolygonID) world->lastPolygonID = patch->GetMaxPolygonId();
    if (patch->GetPolygonsGridId() >= world->lastPolygonsGridID) world->lastPolygonsGridID = patch->GetPolygonsGridId();
    patch->SetTemporary(temporary);
    patch->m_originKind = kKindClosedSurface;
}
