/*
 * Sweeps a contour along a path into a tube, optionally blending it into an end contour, caps its
 * ends and cuts tube and world against each other. OnCreateTunnel drives the chain: check, base
 * mesh, caps, noise, clipping, and then one object with a tunnel patch and a world patch. While
 * tunnelNum is not 0 it names the tunnel being edited, and another create rebuilds that one. Apply
 * lets go of the number and keeps the result; cancel removes the tunnel and shows the hidden
 * ground again. The marks on world polygons and the copies in m_polygons link the clipping steps,
 * so their order matters.
 */
#include "WJEngine2/Modelling/CTunnelTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Editing/CSurfaceShaper.h"
#include "WJEngine2/Foundation/CGeomPlane.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Modelling/GeneratedObject.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CDivider.h"
#include "WJEngine2/World/CWorld.h"

namespace {

constexpr const char* kCreateError = "Error: CTunnelTool :: OnCreateTunnel()";

// The caller passes its own line number, so the log names the check that failed and not this
// helper.
void Fail(const char* line, int place) {
    LogLine(line);
    LogPlace(__FILE__, place);
}

CVector3 Vec(const CSpaceVertex& p) { return CVector3(p.x, p.y, p.z); }

// A vector shorter than 1e-8 comes back unchanged, which avoids dividing by a length near zero.
CVector3 Normalised(CVector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length >= 1e-8f) v = CVector3(v.x / length, v.y / length, v.z / length);
    return v;
}

// A working copy of a line's control points, as a Bezier of 32 samples per
// segment when sampled by length.
std::unique_ptr<CLine> CopyLine(CLine* line, bool bezier) {
    std::unique_ptr<CLine> copy(new CLine);
    if (copy == nullptr) return nullptr;
    for (int i = 0; i < line->GetPointNum(); ++i) {
        if (copy->AddNewPointFromVector(*line->GetPoint(i)) == nullptr) return nullptr;
    }
    if (bezier) {
        copy->curveType = CLine::kBezier;
        copy->samplesPerSegment = 32;
    }
    // A failed spline preparation is accepted for a copy of fewer than two points; with two or
    // more it makes the copy fail.
    if (!copy->PrepeareSplineData() && copy->GetPointNum() >= 2) return nullptr;
    return copy;
}

CSpaceVertex Mean(CLine* line) {
    CSpaceVertex sum;
    sum.Set(0, 0, 0);
    const int n = line->GetPointNum();
    for (int i = 0; i < n; ++i) sum += *line->GetPoint(i);
    return n > 0 ? sum / static_cast<float>(n) : sum;
}

// The summed unit normals of the planes through consecutive control points
// and the centre, normalised.
CVector3 ContourNormal(CLine* line, const CSpaceVertex& centre) {
    // Runs over consecutive pairs without the edge from the last point back to the first.
    // Reversing the order of the points turns the resulting normal round.
    CVector3 sum(0, 0, 0);
    for (int i = 0; i + 1 < line->GetPointNum(); ++i) {
        const CSpaceVertex abc[3] = {*line->GetPoint(i), *line->GetPoint(i + 1), centre};
        CGeomPlane plane;
        plane.SetFromTriangle(abc);
        CVector3 n;
        plane.GetNormal(&n);
        sum = sum + n;
    }
    return Normalised(sum);
}

CMatrix4 Turning(const CVector3& from, const CVector3& to, bool identity) {
    CMatrix4 m;
    m.SetIdentity();
    // The caller asks for the identity at the first path point, so the contour keeps the attitude
    // it was drawn in there.
    if (identity) return m;
    CVector3 a = from;
    CVector3 b = to;
    CVector3 axis;
    float degrees = 0.0f;
    GetRotationAxisAndAngle(&a, &b, &axis, &degrees);
    m.RotateAboutAxis(&axis, degrees);
    return m;
}

