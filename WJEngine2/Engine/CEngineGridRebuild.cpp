// A patch's main grid re-sampled at a new resolution, and the alignment that
// lays its border sides back onto the neighbouring grids: the patch's child
// patch still holds the grid as it was, whose sides met the neighbours, and
// tells which side of the new grid belongs on which side of a neighbour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/World/CWorld.h"

namespace {

// Patches of this kind (closed spline surfaces, fragmentation patches) keep
// their borders as built.
constexpr std::int32_t kFixedBorderKind = 3;

// The test has no tolerance: only a squared distance of exactly zero counts, and a null on either
// side is simply no match.
bool Coincide(const CSpaceVertex* a, const CSpaceVertex* b) {
    return a != nullptr && b != nullptr && SquaredDistance(*a, *b) == 0.0f;
}

// Reverses `run` when, walking `side` in order, the first two entries of
// `run` that coincide with side vertices come in falling order.
void OrientAlong(CSpaceVertex* const* side, int sideCount, CSpaceVertex** run, int runCount) {
    int first = -1;
    int second = -1;
    // The search ends once two different entries of the run are found. If side[0] matches run[4]
    // and side[1] matches run[3], first is 4 and second is 3, so the order falls and the run is
    // turned round.
    for (int k = 0; k < sideCount && second < 0; ++k) {
        for (int t = 0; t < runCount; ++t) {
            if (!Coincide(side[k], run[t])) continue;
            if (first < 0) {
                first = t;
            } else if (t != first) {
                second = t;
            }
            // Each side vertex counts for its first coincident entry only. When that is the entry
            // already held in first, second stays unset and the next side vertex is tried.
            break;
        }
    }
    // With fewer than two distinct matches the direction is unknown and the run keeps its order.
    // Only the pointer array is reversed; the vertices themselves stay where they are.
    if (first >= 0 && second >= 0 && second < first) std::reverse(run, run + runCount);
}

// The point at a length fraction of the polyline, t clamped to 0..1; the
// single point of a one-point polyline.
void PointAlong(CSpaceVertex* const* points, int count, float t, CSpaceVertex* out) {
    // An empty list or a null first point leaves *out as it was, so callers preset it or rule the
    // case out beforehand.
    if (count <= 0 || points[0] == nullptr) return;
    if (count == 1) {
        *out = *points[0];
        return;
    }
    GetPolylinePointAt(points, count, std::clamp(t, 0.0f, 1.0f), out);
}

}  // namespace

// Sides 0 and 2 are the first and last row, read by rising column; sides 1 and 3 are the last and
// first column, read by rising row. Opposite sides therefore run the same way, and a corner
// belongs to two sides. The out array needs room for kBorderListSize entries, and callers move
// vertices by writing through the pointers it receives.
int CEngine::CollectGridSide(const CPolygonsGrid* grid, int side, CSpaceVertex** out) {
    if (grid == nullptr || out == nullptr || grid->m_kind != CPolygonsGrid::kOrdered) return 0;
    const int rows = grid->GetLayoutRowNum();
    const int columns = grid->GetLayoutColumnNum();
    if (rows <= 0 || columns <= 0) return 0;
    int count = 0;
    auto take = [&](int r, int c) {
        CSpaceVertex* vertex = grid->GetVertexAt(r, c);
        // Null vertices are skipped and anything past kBorderListSize is dropped, so the result
        // holds no nulls, but an index in it need not equal the row or column.
        if (vertex != nullptr && count < kBorderListSize) out[count++] = vertex;
    };
    switch (side) {
        case 0:
            for (int c = 0; c < columns; ++c) take(0, c);
            break;
        case 1:
            for (int r = 0; r < rows; ++r) take(r, columns - 1);
            break;
        case 2:
            for (int c = 0; c < columns; ++c) take(rows - 1, c);
            break;
        case 3:
            for (int r = 0; r < rows; ++r) take(r, 0);
            break;
        default:
            break;
    }
    return count;
}

