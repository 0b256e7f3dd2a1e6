// The plateau build: a closed contour around the clip-flagged terrain becomes
// a new object with a slope patch (a skirt from the contour to row 0 and
// bands up to the inset top outline T) and a top patch (the covered terrain
// raised and cut by T). The terrain under it is hidden and recorded in a
// CPlateau element so that the plateau can be merged or deleted later.
//
// The element's fields in the terms of the build: m_flag1 is the covered
// flag (a later plateau stands on this one's top), m_counter the level (0 on
// plain terrain, one more than the plateau below otherwise), m_sidePatchID
// the slope patch, m_patchID the top patch, m_plateauNum the number and
// m_rebuildMark the touched flag of the plateau command.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Editing/CSurfaceShaper.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Textures/CQuickToolTexturePart.h"
#include "WJEngine2/Textures/CTextureNameItem.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldScene.h"

namespace {

// Stamped on both patches made here and tested again in the cover step of CreatePlateau, where it
// tells that the covered ground is itself part of a plateau.
constexpr std::int32_t kPlateauPatchKind = 4;
// Compared with a squared distance, so two corners count as the same point when they are at most
// 0.001 apart.
constexpr float kPlateauEpsilon = 1e-6f;

bool Coincide(const CSpaceVertex& a, const CSpaceVertex& b) { return SquaredDistance(a, b) <= kPlateauEpsilon; }

// The counter only moves up: an id below the highest one already handed out leaves it as it is.
void RaiseTo(std::uint64_t* counter, std::uint64_t id) {
    if (id > *counter) *counter = id;
}

// Works on a copy of p, so whatever else the vertex carries besides x, y and z passes through
// unchanged.
CSpaceVertex Plus(const CSpaceVertex& p, const CVector3& v) {
    CSpaceVertex out = p;
    out.x += v.x;
    out.y += v.y;
    out.z += v.z;
    return out;
}

// A vector shorter than 1e-8 is left as it is, which keeps a zero sum (two opposite edges of equal
// length, for example) from being divided by its own length.
void Normalise(CVector3* v) {
    if (v->Length() >= 1e-8f) v->Normalize();
}

// The angle between two vectors in degrees from the clamped arc cosine; 0
// when either is zero.
float AngleDegrees(const CVector3& a, const CVector3& b) {
    const float la = a.Length();
    const float lb = b.Length();
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    float c = a.Dot(b) / (la * lb);
    // Rounding can push the quotient just past 1 or -1 for parallel vectors, and the arc cosine of
    // such a value is not a number.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return std::acos(c) * 57.29577951308232f;
}

// The part's current texture name on layer 0; nothing without a part or item.
void GiveTextureName(CPolygon* polygon, const CQuickToolTexturePart* part) {
    if (part == nullptr) return;
    const CTextureNameItem* item = part->GetCurrentItem();
    if (item == nullptr || item->GetName() == nullptr) return;
    char name[CPolygon::kRecordNameBuffer];
    std::strncpy(name, item->GetName(), sizeof(name) - 1);
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand; a longer name is cut.
    name[sizeof(name) - 1] = '\0';
    polygon->SetTextureName(0, name);
}

// One slope polygon: corners in the grid's index run at offset, one layer
// of texture coordinates (written only with a part), the part's texture.
void MakeSlopePolygon(CPolygonsGrid* grid, int index, int* offset, const int* corners, const float (*uv)[2], int n,
                      const CQuickToolTexturePart* part) {
    CPolygon* polygon = grid->GetPolygon(index);
    // When the polygon is absent or the run would pass the end of the index array, nothing is
    // written and offset stays where it was.
    if (polygon == nullptr || grid->m_indices == nullptr || *offset + n > grid->m_indexCount) return;
    for (int k = 0; k < n; ++k) grid->m_indices[*offset + k] = static_cast<std::uint16_t>(corners[k]);
    // The polygon holds pointers into the grid's own vertex and index arrays and owns neither, so
    // those arrays must stay in place as long as the polygon is used.
    polygon->m_gridPositions = grid->m_vertices;
    polygon->m_gridPositionCopy = grid->m_vertexCopy;
    polygon->m_vertexCount = static_cast<std::uint8_t>(n);
    polygon->m_vertexIndices = grid->m_indices + *offset;
    polygon->m_indexOffset = *offset;
    *offset += n;
    // The offset has already moved on, so a polygon that stays without texture data does not shift
    // the index runs of the ones after it.
    if (!polygon->AllocateMemForTextureVertex(1) || part == nullptr) return;
    GiveTextureName(polygon, part);
    for (int k = 0; k < n; ++k) {
        polygon->SetTextureVertexUV(uv[k][0], uv[k][1], 0, static_cast<std::uint8_t>(k));
    }
}

// Calls fn for each polygon with its own clip mark set, whatever the mark of its patch says. The
// visitor returns false throughout so that the walk is not cut short.
template <class Fn>
void ForEachClipPolygon(const CWorld& world, Fn&& fn) {
    world_scene::ForEachPatch(world, [&](CWJObject* object, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr) return false;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (polygon != nullptr && polygon->m_clipMark != 0) fn(object, patch, polygon);
        }
        return false;
    });
}

}  // namespace