// Sample j of a contour: by length the point at j / (a - 1), by count the
// point j - Y count of `count` along span Y (the last span closing on 0).
CSpaceVertex Sample(CLine* line, int j, int a, int count, bool byLength) {
    CSpaceVertex s;
    if (byLength) {
        line->GetPointAtParam(a > 1 ? static_cast<float>(j) / static_cast<float>(a - 1) : 0.0f, &s);
        return s;
    }
    // With 4 points and a count of 3, j = 7 falls in span 2 and lies a third of the way from point
    // 2 to point 3. The last sample, j = 9, is point 3 itself.
    const int n = line->GetPointNum();
    const int y = j / count;
    const CSpaceVertex& from = *line->GetPoint(y % n);
    const CSpaceVertex& to = *line->GetPoint(y + 1 == n ? 0 : (y + 1) % n);
    return from + (to - from) * (static_cast<float>(j - y * count) / static_cast<float>(count));
}

// Gives the patch a grid numbered on from the world's last IDs and copies the mesh into it. On
// failure it returns before the counters are raised, and the caller removes the object.
bool Fill(CWorld* world, CWJObject* object, CPatch* patch, const CMeshBuilder& mesh) {
    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    if (!patch->CreateNewPolygonsGrid(mesh.GetVertexNum(), mesh.GetTriangleNum(), mesh.GetQuadNum(), IdLow(lastGrid),
                                      IdHigh(lastGrid), IdLow(lastPolygon), IdHigh(lastPolygon)) ||
        patch->GetPolygonsGrid() == nullptr) {
        return false;
    }
    const std::uint64_t top = patch->GetMaxPolygonId();
    const std::uint64_t grid = patch->GetPolygonsGridId();
    // The counters have to rise before the next Fill, which reads them again. Otherwise the world
    // patch would be numbered from the same IDs as the tunnel patch.
    CWorld::RaiseIDCounter(&world->lastPolygonID, IdLow(top), IdHigh(top));
    CWorld::RaiseIDCounter(&world->lastPolygonsGridID, IdLow(grid), IdHigh(grid));
    mesh.FillPolygonsGrid(patch->GetPolygonsGrid());
    object->CalcGeometry();
    return true;
}

// Every triangle, then every quad, of the divider's result by position; the
// input itself when nothing clipped it.
CMeshBuilder* Pieces(const CDivider& divider, const CMeshBuilder* uncut) {
    std::unique_ptr<CMeshBuilder> out(new CMeshBuilder);
    if (out == nullptr) return nullptr;
    const CMeshBuilder* from = divider.resultBuilder != nullptr ? divider.resultBuilder : uncut;
    // With neither a result nor an input to fall back on, the answer is an empty mesh. Null is
    // kept for a builder that could not be made.
    if (from == nullptr) return out.release();
    for (int t = 0; t < from->GetTriangleNum(); ++t) {
        CSpaceVertex c[3];
        from->GetTriangle(t, c);
        out->AddTriangle(c);
    }
    for (int q = 0; q < from->GetQuadNum(); ++q) {
        CSpaceVertex c[4];
        from->GetQuad(q, c);
        out->AddQuad(c);
    }
    return out.release();
}

}  // namespace

CTunnelTool::~CTunnelTool() {
    FreeRails();
    FreePolygons();
}

void CTunnelTool::FreeRails() {
    delete[] rails;
    rails = nullptr;
    m_railCount = 0;
}

void CTunnelTool::FreePolygons() {
    delete[] m_polygons;
    m_polygons = nullptr;
    m_gatheredCount = 0;
    m_copiedCount = 0;
}

// Looks the tunnel up by number at each use instead of keeping a pointer, so nothing here dangles
// once the world has deleted it.
CTunnel* CTunnelTool::Element() const {
    if (m_world == nullptr || tunnelNum == 0) return nullptr;
    return m_world->FindTunnelByNum(tunnelNum);
}