// The steps depend on their order: name and paint are read from the old grid, the new grid is
// built and dressed, the world's id counters catch up, and only then are the borders aligned.
void CEngine::RebuildPatchGrid(CPatch* patch, int firstCount, int secondCount) {
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr) return;
    const char* oldName = patch->GetPolygonsGrid()->GetName();
    // The name is copied into a string because the grid that supplied the pointer is about to be
    // replaced.
    const std::string name = oldName != nullptr ? oldName : "";
    CTexture* paint = world != nullptr ? world->FindTexturePaint(name.c_str()) : nullptr;
    if (world != nullptr) world->ClearClipFlags();

    // The new grid and its polygons are numbered on from the world's last ids, each 64-bit id
    // handed over as a low and a high half. Without a world both start from 0.
    const std::uint64_t lastGrid = world != nullptr ? world->GetLastPolygonsGridID() : 0;
    const std::uint64_t lastPolygon = world != nullptr ? world->GetLastPolygonID() : 0;
    patch->CreateNewPolygonsGrid(firstCount, secondCount, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                 IdHigh(lastPolygon));
    // The grid is fetched again, since the pointer from before the rebuild may no longer be the
    // patch's grid.
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid != nullptr) {
        if (world != nullptr) grid->SetTextureToAllPolygons(0, world->GetTextureByName("grass.tga"));
        if (paint != nullptr) grid->SetTextureToAllPolygonsEx(3, paint, CPolygon::kImposePaint);
        grid->SetName(name.c_str());
    }
    if (world != nullptr) {
        // The counters are raised but never lowered: with a last id of 500 and a highest patch id
        // of 620 the counter becomes 620, while a highest id of 480 leaves it at 500.
        if (patch->GetMaxPolygonId() >= world->lastPolygonID) world->lastPolygonID = patch->GetMaxPolygonId();
        if (patch->GetPolygonsGridId() >= world->lastPolygonsGridID)
            world->lastPolygonsGridID = patch->GetPolygonsGridId();
    }
    if (grid != nullptr) {
        grid->m_clipMark = 1;
        for (int i = 0; i < patch->GetAdjacentPatchNum(); ++i) {
            if (CPatch* adjacent = patch->GetAdjacentPatch(i)) adjacent->m_clipMark = 1;
        }
    }
    // The child patch is the only record of where the old sides lay, so it is deleted after the
    // alignment has read it. With autoAlignment off it is kept.
    if (autoAlignment != 0) {
        AlignPatchBorders(patch);
        patch->DeleteChildPatch();
    }
    MarkAdjacentVertices();
}

// Contacts are measured on the child's old grid, but the vertices of the new grid are moved; side
// i of one stands for side i of the other. Each neighbour is first tried side against side, then,
// if no pair fits, side against polygons.
void CEngine::AlignPatchBorders(CPatch* patch) {
    if (patch == nullptr || patch->GetPolygonsGrid() == nullptr || patch->m_child == nullptr) return;
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    CPolygonsGrid* child = patch->m_child->GetPolygonsGrid();
    if (child == nullptr) return;
    bool moved = false;
    for (int n = 0; n < patch->GetAdjacentPatchNum(); ++n) {
        CPatch* neighbour = patch->GetAdjacentPatch(n);
        if (neighbour == nullptr || neighbour->GetPolygonsGrid() == nullptr) continue;
        if (patch->m_originKind == kFixedBorderKind || neighbour->m_originKind == kFixedBorderKind) continue;
        CPolygonsGrid* other = neighbour->GetPolygonsGrid();
        bool matched = false;
        // All sixteen side pairs are tried without stopping at the first match, because one
        // neighbour can meet the patch along more than one side.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                int childOnOther = 0;
                int otherOnChild = 0;
                // Besides the two counts this call fills the border lists that AlignGridSideToSide
                // checks, so no other match may run between the two calls.
                MatchGridBorders(child, other, i, j, &childOnOther, &otherOnChild);
                // Two hits are needed in both directions. A corner lying on just one edge of the
                // other side scores 1 and moves nothing.
                if (childOnOther > 1 && otherOnChild > 1) {
                    AlignGridSideToSide(grid, other, i, j);
                    matched = true;
                    moved = true;
                }
            }
        }
        if (matched) continue;
        // The fallback serves neighbours that touch the old side with polygon vertices not lying
        // along one of their own four sides, for instance inside their grid.
        for (int i = 0; i < 4; ++i) {
            std::vector<CSpaceVertex*> vertices;
            std::vector<CPolygon*> polygons;
            CollectSideContacts(child, other, i, &vertices, &polygons);
            if (vertices.size() > 1 && polygons.size() > 1) {
                ConformGridSideToPolygons(grid, i, vertices.data(), static_cast<int>(vertices.size()),
                                          polygons.data(), static_cast<int>(polygons.size()));
                moved = true;
            }
        }
    }
    // Normals and bounds follow the moved border.
    if (moved) grid->CalcGeometry();
}

// Duplicates are recognised by address, not by position, so two separate vertices at the same
// place both enter the list. A full list silently ignores further vertices.
void CEngine::AddToBorderList(int list, CSpaceVertex* vertex) {
    if (vertex == nullptr || list < 0 || list >= 4) return;
    std::int32_t& count = borderListCounts[list];
    CSpaceVertex** entries = borderLists[list];
    for (int i = 0; i < count; ++i)
        if (entries[i] == vertex) return;
    if (count >= kBorderListSize) return;
    entries[count++] = vertex;
}