// Writes each contour point followed by step - 1 evenly spaced points towards the next one, and
// advances counter by points + (points - 1) * (step - 1). With 5 points and step 2 that is 9
// vertices. The last contour point is written too, without any points after it, so the closing
// point keeps a vertex of its own. The caller provides the room.
void CEngine::MakePlateauBaseRing(CSpaceVertex* vertices, CLine* contour, int step, int* counter) {
    if (vertices == nullptr || contour == nullptr || counter == nullptr || step < 1) return;
    const int points = contour->GetPointNum();
    for (int i = 0; i < points; ++i) {
        CSpaceVertex p;
        contour->CopyPoint(i, &p);
        vertices[(*counter)++] = p;
        if (i >= points - 1) continue;
        CSpaceVertex q;
        contour->CopyPoint(i + 1, &q);
        for (int k = 1; k < step; ++k) {
            vertices[(*counter)++] = p + (q - p) * (static_cast<float>(k) / static_cast<float>(step));
        }
    }
}

// Searches the clip-marked polygons for one with an edge whose ends coincide with a and b, in
// either direction. The first match ends the search. indexA is the corner at a and indexB the
// corner at b even when the polygon runs the edge the other way round; without a match both are
// left untouched.
CPolygon* CEngine::FindClipPolygonByEdge(const CSpaceVertex* a, const CSpaceVertex* b, int* indexA, int* indexB) {
    if (world == nullptr || a == nullptr || b == nullptr) return nullptr;
    CPolygon* found = nullptr;
    world_scene::ForEachPatch(*world, [&](CWJObject*, CPatch* patch) {
        CPolygonsGrid* grid = patch->GetPolygonsGrid();
        if (grid == nullptr) return false;
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            CPolygon* polygon = grid->GetPolygon(i);
            if (polygon == nullptr || polygon->m_clipMark == 0) continue;
            const int n = polygon->GetVertexNum();
            for (int k = 0; k < n; ++k) {
                const int next = (k + 1) % n;
                CSpaceVertex p;
                CSpaceVertex q;
                polygon->CopySpaceVertexTo(k, &p);
                polygon->CopySpaceVertexTo(next, &q);
                int ia = -1;
                int ib = -1;
                if (Coincide(p, *a) && Coincide(q, *b)) {
                    ia = k;
                    ib = next;
                } else if (Coincide(p, *b) && Coincide(q, *a)) {
                    ia = next;
                    ib = k;
                }
                if (ia < 0) continue;
                if (indexA != nullptr) *indexA = ia;
                if (indexB != nullptr) *indexB = ib;
                found = polygon;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Gives each contour point the sideways shift by which the rows above it stand in from the
// contour. The direction comes from the clip-marked polygons on the two contour edges that meet at
// the point, so the contour must run along polygon edges and the marks must still be set. A point
// whose polygons are not found keeps a zero shift, and the slope rises straight from it.
void CEngine::CalcPlateauOffsets(CVector3* offsets, CLine* contour, float baseBias, float cornerBias) {
    if (offsets == nullptr || contour == nullptr) return;
    const int points = contour->GetPointNum();
    for (int i = 0; i < points; ++i) {
        offsets[i] = CVector3();
        if (points < 3) continue;
        CSpaceVertex m;
        CSpaceVertex n;
        CSpaceVertex previous;
        contour->CopyPoint(i, &m);
        contour->CopyPoint(i + 1, &n);
        // The contour is closed, its last point repeating the first, so the neighbour before point
        // 0 is the one at points - 2.
        contour->CopyPoint(i == 0 ? points - 2 : i - 1, &previous);
        const float s = m.Distance(n);

        int oa = -1;
        int ob = -1;
        int qa = -1;
        int qb = -1;
        CPolygon* o = FindClipPolygonByEdge(&m, &n, &oa, &ob);
        CPolygon* q = FindClipPolygonByEdge(&previous, &m, &qa, &qb);
        if (o == nullptr || q == nullptr) continue;
        CSpaceVertex oM;
        CSpaceVertex oN;
        CSpaceVertex qP;
        CSpaceVertex qM;
        CSpaceVertex oOther;
        CSpaceVertex qOther;
        o->CopySpaceVertexTo(oa, &oM);
        o->CopySpaceVertexTo(ob, &oN);
        q->CopySpaceVertexTo(qa, &qP);
        q->CopySpaceVertexTo(qb, &qM);
        const int oi = o->StepVertexIndex(ob, oa);
        const int qj = q->StepVertexIndex(qa, qb);
        if (oi < 0 || qj < 0) continue;
        o->CopySpaceVertexTo(oi, &oOther);
        q->CopySpaceVertexTo(qj, &qOther);
        CVector3 e = Difference(oN, oM);
        CVector3 h = Difference(qM, qP);
        // Both vectors start at M and lead to a further corner of one of the two polygons; their
        // sum gives the side on which the covered terrain lies.
        const CVector3 along = Difference(oOther, oM);
        const CVector3 back = Difference(qOther, qM);

        // The sum of the vectors from M to its two neighbours. They are not normalised first, so
        // the longer edge pulls the direction towards itself.
        CVector3 bisector = -h + e;
        Normalise(&bisector);
        CVector3 inward = along + back;
        Normalise(&inward);
        // The two edge polygons touch in one corner only, so other terrain lies between them at M.
        // The bisector then replaces the inward sum.
        const bool shareOne = o != q && o->CountCommonVertices(q) == 1 && q->CountCommonVertices(o) == 1;
        CVector3 offset = inward;
        if (shareOne) {
            offset = bisector;
            // At a corner that bends into the covered area the bisector points away from it. With
            // inward (1, 0, 0) and bisector (-1, 0, 0) the angle is 180, so the offset is turned
            // round.
            if (AngleDegrees(bisector, inward) >= 90.0f) offset.Negate();
        }
        // The shift scales with the length of the edge that starts at this point: an edge of 4
        // with baseBias 0.25 gives a shift of 1.
        offset *= s * baseBias;

        Normalise(&e);
        Normalise(&h);
        // This is the change of direction at M, not the angle inside the corner: 0 on a straight
        // run and 90 at a square corner.
        const float corner = AngleDegrees(e, h);
        // Marked corners get the extra factor: a single polygon holding both edges, a turn between
        // 45 and 135 degrees, or polygons sharing one corner. A shift of 1 with cornerBias 1.4
        // becomes 1.4 at a square corner.
        if (o == q || (corner >= 45.0f && corner <= 135.0f) || shareOne) offset *= cornerBias;
        offsets[i] = offset;
    }
}

// Writes rows + 1 closed rings of along * segments vertices each, from row 0 at contour height up
// to depth, and copies the last ring into outline. Every row gets the same sideways shift, so the
// step inward lies between the contour and row 0. The contour's spline data must be prepared
// before the call, and outline needs room for one full ring.
void CEngine::MakePlateauRows(CSpaceVertex* vertices, CLine* contour, const CVector3* offsets, CSpaceVertex* outline,
                              const CVector3* up, int rows, int along, float depth, int* counter, int* outlineCount,
                              bool relativeNormal) {
    if (vertices == nullptr || contour == nullptr || offsets == nullptr || outline == nullptr || up == nullptr ||
        counter == nullptr || outlineCount == nullptr || rows < 1 || along < 1) {
        return;
    }
    const int points = contour->GetPointNum();
    const int segments = points - 1;
    if (segments < 1) return;
    *outlineCount = 0;
    for (int j = 0; j <= rows; ++j) {
        // With depth 6 and 2 rows the rises are 0, 3 and 6.
        const float rise = depth * static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i < segments; ++i) {
            CVector3 direction = *up;
            if (relativeNormal && world != nullptr) {
                CSpaceVertex p;
                contour->CopyPoint(i, &p);
                // The direction is taken at the start of the segment and used for both of its
                // ends.
                world->CalcClipMarkedPatchNormal(&p, &direction);
            }
            const CVector3 lift = direction * rise;
            CSpaceVertex a;
            CSpaceVertex b;
            contour->GetPointAtParam(static_cast<float>(i) / static_cast<float>(segments), &a);
            contour->GetPointAtParam(static_cast<float>(i + 1) / static_cast<float>(segments), &b);
            const CSpaceVertex start = Plus(Plus(a, lift), offsets[i]);
            // The last segment ends on the shift of point 0, so that the ring closes on its own
            // first vertex.
            const CSpaceVertex end = Plus(Plus(b, lift), offsets[(i + 1) % segments == 0 ? 0 : i + 1]);
            // The end point is left out because the next segment writes it as its own start; a
            // ring therefore holds no duplicate closing vertex, and its users wrap the index
            // instead.
            for (int k = 0; k < along; ++k) {
                const CSpaceVertex p = start + (end - start) * (static_cast<float>(k) / static_cast<float>(along));
                vertices[(*counter)++] = p;
                if (j == rows) outline[(*outlineCount)++] = p;
            }
        }
    }
}

// Sizes and fills the slope grid, collects the top from the marked terrain, then covers that
// terrain, lifts and shapes the new object. The steps lean on the clip marks and on each other's
// output, so their order matters. With a null *element a new one is made and handed back;
// otherwise that element is rebuilt around a new object. The contour is left switched to a Bezier
// curve with new spline data.
bool CEngine::CreatePlateau(CLine* contour, CPlateau** element, float depth, int rows, int along, float noise,
                            float slope, float height, float baseLifting, float baseBias, float cornerBias, int number,
                            const char* textureSet, bool relativeNormal) {
    if (contour == nullptr || along < 1 || along > 4 || world == nullptr) return false;
    const int points = contour->GetPointNum();
    // Rows divide the height; counts beyond a grid's 16-bit limits would be
    // cut short: both are refused before anything is made.
    const int segments = points - 1;
    // From two points along a segment upward the base ring gets one midpoint per segment, which
    // the skirt triangles fan out from.
    const int step = along > 1 ? 2 : 1;
    // The counts are 64-bit so that large arguments cannot overflow before the limit check. For 5
    // contour points, along 2 and rows 3 there are 4 segments, 9 base vertices, 8 per row and 9 +
    // 8 * 4 = 41 in all, with 4 * 4 = 16 triangles and 3 * 2 * 4 = 24 quads.
    const long long baseCount = points + static_cast<long long>(segments) * (step - 1);
    const long long rowPoints = static_cast<long long>(along) * segments;
    const long long vertexCount = baseCount + rowPoints * (rows + 1);
    // These must agree with the skirt patterns below, which add along + 2 triangles per segment.
    // For along 1 the skirt is one quad per segment instead, hence the extra row in the quad
    // count.
    const long long triangles = along == 1 ? 0 : static_cast<long long>(along + 2) * segments;
    const long long quads = along == 1 ? static_cast<long long>(rows + 1) * segments
                                       : static_cast<long long>(rows) * along * segments;
    if (rows < 1 || segments < 2 || vertexCount > CPolygonsGrid::kMaxVertices ||
        triangles + quads > CPolygonsGrid::kMaxPolygons) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePlateau() = NULL ");
        return false;
    }
    const int nb = static_cast<int>(baseCount);
    const int pr = static_cast<int>(rowPoints);
    const int nv = static_cast<int>(vertexCount);

    // Element and object; on any failure below both go again (a reused
    // element keeps its old object).
    CPlateau* plateau = element != nullptr ? *element : nullptr;
    const bool newElement = plateau == nullptr;
    if (newElement) {
        plateau = world->CreateNewPlateau();
        if (plateau != nullptr) plateau->m_plateauNum = number;
    }
    CWJObject* object = plateau != nullptr ? world->CreateNewWJObject() : nullptr;
    CVector3* offsets = nullptr;
    CSpaceVertex* outline = nullptr;
    // Captures by reference, so it frees whatever has been allocated by the time of the failure.
    // The caller passes its own __LINE__ so that the log names the failing step. An element that
    // came in from outside is not deleted.
    auto fail = [&](int line) {
        LogLine("Error: CEngine :: CreatePlateau() = NULL ");
        LogPlace(__FILE__, line);
        EngineFree(offsets);
        EngineFree(outline);
        if (object != nullptr) world->DeleteWJObject(object);
        if (newElement && plateau != nullptr) world->DeletePlateau(plateau);
        return false;
    };
    if (object == nullptr) return fail(__LINE__);

    // What the build covers.
    std::int32_t patchCount = 0;
    std::int32_t polygonCount = 0;
    // Counted while only the covered terrain carries patch marks; the new patches get theirs
    // further down. The totals size the element's ID lists.
    world_scene::ForEachPatch(*world, [&](CWJObject*, CPatch* patch) {
        if (patch->m_clipMark == 0) return false;
        ++patchCount;
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                if (grid->GetPolygon(i) != nullptr && grid->GetPolygon(i)->m_clipMark != 0) ++polygonCount;
            }
        }
        return false;
    });

    CPatch* slopePatch = object->AddNewPatch();
    if (slopePatch == nullptr) return fail(__LINE__);
    slopePatch->m_originKind = kPlateauPatchKind;
    {
        const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
        const std::uint64_t lastPolygon = world->GetLastPolygonID();
        if (!slopePatch->CreateNewPolygonsGrid(nv, static_cast<int>(triangles), static_cast<int>(quads),
                                               IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                               IdHigh(lastPolygon))) {
            return fail(__LINE__);
        }
    }
    CPolygonsGrid* slopeGrid = slopePatch->GetPolygonsGrid();
    // The world's counters must pass the IDs just used before the top patch is made, because its
    // grid is numbered from the same counters.
    RaiseTo(&world->lastPolygonID, slopePatch->GetMaxPolygonId());
    RaiseTo(&world->lastPolygonsGridID, slopePatch->GetPolygonsGridId());
    RaiseTo(&world->lastPatchID, slopePatch->m_patchID);

    offsets = EngineAllocZeroed<CVector3>(points);
    outline = EngineAllocZeroed<CSpaceVertex>(pr);
    if (offsets == nullptr || outline == nullptr) return fail(__LINE__);

    const CVector3 up(0.0f, 1.0f, 0.0f);
    int counter = 0;
    // The base ring fills vertices 0 to nb - 1 and leaves counter at nb, so the rows that follow
    // start there; the skirt and band indices count on this layout.
    MakePlateauBaseRing(slopeGrid->m_vertices, contour, step, &counter);
    for (int i = 0; i < nb; ++i) slopeGrid->SetVertexMasked(i, 1);
    CalcPlateauOffsets(offsets, contour, baseBias, cornerBias);
    // MakePlateauRows reads the contour by parameter, so the curve type and steepness are set and
    // the spline data rebuilt before it runs.
    contour->curveType = CLine::kBezier;
    contour->bezierSteepness = 1.0f;
    contour->PrepeareSplineData();
    int tCount = 0;
    MakePlateauRows(slopeGrid->m_vertices, contour, offsets, outline, &up, rows, along, depth, &counter, &tCount,
                    relativeNormal);

    // The top mesh from every clip-flagged terrain polygon.
    CMeshBuilder builder;
    // Needs the finished outline and its point count, so it runs after the rows.
    ForEachClipPolygon(*world, [&](CWJObject*, CPatch*, CPolygon* polygon) {
        MakePlateauTopPart(polygon, &builder, contour, outline, tCount, depth, height, relativeNormal);
    });

    // Texture parts, each from its first texture.
    const char* set = textureSet != nullptr ? textureSet : "";
    // Each lookup sets the part back to its first item. The kinds used here are 0 for the skirt, 1
    // for the bands with the band number as index, and 2 for the top.
    auto findPart = [&](int kind, int index) {
        CQuickToolTexturePart* part = world->FindQuickToolTexturePart(set, "plateau", kind, index);
        if (part != nullptr) part->m_currentItem = 0;
        return part;
    };
    CQuickToolTexturePart* skirtPart = findPart(0, 0);
    CQuickToolTexturePart* topPart = findPart(2, 0);

    // Skirt: segment by segment, the grid's first polygons.
    int polygonIndex = 0;
    int offset = 0;
    for (int i = 0; i < segments; ++i) {
        const bool last = i == segments - 1;
        const int b0 = i * step;
        int b1 = b0 + 1;
        int b2 = b0 + 2;
        // On the last segment b2 turns to vertex 0, while this index keeps the closing copy of the
        // contour point, which has a base vertex of its own. With 4 segments and step 2 that is
        // vertex 8, the last of the 9.
        const int b2Star = b0 + 2;
        if (last && along == 1) b1 = 0;
        if (last && along > 1) b2 = 0;
        // Row 0 vertex k of this segment, wrapped at the ring's end. With nb 9, along 2 and 8
        // points per row, r(2) of the last segment is 9 + 8 % 8 = 9, the first vertex of the row.
        auto r = [&](int k) { return nb + (i * along + k) % pr; };
        // Advanced once per segment, so all triangles of a segment share one texture.
        if (skirtPart != nullptr) skirtPart->NextItem();
        auto add = [&](std::initializer_list<int> corners, std::initializer_list<std::pair<float, float>> uvs) {
            int c[4];
            float uv[4][2];
            int n = 0;
            for (int v : corners) c[n++] = v;
            int m = 0;
            for (const auto& p : uvs) {
                uv[m][0] = p.first;
                uv[m][1] = p.second;
                ++m;
            }
            MakeSlopePolygon(slopeGrid, polygonIndex++, &offset, c, uv, n, skirtPart);
        };
        // Each pattern joins the segment's base points to its along + 1 points on row 0. In the
        // texture, v is 1 on the base and 0 on row 0, and u falls from 1 to 0 along the segment.
        switch (along) {
        case 1:
            add({b0, b1, r(1), r(0)}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}});
            break;
        case 2:
            add({b0, b1, r(0)}, {{1, 1}, {0.5f, 1}, {1, 0}});
            add({r(0), b1, r(1)}, {{1, 0}, {0.5f, 1}, {0.5f, 0}});
            add({b1, r(2), r(1)}, {{0.5f, 1}, {0, 0}, {0.5f, 0}});
            add({b1, b2, r(2)}, {{0.5f, 1}, {0, 1}, {0, 0}});
            break;
        case 3:
            add({b0, r(1), r(0)}, {{1, 1}, {0.66f, 0}, {1, 0}});
            add({b0, b1, r(1)}, {{1, 1}, {0.5f, 1}, {0.66f, 0}});
            add({r(1), b1, r(2)}, {{0.66f, 0}, {0.5f, 1}, {0.33f, 0}});
            add({b1, b2, r(2)}, {{0.5f, 1}, {0, 1}, {0.33f, 0}});
            add({r(2), b2Star, r(3)}, {{0.33f, 0}, {0, 1}, {0, 0}});
            break;
        default:
            add({b0, r(1), r(0)}, {{1, 1}, {0.75f, 0}, {1, 0}});
            add({b0, b1, r(1)}, {{1, 1}, {0.5f, 1}, {0.75f, 0}});
            add({r(1), b1, r(2)}, {{0.75f, 0}, {0.5f, 1}, {0.5f, 0}});
            add({b1, r(3), r(2)}, {{0.5f, 1}, {0.25f, 0}, {0.5f, 0}});
            add({b1, b2, r(3)}, {{0.5f, 1}, {0, 1}, {0.25f, 0}});
            add({b2Star, r(4), r(3)}, {{0, 1}, {0, 0}, {0.25f, 0}});
            break;
        }
    }
    // Bands between row b and row b + 1.
    static const float kQuadUV[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    // The polygon index and offset run on from the skirt. In the example of 16 skirt triangles the
    // bands start at polygon 16 and index 48.
    for (int b = 0; b < rows; ++b) {
        CQuickToolTexturePart* part = findPart(1, b);
        for (int k = 0; k < pr; ++k) {
            const int lower = nb + b * pr;
            const int upper = lower + pr;
            // The wrap closes the band. With nb 9, 8 points per row and b 1, quad 7 gets the
            // corners 24, 17, 25 and 32.
            const int c[4] = {lower + k, lower + (k + 1) % pr, upper + (k + 1) % pr, upper + k};
            MakeSlopePolygon(slopeGrid, polygonIndex++, &offset, c, kQuadUV, 4, part);
            if (part != nullptr) part->NextItem();
        }
    }

    // The top patch.
    CPatch* topPatch = nullptr;
    // When the builder collected no polygons the plateau is kept with its slope only, and its top
    // patch ID becomes 0.
    if (builder.GetVertexNum() > 0 && (builder.GetQuadNum() > 0 || builder.GetTriangleNum() > 0)) {
        topPatch = object->AddNewPatch();
        if (topPatch == nullptr) return fail(__LINE__);
        topPatch->m_originKind = kPlateauPatchKind;
        const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
        const std::uint64_t lastPolygon = world->GetLastPolygonID();
        if (!topPatch->CreateNewPolygonsGrid(builder.GetVertexNum(), builder.GetTriangleNum(), builder.GetQuadNum(),
                                             IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                             IdHigh(lastPolygon))) {
            return fail(__LINE__);
        }
        RaiseTo(&world->lastPolygonID, topPatch->GetMaxPolygonId());
        RaiseTo(&world->lastPolygonsGridID, topPatch->GetPolygonsGridId());
        RaiseTo(&world->lastPatchID, topPatch->m_patchID);
        CPolygonsGrid* topGrid = topPatch->GetPolygonsGrid();
        builder.FillPolygonsGrid(topGrid);
        for (int i = 0; i < topGrid->GetPolygonNum(); ++i) GiveTextureName(topGrid->GetPolygon(i), topPart);
    }
    // No failing return follows, so an element being rebuilt loses its old object only once the
    // replacement grids are filled.
    EngineFree(offsets);
    EngineFree(outline);
    offsets = nullptr;
    outline = nullptr;

    // The new plateau stands: the rebuilt element's old object goes.
    if (!newElement && plateau->m_object != nullptr) world->DeleteWJObject(plateau->m_object);
    plateau->m_object = object;
    plateau->m_counter = 0;
    plateau->m_flag1 = 0;
    if (element != nullptr) *element = plateau;

    // Cover the terrain and record it once.
    plateau->AllocateMemForPatchID(patchCount);
    plateau->AllocateMemForPolygonID(polygonCount);
    ForEachClipPolygon(*world, [&](CWJObject* owner, CPatch* patch, CPolygon* polygon) {
        polygon->m_closed = 1;
        polygon->SetSelected(0);
        if (patch->m_originKind == kPlateauPatchKind) {
            if (CPlateau* below = world->FindPlateauByPatchID(IdLow(patch->m_patchID), IdHigh(patch->m_patchID))) {
                below->m_flag1 = 1;
                // When the contour covers several plateaus, the level follows from the last one
                // visited. Ground at level 1 gives level 2.
                plateau->m_counter = static_cast<std::int16_t>(below->m_counter + 1);
            }
        }
        // Many polygons share a patch, so its ID is entered only at the first of them; the
        // capacity test keeps the write inside the allocated list.
        if (!plateau->ContainsPatchID(patch->m_patchID) && plateau->m_patchFill < plateau->m_patchCapacity) {
            plateau->SetPatchID(plateau->m_patchFill, patch->m_patchID);
            plateau->SetPatchObjectID(plateau->m_patchFill, owner->m_objectID);
            ++plateau->m_patchFill;
        }
        if (!plateau->ContainsPolygonID(polygon->m_polygonID) && plateau->m_polygonFill < plateau->m_polygonCapacity) {
            plateau->SetPolygonID(plateau->m_polygonFill, polygon->m_polygonID);
            ++plateau->m_polygonFill;
        }
    });

    // Base lifting of everything above the base ring.
    const CVector3 baseLift = up * (baseLifting * depth / static_cast<float>(rows));
    // The lift is a share of one band's height: depth 6, 3 rows and baseLifting 0.5 give 1.
    // Starting at nb keeps the base ring on the contour, so the skirt alone takes up the
    // difference.
    for (int i = nb; i < nv; ++i) *slopeGrid->GetVertex(i) = Plus(*slopeGrid->GetVertex(i), baseLift);
    CPolygonsGrid* topGrid = topPatch != nullptr ? topPatch->GetPolygonsGrid() : nullptr;
    if (topGrid != nullptr) {
        // The top moves by the same vector as the rows, or its rim would part from the uppermost
        // one.
        for (int i = 0; i < topGrid->GetVertexNum(); ++i) *topGrid->GetVertex(i) = Plus(*topGrid->GetVertex(i), baseLift);
    }
    plateau->m_sidePatchID = slopePatch->m_patchID;
    plateau->m_patchID = topPatch != nullptr ? topPatch->m_patchID : 0;

    // Adjacency with the top and with the covered terrain.
    if (topPatch != nullptr) {
        slopePatch->AddAdjacentPatch(topPatch);
        topPatch->AddAdjacentPatch(slopePatch);
    }
    // Runs before the new patches get their own clip mark; otherwise the slope patch would be
    // entered as its own neighbour.
    world_scene::ForEachPatch(*world, [&](CWJObject* owner, CPatch* patch) {
        if (patch->m_clipMark == 0) return false;
        slopePatch->AddAdjacentPatch(patch);
        patch->AddAdjacentPatch(slopePatch);
        object->AddPointerToAdjacentWJObject(owner);
        owner->AddPointerToAdjacentWJObject(object);
        return false;
    });
    for (CPatch* patch : {slopePatch, topPatch}) {
        if (patch == nullptr) continue;
        world->UpdatePatchTexturePointers(patch);
        patch->GetPolygonsGrid()->CalcGeometry();
        patch->GetPolygonsGrid()->m_clipMark = 1;
        patch->m_clipMark = 1;
        patch->RecountPatches();
    }
    MarkAdjacentVertices();

    // Shaping around the top's centre.
    CSpaceVertex centre;
    // Taken after the base lift and before any shaping, so the pull and the dome work from the
    // same centre.
    if (topGrid != nullptr) centre = topGrid->m_centre;
    CSurfaceShaper shaper;
    const CVector3 axis = up * depth;
    // The sign of slope goes in as a flag and its size as the strength: -0.3 is passed as 1 and
    // 0.3.
    shaper.PullToAxis(object, &axis, &centre, slope < 0.0f ? 1 : 0, 3.5f, std::fabs(slope));
    // Set after the pull, so these masks can bear only on the jitter and the dome that follow.
    for (CPolygonsGrid* grid : {slopeGrid, topGrid}) {
        if (grid == nullptr) continue;
        for (int i = 0; i < grid->GetVertexNum(); ++i) {
            if (grid->IsVertexAdjacent(i) != 0) grid->SetVertexMasked(i, 1);
        }
    }
    shaper.JitterObjectVertices(object, depth, noise);
    // height is a fraction of the plateau's depth: 0.25 with depth 8 makes a dome vector of length
    // 2.
    const CVector3 dome = up * (height * depth);
    shaper.LiftPatch(topPatch, &dome, &centre, 2.5f);
    // The grids were calculated once before shaping; their vertices may have moved since, so this
    // is done again before the object's own bounds.
    slopeGrid->CalcGeometry();
    if (topGrid != nullptr) topGrid->CalcGeometry();
    // The object's bounds too, or picks and view tests would miss it.
    object->CalcGeometry();
    world->RefreshRecordedGround(plateau);
    return true;
}