// Checks the inputs before anything is built or replaced. OnCreateTunnel relies on it to turn down
// bad settings while the previous tunnel still stands.
bool CTunnelTool::CanBuild() const {
    if (!IsWorldLine(m_world, firstContour) || !IsWorldLine(m_world, pathContour)) return false;
    if (endContour != nullptr && !IsWorldLine(m_world, endContour)) return false;
    if (pathContour->GetPointNum() < 2 || !(pathContour->CalcLength() > 0.0f)) return false;
    const int n = firstContour->GetPointNum();
    if (n < 2) return false;
    if (!(m_pathSegmentLength > 0.0f)) return false;
    if (m_contourSegmentNum == -1) {
        if (!(m_contourSegmentLength > 0.0f)) return false;
        // Measures a Bezier copy because CreateBaseTunnel samples the same kind of copy; the
        // length of the plain line could differ.
        std::unique_ptr<CLine> f = CopyLine(firstContour, true);
        if (f == nullptr || !(f->CalcLength() >= m_contourSegmentLength)) return false;  // a >= 2
    } else if (m_contourSegmentNum < 1) {
        return false;
    }
    // Samples of the two contours are paired by index, so both need the same number of points.
    if (endContour != nullptr && endContour->GetPointNum() != n) return false;
    if (m_firstClosingMode == 1 && m_firstClosingSegmentNum < 1) return false;
    if (m_endClosingMode == 1 && m_endClosingSegmentNum < 1) return false;
    return true;
}

void CTunnelTool::OnCreateTunnel(int useEndContour) {
    m_clippedAway = false;
    if (m_world == nullptr || firstContour == nullptr || pathContour == nullptr) return;
    if (useEndContour == 1 && endContour == nullptr) return;
    if (!CanBuild()) return Fail(kCreateError, __LINE__);

    // The meshes first: a failure here leaves the world and the tunnel built
    // before as they are.
    std::unique_ptr<CMeshBuilder> base(CreateBaseTunnel());
    if (base == nullptr) return Fail(kCreateError, __LINE__);
    std::unique_ptr<CMeshBuilder> closed(CreateClosedBaseTunnel(base.get()));
    if (closed == nullptr) return Fail(kCreateError, __LINE__);
    CSurfaceShaper shaper;
    shaper.JitterVertices(closed.get(), m_noiseMaxOffset, m_noiseIntensity);

    bool first = false;
    // An element that still exists means a rebuild: its object is replaced, but the element and
    // its number stay. The polygons must be shown again before the flags are cleared, because the
    // marks are what tells which ones to show.
    if (Element() != nullptr) {
        // Undo the previous build's marks so that the gathering sees the
        // polygons it hid.
        UnhideMarkedPolygons();
        m_world->ClearClipFlags();
        m_world->ClearTunnelClipFlags();
        DeleteTunnelObject();
    } else {
        // The highest number is read before the new element joins the world, so the element can't
        // influence its own number.
        const std::int32_t number = m_world->GetMaxTunnelNum() + 1;
        CTunnel* element = m_world->CreateNewTunnel();
        if (element == nullptr) return Fail(kCreateError, __LINE__);
        element->m_tunnelNum = number;
        tunnelNum = number;
        first = true;
        m_world->ClearTunnelClipFlags();
    }
    // Undoes a first build completely: ground shown, marks cleared, element deleted, number back
    // to 0. On a rebuild it only logs, so the element and its number remain for another create or
    // a cancel.
    auto failBuild = [&](int place) {
        Fail(kCreateError, place);
        if (!first) return;
        UnhideMarkedPolygons();
        ClearMarks();
        CTunnel* element = Element();
        if (element != nullptr) m_world->DeleteTunnel(element);
        tunnelNum = 0;
    };

    std::unique_ptr<CMeshBuilder> clippedTunnel;
    // Points at whichever mesh goes into the object and owns nothing; the unique pointers keep
    // both candidates alive until the end.
    const CMeshBuilder* tunnelMesh = closed.get();
    if (clipTunnelByWorld == 1) {
        clippedTunnel.reset(ClipBaseTunnel(closed.get()));
        if (clippedTunnel == nullptr) return failBuild(__LINE__);
        tunnelMesh = clippedTunnel.get();
    }
    std::unique_ptr<CMeshBuilder> worldMesh;
    if (clipWorldByTunnel == 1) {
        // The gathered polygons stay hidden: their pieces, cut along the
        // tube, take their place in the world patch, and showing both would
        // draw that ground twice. Cancel and a rebuild show them again.
        if (clipTunnelByWorld == 0) ClipByWorld(base.get());
        // Cuts the polygons from the latest gathering. With the tube clipped by the world, that
        // gathering was made with the capped tube; with clipTunnelByWorld at 0 it was made with
        // the open one.
        worldMesh.reset(ClipWorldScene(base.get()));
        if (worldMesh == nullptr) return failBuild(__LINE__);
    }

    // A tube that the clipping took away wholly makes no tunnel: no object
    // without polygons enters the world.
    if (tunnelMesh->GetTriangleNum() + tunnelMesh->GetQuadNum() == 0) {
        // Tells the case where clipping removed the whole tube apart from other failures, since
        // both leave through the same path.
        m_clippedAway = clipTunnelByWorld == 1;
        return failBuild(__LINE__);
    }
    CTunnel* element = Element();
    CWJObject* object = m_world->CreateNewWJObject();
    if (object == nullptr || element == nullptr) {
        if (object != nullptr) m_world->DeleteWJObject(object);
        return failBuild(__LINE__);
    }
    CPatch* tunnelPatch = object->AddNewPatch();
    if (tunnelPatch == nullptr || !Fill(m_world, object, tunnelPatch, *tunnelMesh)) {
        m_world->DeleteWJObject(object);
        return failBuild(__LINE__);
    }
    element->m_object = object;
    element->m_patchID1 = tunnelPatch->m_patchID;
    CPatch* worldPatch = object->AddNewPatch();
    // The second patch is added even when there is nothing to put in it. Its ID is recorded in the
    // element only after a successful fill.
    if (worldPatch != nullptr && worldMesh != nullptr && worldMesh->GetVertexNum() > 0) {
        if (Fill(m_world, object, worldPatch, *worldMesh)) element->m_patchID2 = worldPatch->m_patchID;
    }
    object->CalcGeometry();
    m_world->RefreshRecordedGround(element);
}