// Lists 0 and 1 receive the vertices of side A that lie near B and the ends of the B edges they
// touch; lists 2 and 3 hold the same with the roles swapped. The counts are reset first, so the
// lists describe the latest pair only.
void CEngine::MatchGridBorders(CPolygonsGrid* a, CPolygonsGrid* b, int sideA, int sideB, int* countAOnB,
                               int* countBOnA) {
    for (std::int32_t& count : borderListCounts) count = 0;
    int onB = 0;
    int onA = 0;
    CSpaceVertex* sideOfA[kBorderListSize];
    CSpaceVertex* sideOfB[kBorderListSize];
    const int m = CollectGridSide(a, sideA, sideOfA);
    const int n = CollectGridSide(b, sideB, sideOfB);
    for (int k = 0; k < m; ++k) {
        for (int e = 0; e + 1 < n; ++e) {
            if (!IsPointNearSegment(sideOfA[k], sideOfB[e], sideOfB[e + 1])) continue;
            AddToBorderList(0, sideOfA[k]);
            AddToBorderList(1, sideOfB[e]);
            AddToBorderList(1, sideOfB[e + 1]);
            // This counts hits, not vertices. A vertex of A at the joint of two B edges adds 2
            // here, yet only one entry to list 0 and three to list 1.
            ++onB;
        }
    }
    for (int k = 0; k < n; ++k) {
        for (int e = 0; e + 1 < m; ++e) {
            if (!IsPointNearSegment(sideOfB[k], sideOfA[e], sideOfA[e + 1])) continue;
            AddToBorderList(2, sideOfB[k]);
            AddToBorderList(3, sideOfA[e]);
            AddToBorderList(3, sideOfA[e + 1]);
            ++onA;
        }
    }
    if (countAOnB != nullptr) *countAOnB = onB;
    if (countBOnA != nullptr) *countBOnA = onA;
}

void CEngine::AlignGridSideToSide(CPolygonsGrid* grid, CPolygonsGrid* other, int side, int otherSide) {
    // This is stricter than the hit counts: a single vertex touching two edges scores two hits but
    // leaves one entry in its list, and then nothing is moved.
    for (std::int32_t count : borderListCounts)
        if (count <= 1) return;
    CSpaceVertex* s[kBorderListSize];
    CSpaceVertex* t[kBorderListSize];
    const int m = CollectGridSide(grid, side, s);
    const int n = CollectGridSide(other, otherSide, t);
    if (m == 0 || n == 0) return;
    OrientAlong(s, m, t, n);

    // A side whose points all coincide has no usable fractions, as they would divide by zero; it
    // skips the spreading and goes straight to the snapping.
    const float length = GetPolylineLengthPtrs(s, m);
    if (length > 0.0f) {
        // The fractions are measured on the side as it was.
        std::vector<float> fractions(static_cast<std::size_t>(m), 1.0f);
        float walked = 0.0f;
        // For edges of length 1 and 3 the fractions are 0 and 0.25, and the last keeps its preset
        // 1.0, so rounding in the sum cannot pull the end short.
        for (int k = 0; k + 1 < m; ++k) {
            fractions[static_cast<std::size_t>(k)] = walked / length;
            walked += std::sqrt(SquaredDistance(*s[k], *s[k + 1]));
        }
        for (int k = 0; k < m; ++k) PointAlong(t, n, fractions[static_cast<std::size_t>(k)], s[k]);
    }
    SnapPointLists(s, t, m, n);
}