// Uses the world without a test, so callers must have checked it for null.
void CTunnelTool::ClearMarks() {
    m_world->ClearClipFlags();
    m_world->ClearTunnelClipFlags();
}

// With the number at 0 the next create starts a new tunnel and leaves this one alone. Clearing the
// marks without unhiding first keeps the cut ground hidden for good.
void CTunnelTool::OnApplyTunnel() {
    tunnelNum = 0;
    if (m_world != nullptr) ClearMarks();
}

void CTunnelTool::OnCancelTunnel() {
    if (m_world == nullptr) {
        tunnelNum = 0;
        return;
    }
    if (tunnelNum != 0) {
        DeleteTunnelObject();
        UnhideMarkedPolygons();
        CTunnel* element = Element();
        // Has to run before the element is deleted, because the element holds the patch and
        // polygon IDs that ClipByWorld recorded.
        m_world->RefreshRecordedGround(element);
        if (element != nullptr) m_world->DeleteTunnel(element);
    }
    tunnelNum = 0;
    ClearMarks();
}

void CTunnelTool::DeleteTunnelObject() {
    CTunnel* element = Element();
    if (element == nullptr || element->m_object == nullptr) return;
    m_world->DeleteWJObject(element->m_object);
    // Clearing the pointer lets a later call see that there is no object left to delete.
    element->m_object = nullptr;
}

// Opens polygons by their tunnel mark alone. ClipByWorld never marks a polygon that was already
// closed, so ground hidden for another reason stays hidden. The marks themselves are left in place
// for the caller to clear.
void CTunnelTool::UnhideMarkedPolygons() {
    if (m_world == nullptr) return;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr && patch->m_temporary == 0 ? patch->GetPolygonsGrid() : nullptr;
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i) {
                CPolygon* polygon = grid->GetPolygon(i);
                if (polygon->m_tunnelClipMark != 0) polygon->m_closed = 0;
            }
        }
    }
}

// Works in two stages. Each contour sample first gets a rail, a curve with one point per path
// point, and then all rails are sampled at equal parameters to form rings that are joined by
// quads.
CMeshBuilder* CTunnelTool::CreateBaseTunnel() {
    const char* error = "Error: CTunnelTool :: CreateBaseTunnel()";
    if (m_world == nullptr || firstContour == nullptr || pathContour == nullptr) return nullptr;
    const bool byLength = m_contourSegmentNum == -1;
    std::unique_ptr<CLine> f = CopyLine(firstContour, byLength);
    std::unique_ptr<CLine> e = endContour != nullptr ? CopyLine(endContour, byLength) : nullptr;
    if (f == nullptr || (endContour != nullptr && e == nullptr)) return Fail(error, __LINE__), nullptr;
    const int n = f->GetPointNum();
    const int count = byLength ? 1 : m_contourSegmentNum;
    int a = 0;
    if (byLength) {
        const float length = f->CalcLength();
        // Rounds down and adds one: a contour of length 10 with segments of 3 gives 4 samples, and
        // the reported segment length is 10 / 4 = 2.5.
        a = m_contourSegmentLength > 0.0f ? static_cast<int>(std::floor(length / m_contourSegmentLength)) + 1 : 0;
        if (a > 0) m_contourSegmentLengthResult = length / static_cast<float>(a);
    } else {
        // Each of the n - 1 spans gains count - 1 inner samples, so 4 points with a count of 3
        // give 4 + 3 * 2 = 10.
        a = n + (n - 1) * (count - 1);
    }
    const float pathLength = pathContour->CalcLength();
    // A path of 25 with segments of 10 gives 3 segments of about 8.33 each. The result is never
    // longer than what was asked for.
    const int m =
        m_pathSegmentLength > 0.0f ? static_cast<int>(std::floor(pathLength / m_pathSegmentLength)) + 1 : 0;
    const int points = pathContour->GetPointNum();
    if (m < 1 || a < 2 || n < 2 || points < 2) return Fail(error, __LINE__), nullptr;
    m_pathSegmentLengthResult = pathLength / static_cast<float>(m);

    std::unique_ptr<CMeshBuilder> result(new CMeshBuilder);
    if (result == nullptr) return Fail(error, __LINE__), nullptr;
    // Drops the rails of the previous build before the member is overwritten; they would leak
    // otherwise.
    FreeRails();
    rails = new CLine[static_cast<std::size_t>(a)];
    if (rails == nullptr) return Fail(error, __LINE__), nullptr;
    m_railCount = a;
    m_contourSampleNum = a;

    const CSpaceVertex p0 = *pathContour->GetPoint(0);
    const CSpaceVertex pLast = *pathContour->GetPoint(points - 1);
    const CSpaceVertex h = Mean(f.get());
    const CVector3 fn = Normalised(ContourNormal(f.get(), h));
    const CVector3 fNormal(-fn.x, -fn.y, -fn.z);
    CSpaceVertex g;
    CVector3 eNormal;
    if (e != nullptr) {
        const CSpaceVertex d = *e->GetPoint(0) - pLast;
        const CSpaceVertex own = Mean(e.get());
        g = own + d;
        eNormal = ContourNormal(e.get(), own);
    }
    for (int x = 0; x < points; ++x) {
        const CSpaceVertex px = *pathContour->GetPoint(x);
        // The direction arriving at the point and the one leaving it are averaged, so the ring
        // stands on the bisector of a bend. Arriving along x and leaving along z gives about
        // (0.71, 0, 0.71). The first and last points have one neighbour and use its direction
        // twice.
        const CSpaceVertex dd = x == 0 ? *pathContour->GetPoint(1) - p0 : px - *pathContour->GetPoint(x - 1);
        const CSpaceVertex cc = x + 1 < points ? *pathContour->GetPoint(x + 1) - px : px - *pathContour->GetPoint(x - 1);
        const CVector3 tangent = Normalised(Normalised(Vec(dd)) + Normalised(Vec(cc)));
        const CMatrix4 r = Turning(fNormal, tangent, x == 0);
        const CMatrix4 r2 = Turning(eNormal, tangent, x == 0);
        const float t = static_cast<float>(x) / static_cast<float>(points - 1);
        for (int j = 0; j < a; ++j) {
            // The contour's centre is taken off before the turn and added back after it, so the
            // ring turns about its own centre and is then shifted by the path's offset from its
            // start.
            CSpaceVertex s = Sample(f.get(), j, a, count, byLength) - h;
            r.TransformVector(&s);
            CSpaceVertex p = s + h + (px - p0);
            if (e != nullptr) {
                CSpaceVertex s2 = Sample(e.get(), j, a, count, byLength) - g;
                r2.TransformVector(&s2);
                const CSpaceVertex q = s2 + g + (px - pLast);
                // The blend follows the index of the path point, not the distance travelled: with
                // 5 path points the third is an even mix, however far apart they lie.
                p = p + (q - p) * t;
            }
            if (rails[j].AddNewPointFromVector(p) == nullptr) return Fail(error, __LINE__), nullptr;
        }
    }
    for (int j = 0; j < a; ++j) {
        // The rails need their type and samples prepared before GetPointAtParam reads them in the
        // ring loop.
        rails[j].curveType = CLine::kBezier;
        rails[j].samplesPerSegment = 32;
        if (!rails[j].PrepeareSplineData()) return Fail(error, __LINE__), nullptr;
    }
    // Rings; each ring point's index as the builder gives it.
    std::vector<int> index(static_cast<std::size_t>((m + 1) * a));
    for (int k = 0; k <= m; ++k) {
        for (int j = 0; j < a; ++j) {
            CSpaceVertex point;
            rails[j].GetPointAtParam(static_cast<float>(k) / static_cast<float>(m), &point);
            result->AddVertex(&point);
            // Asks for the index instead of counting, so the quads still join up when points
            // coincide and share a vertex.
            const int at = result->FindVertex(&point);
            if (at < 0) return Fail(error, __LINE__), nullptr;
            index[static_cast<std::size_t>(k * a + j)] = at;
        }
    }
    for (int r = 0; r < m; ++r) {
        for (int j = 0; j + 2 <= a; ++j) {
            if (a < 3 && j > 0) break;
            // The last quad returns to sample 0 instead of using sample a - 1, which is taken to
            // coincide with it. With 5 samples, j runs from 0 to 3 and next is 1, 2, 3 and 0.
            const int next = j == a - 2 ? 0 : j + 1;
            const int corners[4] = {index[static_cast<std::size_t>(r * a + j)],
                                    index[static_cast<std::size_t>((r + 1) * a + j)],
                                    index[static_cast<std::size_t>((r + 1) * a + next)],
                                    index[static_cast<std::size_t>(r * a + next)]};
            for (const int c : corners) {
                if (result->AddQuadCorner(c) == 0) return Fail(error, __LINE__), nullptr;
            }
        }
    }
    // Set once the mesh is complete. CreateClosedBaseTunnel reads it together with
    // m_contourSampleNum, so it has to be given the mesh of this same run.
    m_pathSegmentNumResult = m;
    return result.release();
}