// The longer list is moved onto the shorter one, and p moves on a tie. With 5 points in p and 3 in
// q, up to three points of p take q's positions and those between them are spaced evenly. When q
// is longer, it is q's vertices that move.
void CEngine::SnapPointLists(CSpaceVertex** p, CSpaceVertex** q, int countP, int countQ) {
    if (p == nullptr || q == nullptr || countP <= 1 || countQ <= 1 || p[0] == nullptr || q[0] == nullptr) return;
    CSpaceVertex** target = countP >= countQ ? p : q;
    CSpaceVertex** source = countP >= countQ ? q : p;
    const int targets = countP >= countQ ? countP : countQ;
    const int sources = countP >= countQ ? countQ : countP;
    std::vector<std::uint8_t> fixed(static_cast<std::size_t>(targets), 0);
    for (int s = 0; s < sources; ++s) {
        if (source[s] == nullptr) continue;
        int nearest = -1;
        float best = 0.0f;
        for (int t = 0; t < targets; ++t) {
            if (target[t] == nullptr) continue;
            const float d = SquaredDistance(*source[s], *target[t]);
            // Because of the <= the later of two equally near targets is chosen.
            if (nearest < 0 || d <= best) {
                nearest = t;
                best = d;
            }
        }
        // A target already placed is not moved again, so the earlier source point keeps it.
        if (nearest < 0 || fixed[static_cast<std::size_t>(nearest)] != 0) continue;
        *target[nearest] = *source[s];
        fixed[static_cast<std::size_t>(nearest)] = 1;
    }
    int before = -1;
    for (int t = 0; t < targets; ++t) {
        if (fixed[static_cast<std::size_t>(t)] != 0) {
            before = t;
            continue;
        }
        // Points ahead of the first placed one have nothing to interpolate from and stay put.
        if (before < 0 || target[t] == nullptr) continue;
        int after = t + 1;
        while (after < targets && fixed[static_cast<std::size_t>(after)] == 0) ++after;
        if (after >= targets) break;
        // The spacing goes by index, not by length: with placed points at 0 and 4, point 1 gets
        // 0.25 of the way.
        const float f = static_cast<float>(t - before) / static_cast<float>(after - before);
        *target[t] = *target[before] + (*target[after] - *target[before]) * f;
    }
    // The end of the longer list must meet the end of the shorter one even when no source point
    // chose it.
    if (fixed[static_cast<std::size_t>(targets - 1)] == 0 && target[targets - 1] != nullptr &&
        source[sources - 1] != nullptr)
        *target[targets - 1] = *source[sources - 1];
}

// The vertices come out in side order and the polygons in order of first contact, each listed
// once. Both outputs are emptied first, so an early return leaves no old contacts behind.
void CEngine::CollectSideContacts(CPolygonsGrid* grid, CPolygonsGrid* other, int side,
                                  std::vector<CSpaceVertex*>* vertices, std::vector<CPolygon*>* polygons) {
    if (vertices == nullptr || polygons == nullptr) return;
    vertices->clear();
    polygons->clear();
    if (other == nullptr) return;
    CSpaceVertex* sideVertices[kBorderListSize];
    const int m = CollectGridSide(grid, side, sideVertices);
    for (int k = 0; k < m; ++k) {
        for (int i = 0; i < other->GetPolygonNum(); ++i) {
            CPolygon* polygon = other->GetPolygon(i);
            // Contact means a polygon vertex within the snap distance; lying on an edge or face is
            // not enough. Each call also overwrites snapResult.
            if (polygon == nullptr || !FindPolygonVertexNear(sideVertices[k], polygon)) continue;
            if (std::find(polygons->begin(), polygons->end(), polygon) == polygons->end()) polygons->push_back(polygon);
            if (std::find(vertices->begin(), vertices->end(), sideVertices[k]) == vertices->end())
                vertices->push_back(sideVertices[k]);
        }
    }
}

void CEngine::ConformGridSideToPolygons(CPolygonsGrid* grid, int side, CSpaceVertex* const* vertices,
                                        int vertexCount, CPolygon* const* polygons, int polygonCount) {
    if (grid == nullptr || vertices == nullptr || polygons == nullptr || vertexCount <= 0 || polygonCount <= 0 ||
        vertices[0] == nullptr || polygons[0] == nullptr)
        return;
    CSpaceVertex* s[kBorderListSize];
    const int m = CollectGridSide(grid, side, s);
    std::vector<CSpaceVertex*> run(vertices, vertices + vertexCount);
    OrientAlong(s, m, run.data(), vertexCount);
    for (int k = 0; k < m; ++k) {
        const CSpaceVertex old = *s[k];
        CSpaceVertex target = old;
        // Unlike AlignGridSideToSide, this spreads vertices by index: with five of them, the
        // second goes to 0.25 of the run whatever the edge lengths.
        const float fraction = m > 1 ? static_cast<float>(k) / static_cast<float>(m - 1) : 0.0f;
        PointAlong(run.data(), vertexCount, fraction, &target);
        // The probe starts at the old position and runs five times the distance to the target, so
        // a surface lying beyond the target is still found. A move of 2 units is probed over 10.
        const CSpaceVertex probe[2] = {old, target + (target - old) * 5.0f};
        *s[k] = target;
        for (int p = 0; p < polygonCount; ++p) {
            const CPolygon* polygon = polygons[p];
            if (polygon == nullptr) continue;
            for (int tri = 0; tri < polygon->GetTriangleNum(); ++tri) {
                CSpaceVertex triangle[3];
                polygon->GetTriangle(tri, triangle);
                CSpaceVertex hit;
                // A hit replaces the target position, and the last hit wins when several triangles
                // are crossed. Without a hit the vertex stays at its place on the run.
                if (IntersectSegmentTriangle(probe, triangle, &hit) != 0) *s[k] = hit;
            }
        }
    }
}