CMeshBuilder* CTunnelTool::CreateClosedBaseTunnel(const CMeshBuilder* base) {
    const char* error = "Error: CTunnelTool :: CreateClosedBaseTunnel()";
    if (base == nullptr) return nullptr;
    // The closing sample repeats the first, so a ring has one distinct vertex fewer than there are
    // samples. With 5 samples and 3 path segments the rings hold 4 vertices, and the end ring
    // starts at vertex 12.
    const int ring = m_contourSampleNum - 1;
    const int m = m_pathSegmentNumResult;
    if (ring < 1 || base->GetVertexNum() < (m + 1) * ring) return Fail(error, __LINE__), nullptr;
    std::unique_ptr<CMeshBuilder> result(new CMeshBuilder);
    if (result == nullptr) return Fail(error, __LINE__), nullptr;
    // The caps go onto a copy, since OnCreateTunnel still needs the open tube to cut the world
    // with.
    base->CopyTo(result.get());
    struct SEnd {
        int mode;
        int segments;
        int start;
        bool reversed;
    };
    const SEnd ends[2] = {{m_firstClosingMode, m_firstClosingSegmentNum, 0, false},
                          {m_endClosingMode, m_endClosingSegmentNum, m * ring, true}};
    for (const SEnd& end : ends) {
        if (end.mode != 1) continue;
        std::unique_ptr<CMeshBuilder> part(new CMeshBuilder);
        if (part == nullptr) return Fail(error, __LINE__), nullptr;
        CSpaceVertex centre;
        centre.Set(0, 0, 0);
        for (int i = 0; i < ring; ++i) centre += *base->GetVertex(end.start + i);
        centre = centre / static_cast<float>(ring);
        const int k = end.segments;
        for (int i = 0; i < ring; ++i) {
            const CSpaceVertex l = *base->GetVertex(end.start + i);
            const CSpaceVertex nn = *base->GetVertex(end.start + (i + 1) % ring);
            // Steps from the rim to the centre in k equal parts. With k = 4 an edge gets three
            // quads and then a triangle for the last quarter; with k = 1 the loop below does
            // nothing and the triangle covers the whole wedge.
            const CSpaceVertex u = (centre - l) / static_cast<float>(k);
            const CSpaceVertex v = (centre - nn) / static_cast<float>(k);
            for (int s = 1; s < k; ++s) {
                const float a = static_cast<float>(s - 1);
                const float b = static_cast<float>(s);
                // The end cap lists its corners the opposite way round, so the two caps face
                // opposite directions along the tube.
                if (end.reversed) {
                    const CSpaceVertex q[4] = {l + u * a, l + u * b, nn + v * b, nn + v * a};
                    part->AddQuad(q);
                } else {
                    const CSpaceVertex q[4] = {l + u * a, nn + v * a, nn + v * b, l + u * b};
                    part->AddQuad(q);
                }
            }
            const float last = static_cast<float>(k - 1);
            if (end.reversed) {
                const CSpaceVertex t[3] = {l + u * last, centre, nn + v * last};
                part->AddTriangle(t);
            } else {
                const CSpaceVertex t[3] = {l + u * last, nn + v * last, centre};
                part->AddTriangle(t);
            }
        }
        part->AppendTo(result.get());
    }
    return result.release();
}

// Works in two passes over the world: the first marks and hides the polygons touching the mesh,
// the second copies the marked ones into m_polygons. Returns the number copied.
int CTunnelTool::ClipByWorld(const CMeshBuilder* mesh) {
    if (mesh == nullptr || m_world == nullptr || m_world->GetWJObjectNum() == 0) return 0;
    FreePolygons();
    // The second pass picks polygons by this flag, so marks from an earlier gathering must be gone
    // first.
    m_world->ClearClipFlags();
    int gathered = 0;
    int patchChanges = 0;
    const CPatch* lastPatch = nullptr;
    std::unique_ptr<CPolygon> piece(new CPolygon);
    const int quads = mesh->GetQuadNum();
    const int total = quads + mesh->GetTriangleNum();
    for (int i = 0; i < total; ++i) {
        // One index covers both kinds: quads come first, and triangles follow at i - quads.
        const bool quad = i < quads;
        CSpaceVertex c[4];
        if (quad) {
            mesh->GetQuad(i, c);
        } else {
            mesh->GetTriangle(i - quads, c);
        }
        if (piece == nullptr || !piece->AllocateMemForSpaceVertex(quad ? 4 : 3)) {
            Fail("Error: CDivider :: ClipByWorld()", __LINE__);
            break;
        }
        for (int k = 0; k < (quad ? 4 : 3); ++k) *piece->GetSpaceVertex(k) = c[k];
        piece->CalcGeometry();
        for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                CPolygonsGrid* grid = patch != nullptr && patch->m_temporary == 0 ? patch->GetPolygonsGrid() : nullptr;
                for (int g = 0; grid != nullptr && g < grid->GetPolygonNum(); ++g) {
                    CPolygon* polygon = grid->GetPolygon(g);
                    // Skips hidden ground, including polygons an earlier piece of the tube has
                    // just gathered, so none is counted twice.
                    if (polygon->m_closed != 0) continue;
                    // A cheap test of the bounding spheres keeps the exact intersection for pairs
                    // close enough to touch.
                    if (polygon->m_centre.Distance(piece->m_centre) >
                        polygon->GetBoundingRadius() + piece->GetBoundingRadius()) {
                        continue;
                    }
                    if (!DoPolygonsIntersect(polygon, piece.get())) continue;
                    // The clip mark selects the polygon for the second pass, the tunnel mark lets
                    // UnhideMarkedPolygons find it again, and the closed flag hides it.
                    polygon->m_clipMark = 1;
                    polygon->m_tunnelClipMark = 1;
                    polygon->m_closed = 1;
                    ++gathered;
                    // Counts changes of patch, not distinct patches: hits in A, B and A count as
                    // 3. That is never fewer than the distinct patches, so it serves as a
                    // capacity.
                    if (patch != lastPatch) {
                        ++patchChanges;
                        lastPatch = patch;
                    }
                }
            }
        }
    }
    m_gatheredCount = gathered;
    CTunnel* element = Element();
    if (element != nullptr) {
        element->AllocateMemForPatchID(patchChanges);
        element->AllocateMemForPolygonID(gathered);
    }
    if (gathered == 0) return 0;
    m_polygons = new CPolygon[static_cast<std::size_t>(gathered)];
    if (m_polygons == nullptr) return Fail("Error: CDivider :: ClipByWorld()", __LINE__), 0;
    int copied = 0;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            CPolygonsGrid* grid = patch != nullptr && patch->m_temporary == 0 ? patch->GetPolygonsGrid() : nullptr;
            for (int g = 0; grid != nullptr && g < grid->GetPolygonNum(); ++g) {
                CPolygon* polygon = grid->GetPolygon(g);
                if (polygon->m_clipMark == 0 || copied >= gathered) continue;
                if (element != nullptr) {
                    // A patch can hold many marked polygons but is recorded once, and the capacity
                    // test keeps the write inside the allocated list.
                    if (!element->ContainsPatchID(patch->m_patchID) && element->m_patchFill < element->m_patchCapacity) {
                        element->SetPatchObjectID(element->m_patchFill, object->m_objectID);
                        element->SetPatchID(element->m_patchFill, patch->m_patchID);
                        ++element->m_patchFill;
                    }
                    if (!element->ContainsPolygonID(polygon->m_polygonID) &&
                        element->m_polygonFill < element->m_polygonCapacity) {
                        element->SetPolygonID(element->m_polygonFill, polygon->m_polygonID);
                        ++element->m_polygonFill;
                    }
                }
                CPolygon& copy = m_polygons[copied];
                const int n = polygon->GetVertexNum();
                // On failure the count doesn't advance, so the next polygon reuses this slot and
                // the filled copies stay contiguous. The result can then be smaller than the
                // number gathered.
                if (!copy.AllocateMemForSpaceVertex(static_cast<std::uint8_t>(n))) {
                    Fail("Error: CTunnelTool :: IsPolygonClippedByWorld()", __LINE__);
                    continue;
                }
                for (int k = 0; k < n; ++k) polygon->CopySpaceVertexTo(k, copy.GetSpaceVertex(k));
                // The copy received positions only, so its own geometry is calculated before the
                // divider gets it.
                copy.CalcGeometry();
                ++copied;
            }
        }
    }
    m_copiedCount = copied;
    return copied;
}

// Gathers with the capped mesh, so the caps are cut as well. If no ground is touched, the divider
// is not run and the result is a copy of the input.
CMeshBuilder* CTunnelTool::ClipBaseTunnel(const CMeshBuilder* closed) {
    if (closed == nullptr) return nullptr;
    const int n = ClipByWorld(closed);
    CDivider divider;
    if (n > 0) {
        divider.SetInputPolygons(closed);
        divider.SetClipPolygonArray(m_polygons, n);
        divider.Divide();
    }
    CMeshBuilder* out = Pieces(divider, closed);
    if (out == nullptr) Fail("Error: CTunnelTool :: ClipBaseTunnel()", __LINE__);
    return out;
}

// Reverses the roles of ClipBaseTunnel: the gathered ground is the input and the open tube is the
// cutter. It gathers nothing itself, so ClipByWorld must have filled m_polygons before.
CMeshBuilder* CTunnelTool::ClipWorldScene(const CMeshBuilder* base) {
    if (base == nullptr) return nullptr;
    CDivider divider;
    if (m_copiedCount > 0) {
        divider.SetInputPolygonArray(m_polygons, m_copiedCount);
        divider.SetClipPolygons(base);
        divider.Divide();
    }
    // No fallback is given, so an uncut scene yields an empty mesh. OnCreateTunnel then leaves the
    // world patch unfilled.
    CMeshBuilder* out = Pieces(divider, nullptr);
    if (out == nullptr) Fail("Error: CTunnelTool :: ClipWorldScene()", __LINE__);
    return out;
}
