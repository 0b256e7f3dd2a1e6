#include "WJEngine2/Modelling/CRoadTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Foundation/C2DVertex.h"
#include "WJEngine2/Foundation/CMatrix4.h"
#include "WJEngine2/Foundation/Cu64Array.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Foundation/ShellServices.h"
#include "WJEngine2/Foundation/WJMath3D.h"
#include "WJEngine2/Foundation/WJMath3DIntersect.h"
#include "WJEngine2/Modelling/GeneratedObject.h"
#include "WJEngine2/Objects/CMeshBuilder.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/Tools/CDivider.h"
#include "WJEngine2/World/CRoadCut.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/GroundFromAbove.h"

namespace {

// How close, seen from above, a point may lie to a collected polygon's
// outline and still count as inside it: the pieces of a polygon share its
// corners and edges.
constexpr float kOutlineTolerance = 0.001f;

float DistanceToSegment2D(const C2DVertex& p, const C2DVertex& a, const C2DVertex& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = 0.0f;
    if (length2 > 0.0f) t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float ex = a.x + dx * t - p.x;
    const float ey = a.y + dy * t - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Every point inside the contour or within the tolerance of its outline.
bool AllPointsInsideOrOnOutline(const C2DVertex* points, int n, const C2DVertex* contour, int count) {
    for (int i = 0; i < n; ++i) {
        if (IsPointInsideContour(contour, count, &points[i].x) != 0) continue;
        bool onOutline = false;
        for (int e = 0; e < count && !onOutline; ++e) {
            onOutline = DistanceToSegment2D(points[i], contour[e], contour[(e + 1) % count]) <= kOutlineTolerance;
        }
        if (!onOutline) return false;
    }
    return true;
}

C2DVertex Ground2D(const CSpaceVertex& p) {
    float g[2];
    CRoadTool::ProjectToGround(p, g);
    C2DVertex v;
    v.x = g[0];
    v.y = g[1];
    return v;
}

// Every corner of the polygon on the inner side of the six planes of a road
// box, or no farther than the box's tolerance behind one.
bool IsInsideBox(const CGeomPlane (&planes)[6], const CPolygon* polygon) {
    for (const CGeomPlane& plane : planes) {
        for (int v = 0; v < polygon->GetVertexNum(); ++v) {
            if (plane.GetSignedDistancePtr(polygon->GetSpaceVertex(v)) < -static_cast<float>(kRoadBoxTolerance))
                return false;
        }
    }
    return true;
}

void Fail(const char* line, int place) {
    LogLine(line);
    LogPlace(__FILE__, place);
}

using SGroundBefore = CRoadTool::SGroundBefore;

// The grids stage 1 marked (the ones the later stages divide and move),
// taken before anything moves.
std::vector<SGroundBefore> GroundsReached(const CWorld& world) {
    std::vector<SGroundBefore> grounds;
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        const CWJObject* object = world.GetWJObject(o);
        if (object == nullptr || object->m_sourceMark == 0) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            const CPatch* patch = object->GetPatch(p);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            if (grid == nullptr || patch->m_sourceMark == 0) continue;
            SGroundBefore ground{object->m_objectID, patch->m_patchID, {}};
            ground.positions.reserve(static_cast<std::size_t>(grid->GetVertexNum()));
            for (int v = 0; v < grid->GetVertexNum(); ++v) ground.positions.push_back(*grid->GetVertex(v));
            grounds.push_back(std::move(ground));
        }
    }
    return grounds;
}

// Into the cut's record: per grid reached, the vertices the cut moved and
// the pieces it added (numbered above the last polygon ID before it).
void RecordDividedGrounds(const CWorld& world, const std::vector<SGroundBefore>& grounds,
                          std::uint64_t lastPolygonID, CRoadCut& cut) {
    for (const SGroundBefore& ground : grounds) {
        const CPatch* patch = world.FindPatchInWJObjectByID(IdLow(ground.objectID), IdHigh(ground.objectID),
                                                            IdLow(ground.patchID), IdHigh(ground.patchID));
        const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        CRoadCut::SDividedGrid divided;
        divided.objectID = ground.objectID;
        divided.patchID = ground.patchID;
        divided.vertexCount = static_cast<std::int32_t>(ground.positions.size());
        const int kept = std::min(divided.vertexCount, grid->GetVertexNum());
        for (int v = 0; v < kept; ++v) {
            const CSpaceVertex& before = ground.positions[static_cast<std::size_t>(v)];
            const CSpaceVertex& after = *grid->GetVertex(v);
            if (before.x != after.x || before.y != after.y || before.z != after.z) {
                divided.moved.push_back({v, before, after});
            }
        }
        for (int i = 0; i < grid->GetPolygonNum(); ++i) {
            const std::uint64_t id = grid->GetPolygon(i)->m_polygonID;
            if (id > lastPolygonID) divided.addedPolygonIDs.push_back(id);
        }
        if (!divided.moved.empty() || !divided.addedPolygonIDs.empty()) cut.m_dividedGrids.push_back(std::move(divided));
    }
}

// The shown polygons of the road objects (of IDs up to the limit, when it is
// not 0) seen from above.
struct SRoadCover {
    std::vector<SFootprint> roads;

    // A road polygon holds the polygon's middle.
    bool HoldsMiddleOf(const CPolygon& polygon) const {
        double x = 0.0, z = 0.0;
        if (!MiddleOf(&polygon, &x, &z)) return false;
        return std::any_of(roads.begin(), roads.end(), [&](const SFootprint& f) { return FootprintHolds(f, x, z); });
    }
};

SRoadCover RoadsOver(const CWorld& world, std::uint64_t lastObjectID) {
    SRoadCover cover;
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        const CWJObject* object = world.GetWJObject(o);
        if (object == nullptr || object->m_objectType != CWJObject::kRoad) continue;
        if (lastObjectID != 0 && object->m_objectID > lastObjectID) continue;
        cover.roads.push_back(FootprintOf(object, true));
    }
    return cover;
}

// Into held: the places of the ground's corners near the outline (near(a,
// b) for an edge) that lie on another polygon's edge, and that edge's ends.
template <class Near>
void HoldTJunctions(const SFootprint& ground, Near&& near, std::set<std::pair<float, float>>* held) {
    // The edges near the outline in buckets of a metre seen from above;
    // each corner near the outline is looked for on the edges of its bucket.
    struct SEdgeOf {
        const CSpaceVertex* a;
        const CSpaceVertex* b;
    };
    std::map<std::pair<int, int>, std::vector<SEdgeOf>> buckets;
    const auto bucket = [](double v) { return static_cast<int>(std::floor(v)); };
    std::vector<const CSpaceVertex*> corners;
    for (const CPolygon* polygon : ground.polygons) {
        for (int k = 0, n = polygon->GetVertexNum(); k < n; ++k) {
            const CSpaceVertex* a = polygon->GetSpaceVertex(k);
            const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
            if (a == nullptr || b == nullptr || !near(*a, *b)) continue;
            corners.push_back(a);
            for (int x = bucket(std::min(a->x, b->x)); x <= bucket(std::max(a->x, b->x)); ++x)
                for (int z = bucket(std::min(a->z, b->z)); z <= bucket(std::max(a->z, b->z)); ++z)
                    buckets[{x, z}].push_back({a, b});
        }
    }
    const auto hold = [held](const CSpaceVertex& v) { held->insert({v.x, v.z}); };
    for (const CSpaceVertex* p : corners) {
        const auto found = buckets.find({bucket(p->x), bucket(p->z)});
        if (found == buckets.end()) continue;
        for (const SEdgeOf& edge : found->second) {
            const double dx = edge.b->x - edge.a->x, dz = edge.b->z - edge.a->z, length2 = dx * dx + dz * dz;
            if (length2 <= 0.0) continue;
            const double t = ((p->x - edge.a->x) * dx + (p->z - edge.a->z) * dz) / length2;
            const double along = std::sqrt(length2);
            if (t * along <= kOnOutline || (1.0 - t) * along <= kOnOutline) continue;
            if (std::fabs((p->z - edge.a->z) * dx - (p->x - edge.a->x) * dz) / along > kOnOutline) continue;
            hold(*p);
            hold(*edge.a);
            hold(*edge.b);
        }
    }
}

}  // namespace

// ---- Progress -------------------------------------------------------------------------

void CRoadTool::ProgressBegin(const char* text) {
    ShowProgress(1);
    SetProgressPos(0.0f);
    SetProgressText(text);
}

void CRoadTool::ProgressPart(const char* text) {
    SetProgressPos(0.0f);
    SetProgressText(text);
}

void CRoadTool::ProgressStep(int i, int n) {
    if (n > 0) SetProgressPos(static_cast<float>(i) / static_cast<float>(n));
}

void CRoadTool::ProgressEnd() { ShowProgress(0); }

// ---- Lifecycle and operations ------------------------------------------------------

CRoadTool::~CRoadTool() {
    delete m_srcPolygonIDs;
    delete m_wallPolygons;
    delete m_srcPolygons;
}

void CRoadTool::ProjectToGround(const CSpaceVertex& position, float out[2]) {
    static const CMatrix4 ground = [] {
        CVector3 up(0.0f, 1.0f, 0.0f);
        CVector3 down(0.0f, 0.0f, -1.0f);
        CVector3 axis;
        float degrees = 0.0f;
        GetRotationAxisAndAngle(&up, &down, &axis, &degrees);
        CMatrix4 m;
        m.SetIdentity();
        m.RotateAboutAxis(&axis, degrees);
        return m;
    }();
    CSpaceVertex p = position;
    ground.TransformVector(&p);
    out[0] = p.x;
    out[1] = p.y;
}

void CRoadTool::ClipQuadEdgeDistances(const float p[2], const float q[4][2], float d[4], float t[4]) {
    // The side of the edges on which the quad's centre lies is the inside.
    const float centre[2] = {(q[0][0] + q[1][0] + q[2][0] + q[3][0]) * 0.25f,
                             (q[0][1] + q[1][1] + q[2][1] + q[3][1]) * 0.25f};
    float sign = 1.0f;
    for (int s = 0; s < 4; ++s) {
        float unused = 0.0f;
        const float c = DistancePointToLine2DByPoints(centre, q[s], q[(s + 1) % 4], &unused);
        if (c != 0.0f) {
            sign = c > 0.0f ? 1.0f : -1.0f;
            break;
        }
    }
    for (int s = 0; s < 4; ++s) d[s] = sign * DistancePointToLine2DByPoints(p, q[s], q[(s + 1) % 4], &t[s]);
}

CRoad* CRoadTool::GetRoad() const {
    if (m_world == nullptr || m_roadNum == 0) return nullptr;
    for (CRoad* road = m_world->GetRoadList(); road != nullptr; road = road->GetNext()) {
        if (road->m_roadNum == m_roadNum) return road;
    }
    return nullptr;
}

CRoad* CRoadTool::OnCreateSideLines() {
    if (m_world == nullptr || m_line == nullptr || !IsWorldLine(m_world, m_line)) return nullptr;
    const std::int32_t number = m_world->GetMaxRoadNum() + 1;
    CRoad* road = m_world->CreateNewRoad();
    if (road == nullptr) {
        Fail("Error: CRoadTool :: OnCreateSideLines()", __LINE__);
        return nullptr;
    }
    road->m_roadNum = number;
    road->SetLine(m_line, m_width, m_world);
    road->m_width = m_width;
    road->m_depth = m_depth;
    road->m_heightStep = m_heightStep;
    road->m_polygonsNum = m_polygonsNum;
    road->m_roadsidePolygonsNum = m_roadsidePolygonsNum;
    road->m_roadsideWidthPercent = m_roadsideWidth;
    road->m_stage = CRoad::kStageSideLines;
    m_roadNum = number;
    return road;
}

void CRoadTool::OnUpdateSideLines() {
    CRoad* road = GetRoad();
    if (road == nullptr) return;
    road->SetRoadPolygons(m_width, m_heightStep, m_polygonsNum, m_roadsideWidth, m_roadsidePolygonsNum,
                          m_textureSet);
    road->m_stage = CRoad::kStagePolygons;
}

void CRoadTool::BeginCutState(const CRoad& road) {
    m_cut = SCutState{};
    m_cut.running = true;
    const CMeshBuilder* clip = road.m_clipPolygons;
    if (clip == nullptr || clip->GetQuadNum() == 0) return;
    // The outline's bounds seen from above, widened by the farthest a
    // vertex is snapped.
    double minX = 1e300, maxX = -1e300, minZ = 1e300, maxZ = -1e300;
    for (int q = 0; q < clip->GetQuadNum(); ++q) {
        CSpaceVertex c[4];
        clip->GetQuad(q, c);
        for (const CSpaceVertex& corner : c) {
            minX = std::min(minX, static_cast<double>(corner.x)), maxX = std::max(maxX, static_cast<double>(corner.x));
            minZ = std::min(minZ, static_cast<double>(corner.z)), maxZ = std::max(maxZ, static_cast<double>(corner.z));
        }
    }
    constexpr double kReach = 0.1;
    minX -= kReach, maxX += kReach, minZ -= kReach, maxZ += kReach;
    const auto near = [&](const CSpaceVertex& a, const CSpaceVertex& b) {
        return std::max(a.x, b.x) >= minX && std::min(a.x, b.x) <= maxX && std::max(a.z, b.z) >= minZ &&
               std::min(a.z, b.z) <= maxZ;
    };
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        const CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || !StoodAtTheCut(object) || object->m_objectType == CWJObject::kInserted) continue;
        const SFootprint footprint = FootprintOf(object, false);
        if (footprint.maxX < minX || footprint.minX > maxX || footprint.maxZ < minZ || footprint.minZ > maxZ) continue;
        if (object->m_objectType == CWJObject::kRoad) {
            for (const CPolygon* polygon : footprint.polygons) {
                for (int k = 0, n = polygon->GetVertexNum(); k < n; ++k) {
                    const CSpaceVertex* a = polygon->GetSpaceVertex(k);
                    const CSpaceVertex* b = polygon->GetSpaceVertex((k + 1) % n);
                    if (a != nullptr && b != nullptr && near(*a, *b)) m_cut.roadEdges.push_back({a->x, a->z, b->x, b->z});
                }
            }
        }
        if (object->m_objectType != CWJObject::kRoad || m_divideRoad != 0)
            HoldTJunctions(footprint, near, &m_cut.heldPlaces);
    }
}

bool CRoadTool::CutGround(CRoad* road, std::vector<SGroundBefore>* grounds) {
    bool ok = true;
    m_hiddenGround.clear();
    BeginCutState(*road);
    // The grids stage 1 reached, with the vertex counts the division's
    // pieces come after.
    const auto reached = [&] {
        *grounds = GroundsReached(*m_world);
        for (const SGroundBefore& ground : *grounds) {
            const CPatch* patch = m_world->FindPatchInWJObjectByID(IdLow(ground.objectID), IdHigh(ground.objectID),
                                                                   IdLow(ground.patchID), IdHigh(ground.patchID));
            if (patch != nullptr && patch->GetPolygonsGrid() != nullptr)
                m_cut.grids.emplace_back(patch->GetPolygonsGrid(), static_cast<int>(ground.positions.size()));
        }
    };
    if (m_dontDivideLandscape == 0) {
        ok = DefineSrcPolygons(road);
        if (ok) reached();
        ok = ok && AlignmentInnerSceneVertices(road);
        if (ok && road->m_clipPolygons != nullptr) PlanAlignment(*road->m_clipPolygons);
        ok = ok && DivideSrcPolygons(road);
        if (ok) m_world->DefineMinMaxPolygonsID();
        ok = ok && DeleteUnnecessaryPolygons(road) && AlignmentSceneVertices(road);
        // Stage 6 may put pieces' corners on one point: they become one
        // vertex, so that the pieces meet as the ground does. Left apart, the
        // next polygon deleted from the grid (a later road's delete) would
        // merge them and renumber the vertices this cut leaves, and the
        // ground would not come back as it was. The vertices before the cut
        // keep their indices, which its record holds.
        if (ok)
            for (const auto& [grid, count] : m_cut.grids) grid->VertexOptimizationFrom(count);
    } else {
        ok = DefineSrcPolygonsDontDivideLandscape(road);
        if (ok) reached();
        if (ok && m_dontAlignLand == 0) ok = AlignmentInnerSceneVerticesDontDivideLandscape(road);
    }
    m_cut = SCutState{};
    return ok;
}

void CRoadTool::RecordCut(const CRoad& road, const std::vector<SGroundBefore>& grounds, std::uint64_t lastPolygonID,
                          std::uint64_t lastObjectID, CRoadCut& cut) {
    RecordHiddenGround(cut);
    RecordDividedGrounds(*m_world, grounds, lastPolygonID, cut);
    cut.m_outline.clear();
    for (int q = 0; road.m_clipPolygons != nullptr && q < road.m_clipPolygons->GetQuadNum(); ++q) {
        std::array<CSpaceVertex, 4> corners;
        road.m_clipPolygons->GetQuad(q, corners.data());
        cut.m_outline.push_back(corners);
    }
    cut.m_depth = m_depth;
    cut.m_divideRoad = m_divideRoad;
    cut.m_dontDivideLandscape = m_dontDivideLandscape;
    cut.m_dontAlignLand = m_dontAlignLand;
    cut.m_lastObjectID = lastObjectID;
    cut.m_remake = &CRoadTool::RemakeCut;
}

void CRoadTool::RefreshCutObjects() {
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || object->m_sourceMark == 0) continue;
        object->ReleaseRenderSet();
        object->PrepeareRenderSet();
    }
}

int CRoadTool::OnCreateRoad() {
    CRoad* road = GetRoad();
    if (road == nullptr) return 0;
    // The pieces the cut adds are numbered above the world's last polygon
    // ID; the grids stage 1 reaches are the ones the later stages move.
    // A cut made again replaces the road's earlier one: left standing, its
    // objects would lie under the new ones (the new cut hides them) and
    // outlive a Cancel of the run, which takes back only the last cut.
    TakeBackBuiltObjects(*road);
    const std::uint64_t lastPolygonID = m_world->GetLastPolygonID();
    const std::uint64_t lastObjectID = m_world->GetLastWJObjectID();
    std::vector<SGroundBefore> grounds;
    bool ok = CutGround(road, &grounds);
    if (ok && m_dontDivideLandscape != 0 && m_dontAlignRoad == 0) AlignmentRoadVertices(road);
    ok = ok && CreateRoadWJObject(road);
    road->m_stage = 3;
    if (!ok) {
        ProgressEnd();
        return 0;
    }
    if (!road->m_builtObjectIDs.empty()) {
        std::unique_ptr<CRoadCut> cut(new CRoadCut);
        if (cut != nullptr) {
            cut->m_roadObjectIDs = road->m_builtObjectIDs;
            RecordCut(*road, grounds, lastPolygonID, lastObjectID, *cut);
            m_world->AddRoadCut(cut.release());
        }
    }
    m_hiddenGround.clear();
    RefreshCutObjects();
    if (m_dontDivideLandscape == 0) {
        ProgressBegin("stage 8 of 8");
        ProgressEnd();
    }
    return 1;
}

bool CRoadTool::RemakeCut(CWorld& world, CRoadCut& cut) {
    CRoadTool tool;
    tool.m_world = &world;
    tool.m_depth = cut.m_depth;
    tool.m_divideRoad = cut.m_divideRoad;
    tool.m_dontDivideLandscape = cut.m_dontDivideLandscape;
    tool.m_dontAlignLand = cut.m_dontAlignLand;
    tool.m_lastObjectID = cut.m_lastObjectID;
    tool.m_remaking = true;
    std::unique_ptr<CRoad> road(new CRoad);
    if (road == nullptr) return false;
    road->m_clipPolygons = new CMeshBuilder;
    if (road->m_clipPolygons == nullptr) return false;
    for (const std::array<CSpaceVertex, 4>& corners : cut.m_outline) {
        if (road->m_clipPolygons->AddQuad(corners.data()) == 0) return false;
    }
    // The patches the cut takes into edit mode go back to normal mode with
    // what it did, as the Road panel's Apply leaves them; one in edit mode
    // already (a road run of the panel) stays so.
    // The marks the stages set are another run's (the panel's Apply and
    // Cancel go by them): they are kept as they were.
    std::vector<const CPatch*> editing;
    std::vector<std::uint8_t> marks;
    const auto forEachMark = [&world](auto&& f) {
        for (int o = 0; o < world.GetWJObjectNum(); ++o) {
            CWJObject* object = world.GetWJObject(o);
            if (object == nullptr) continue;
            f(object->m_sourceMark);
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                f(patch->m_sourceMark);
                if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) f(grid->m_lightCompilerMark);
            }
        }
    };
    forEachMark([&marks](std::uint8_t& mark) { marks.push_back(mark); });
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        const CWJObject* object = world.GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p)
            if (object->GetPatch(p)->m_mode == 2) editing.push_back(object->GetPatch(p));
    }
    const std::uint64_t lastPolygonID = world.GetLastPolygonID();
    std::vector<SGroundBefore> grounds;
    const bool ok = tool.CutGround(road.get(), &grounds);
    ProgressEnd();
    for (int o = 0; o < world.GetWJObjectNum(); ++o) {
        CWJObject* object = world.GetWJObject(o);
        if (object == nullptr || object->m_sourceMark == 0) continue;
        for (int p = 0; p < object->GetPatchNum(); ++p) {
            CPatch* patch = object->GetPatch(p);
            if (patch->m_mode == 2 && std::find(editing.begin(), editing.end(), patch) == editing.end())
                patch->SwitchToMode(1, 1);
        }
        object->CalcGeometry();
    }
    if (ok) {
        cut.ForgetGround();
        tool.RecordCut(*road, grounds, lastPolygonID, cut.m_lastObjectID, cut);
    }
    tool.RefreshCutObjects();
    std::size_t next = 0;
    forEachMark([&](std::uint8_t& mark) { mark = next < marks.size() ? marks[next++] : mark; });
    return ok;
}

int CRoadTool::OnDeleteSideLines() {
    if (m_world == nullptr) return 0;
    CRoad* road = GetRoad();
    if (road != nullptr) m_world->DeleteRoad(road);
    m_roadNum = 0;
    m_world->ClearNewWJObjectFlags();
    return m_world->GetWJObjectNum();
}

bool CRoadTool::DeleteWorldLine(CRoad* road) {
    if (m_world == nullptr || m_world->GetRoadList() == nullptr || road == nullptr) return false;
    if (road == GetRoad()) m_roadNum = 0;
    return m_world->DeleteRoad(road);
}

void CRoadTool::TakeBackBuiltObjects(CRoad& road) {
    if (m_world == nullptr) return;
    // The record is taken first: a ground given back may make later roads'
    // cuts again, and nothing of the record is read after.
    const std::vector<std::uint64_t> built = std::move(road.m_builtObjectIDs);
    road.m_builtObjectIDs.clear();
    for (const std::uint64_t id : built) {
        CWJObject* object = m_world->FindWJObjectByID(IdLow(id), IdHigh(id));
        if (object == nullptr) continue;
        m_world->GiveBackGroundOf(object);
        m_world->DeleteWJObject(object);
    }
}

void CRoadTool::OnCancelRoad() {
    CRoad* road = GetRoad();
    if (road == nullptr) return;
    TakeBackBuiltObjects(*road);
    road->m_stage = CRoad::kStagePolygons;
    m_roadNum = 0;
}

std::vector<CWJObject*> CRoadTool::FindRoadBuiltOn(CLine& line) const {
    std::vector<CWJObject*> found;
    if (m_world == nullptr || line.GetSplinePointNum() < 2) return found;
    // Points along the curve, short of its ends (the road's first and last
    // rows end on them).
    constexpr int kSamples = 24;
    std::vector<CSpaceVertex> along;
    for (int k = 1; k < kSamples; ++k) {
        CSpaceVertex point;
        line.GetPointAtParam(static_cast<float>(k) / kSamples, &point);
        along.push_back(point);
    }
    // The roads, by name, with their objects and what these cover.
    struct SRoadObjects {
        std::vector<CWJObject*> objects;
        std::vector<SFootprint> footprints;
    };
    std::map<std::string, SRoadObjects> roads;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || object->m_objectType != CWJObject::kRoad || object->GetName() == nullptr) continue;
        SRoadObjects& road = roads[object->GetName()];
        road.objects.push_back(object);
        road.footprints.push_back(FootprintOf(object, false));
    }
    std::uint64_t newest = 0;
    for (const auto& entry : roads) {
        const SRoadObjects& road = entry.second;
        const bool holds = std::all_of(along.begin(), along.end(), [&](const CSpaceVertex& p) {
            return std::any_of(road.footprints.begin(), road.footprints.end(),
                               [&](const SFootprint& f) { return FootprintHolds(f, p.x, p.z); });
        });
        std::uint64_t last = 0;
        for (const CWJObject* object : road.objects) last = std::max(last, object->m_objectID);
        if (!holds || last < newest) continue;
        newest = last;
        found = road.objects;
    }
    return found;
}

std::vector<CWJObject*> CRoadTool::FindRoadObjectsOf(const CRoad& road) const {
    std::vector<CWJObject*> found;
    if (m_world == nullptr) return found;
    for (const std::uint64_t id : road.m_builtObjectIDs) {
        if (CWJObject* object = m_world->FindWJObjectByID(IdLow(id), IdHigh(id))) found.push_back(object);
    }
    if (!road.m_builtObjectIDs.empty() || road.m_polygonCount <= 0) return found;
    // The middles of the road's polygons seen from above, in buckets of a
    // metre; a middle is looked for in its bucket and the eight around it.
    constexpr double kSameMiddle = 0.01;
    std::map<std::pair<long long, long long>, std::vector<std::pair<double, double>>> middles;
    const auto bucket = [](double v) { return static_cast<long long>(std::floor(v)); };
    for (int i = 0; i < road.m_polygonCount; ++i) {
        double x = 0.0, z = 0.0;
        const CPolygon* polygon = road.GetRoadPolygon(i);
        if (polygon != nullptr && MiddleOf(polygon, &x, &z)) middles[{bucket(x), bucket(z)}].push_back({x, z});
    }
    const auto onTheRoad = [&](const CPolygon& polygon) {
        double x = 0.0, z = 0.0;
        if (!MiddleOf(&polygon, &x, &z)) return false;
        for (long long bx = bucket(x) - 1; bx <= bucket(x) + 1; ++bx) {
            for (long long bz = bucket(z) - 1; bz <= bucket(z) + 1; ++bz) {
                const auto cell = middles.find({bx, bz});
                if (cell == middles.end()) continue;
                for (const auto& [mx, mz] : cell->second)
                    if (std::fabs(mx - x) <= kSameMiddle && std::fabs(mz - z) <= kSameMiddle) return true;
            }
        }
        return false;
    };
    // The road objects by name; a name any of whose polygons lies off the
    // road is another road's.
    struct SRoadObjects {
        std::vector<CWJObject*> objects;
        bool onTheRoad = true;
        std::uint64_t last = 0;
    };
    std::map<std::string, SRoadObjects> roads;
    for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
        CWJObject* object = m_world->GetWJObject(o);
        if (object == nullptr || object->m_objectType != CWJObject::kRoad || object->GetName() == nullptr) continue;
        SRoadObjects& named = roads[object->GetName()];
        named.objects.push_back(object);
        named.last = std::max(named.last, object->m_objectID);
        for (int p = 0; p < object->GetPatchNum() && named.onTheRoad; ++p) {
            const CPatch* patch = object->GetPatch(p);
            const CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
            for (int i = 0; grid != nullptr && i < grid->GetPolygonNum() && named.onTheRoad; ++i) {
                const CPolygon* polygon = grid->GetPolygon(i);
                named.onTheRoad = polygon != nullptr && onTheRoad(*polygon);
            }
        }
    }
    std::uint64_t newest = 0;
    for (const auto& entry : roads) {
        if (!entry.second.onTheRoad || entry.second.last < newest) continue;
        newest = entry.second.last;
        found = entry.second.objects;
    }
    return found;
}

void CRoadTool::RecordHiddenGround(CRoadCut& cut) {
    const std::vector<SHiddenGround> hidden = std::move(m_hiddenGround);
    m_hiddenGround.clear();
    std::vector<SHiddenGround> patches;
    for (const SHiddenGround& h : hidden) {
        bool known = false;
        for (const SHiddenGround& p : patches) known = known || (p.objectID == h.objectID && p.patchID == h.patchID);
        if (!known) patches.push_back(h);
    }
    if (hidden.empty() || cut.AllocateMemForPatchID(static_cast<std::int32_t>(patches.size())) == 0 ||
        cut.AllocateMemForPolygonID(static_cast<std::int32_t>(hidden.size())) == 0) {
        return;
    }
    for (const SHiddenGround& p : patches) {
        cut.SetPatchID(cut.m_patchFill, p.patchID);
        cut.SetPatchObjectID(cut.m_patchFill++, p.objectID);
    }
    for (const SHiddenGround& h : hidden) cut.SetPolygonID(cut.m_polygonFill++, h.polygonID);
}

bool CRoadTool::StoodAtTheCut(const CWJObject* object) const {
    return m_lastObjectID == 0 || object->m_objectID <= m_lastObjectID;
}

bool CRoadTool::IsConsideredObject(const CWJObject* object) const {
    if (object == nullptr || object->m_sourceMark == 0 || object->GetPatchNum() == 0) return false;
    if (object->m_objectType == CWJObject::kInserted) return false;
    return !(object->m_objectType == CWJObject::kRoad && m_divideRoad == 0);
}

// ---- Stage 1 --------------------------------------------------------------------------

bool CRoadTool::DefineSrcPolygons(CRoad* road) {
    return CollectSrcPolygons(road, true, "Error: CRoadTool :: DefineSrcPolygons()");
}

bool CRoadTool::DefineSrcPolygonsDontDivideLandscape(CRoad* road) {
    return CollectSrcPolygons(road, false, "Error: CRoadTool :: DefineSrcPolygonsDontDivideLandscape()");
}

bool CRoadTool::CollectSrcPolygons(CRoad* road, bool divide, const char* errorLine) {
    if (road == nullptr || m_world == nullptr || road->m_clipPolygons == nullptr ||
        road->m_clipPolygons->GetQuadNum() == 0 || m_world->GetWJObjectNum() == 0) {
        return true;
    }
    delete m_wallPolygons;
    m_wallPolygons = new CMeshBuilder;
    if (m_wallPolygons == nullptr) return Fail(errorLine, __LINE__), false;
    if (divide) {
        delete m_srcPolygons;
        m_srcPolygons = new CMeshBuilder;
        if (m_srcPolygons == nullptr) return Fail(errorLine, __LINE__), false;
    }
    delete m_srcPolygonIDs;
    m_srcPolygonIDs = new Cu64Array;
    if (m_srcPolygonIDs == nullptr) return Fail(errorLine, __LINE__), false;
    std::unique_ptr<CPolygon> wall(new CPolygon);
    if (wall == nullptr || !wall->AllocateMemForSpaceVertex(4)) return Fail(errorLine, __LINE__), false;

    m_world->ClearSourceFlags();
    m_hiddenSources.clear();
    // Hidden ground under a road is divided too, its pieces staying hidden,
    // so that when that road goes (also after the world was saved and
    // opened again) the ground beside this road can be shown without any of
    // it under this one. A polygon divided before lies under its pieces and
    // is passed by.
    const SRoadCover roads = divide ? RoadsOver(*m_world, m_lastObjectID) : SRoadCover{};
    CSpaceVertex h;
    h.Set(0.0f, m_depth, 0.0f);
    const CMeshBuilder& clip = *road->m_clipPolygons;
    const int quads = clip.GetQuadNum();
    ProgressBegin("stage 1 of 8");
    for (int q = 0; q < quads; ++q) {
        ProgressStep(q, quads);
        CSpaceVertex c[4];
        clip.GetQuad(q, c);
        for (int e = 0; e < 4; ++e) {
            const CSpaceVertex& a = c[e];
            const CSpaceVertex& b = c[(e + 1) % 4];
            CSpaceVertex corners[4] = {a + h, b + h, b - h, a - h};
            for (int k = 0; k < 4; ++k) *wall->GetSpaceVertex(k) = corners[k];
            wall->CalcGeometry();
            if (m_wallPolygons->AddQuad(corners) == 0) {
                ProgressEnd();
                return Fail(errorLine, __LINE__), false;
            }
            const float r = 1.15f * wall->GetBoundingRadius();
            const CSpaceVertex centre = wall->m_centre;
            for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
                CWJObject* object = m_world->GetWJObject(o);
                if (object == nullptr || object->GetPatchNum() == 0) continue;
                if (object->m_objectType == CWJObject::kInserted) continue;
                if (object->m_objectType == CWJObject::kRoad && m_divideRoad == 0) continue;
                if (!StoodAtTheCut(object)) continue;
                for (int p = 0; p < object->GetPatchNum(); ++p) {
                    CPatch* patch = object->GetPatch(p);
                    CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                    if (grid == nullptr || !grid->IsPointNearBoundingSphere(&centre, r)) continue;
                    for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                        CPolygon* polygon = grid->GetPolygon(i);
                        if (polygon == nullptr) continue;
                        const std::uint64_t id = polygon->m_polygonID;
                        const bool hidden = polygon->m_closed != 0;
                        if (hidden && !divide) continue;
                        if (!polygon->IsPointNearBoundingSphere(&centre, r)) continue;
                        if (m_srcPolygonIDs->Contains(IdLow(id), IdHigh(id))) continue;
                        if (!DoPolygonsIntersect(polygon, wall.get())) continue;
                        // Of the hidden ground, only what lies under a road
                        // and under no piece of itself (a search of its
                        // grid, so asked last).
                        if (hidden && (!roads.HoldsMiddleOf(*polygon) || CWorld::IsDividedPolygon(*grid, *polygon)))
                            continue;
                        if (divide) {
                            patch->ConvertToPolygonsGrid();
                            grid = patch->GetPolygonsGrid();
                            polygon = grid != nullptr ? grid->FindPolygonById(IdLow(id), IdHigh(id)) : nullptr;
                            if (polygon == nullptr) break;
                            if (m_srcPolygons->AddPolygon(polygon) == 0) {
                                ProgressEnd();
                                return Fail(errorLine, __LINE__), false;
                            }
                        }
                        const std::uint32_t before = m_srcPolygonIDs->GetCount();
                        if (m_srcPolygonIDs->AddTou64Array(IdLow(id), IdHigh(id)) == before) {
                            ProgressEnd();
                            return Fail(errorLine, __LINE__), false;
                        }
                        // The end of the stage closes the sources in divide
                        // mode.
                        if (divide && !hidden) m_hiddenGround.push_back({object->m_objectID, patch->m_patchID, id});
                        if (hidden) m_hiddenSources.push_back(id);
                        patch->SwitchToMode(2, 0);
                        object->m_sourceMark = 1;
                        patch->m_sourceMark = 1;
                        grid->m_lightCompilerMark = 1;
                    }
                }
            }
        }
    }
    if (divide) {
        for (std::uint32_t i = 0; i < m_srcPolygonIDs->GetCount(); ++i) {
            const std::uint64_t id = m_srcPolygonIDs->GetAt(static_cast<int>(i));
            CPolygon* polygon = m_world->FindPolygonByID(IdLow(id), IdHigh(id));
            if (polygon != nullptr) polygon->m_closed = 1;
        }
    }
    ProgressEnd();
    return true;
}

// ---- Stage 3 --------------------------------------------------------------------------

CPolygonsGrid* CRoadTool::FindSrcPolygonsGrid(const CSpaceVertex* points, int count) const {
    if (points == nullptr || count <= 1 || m_srcPolygonIDs == nullptr || m_srcPolygons == nullptr ||
        m_world == nullptr) {
        return nullptr;
    }
    std::unique_ptr<C2DVertex[]> flat(new C2DVertex[static_cast<std::size_t>(count)]);
    if (flat == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) flat[static_cast<std::size_t>(i)] = Ground2D(points[i]);

    std::uint64_t id = 0;
    for (int t = 0; t < m_srcPolygons->GetTriangleNum() && id == 0; ++t) {
        CSpaceVertex c[3];
        m_srcPolygons->GetTriangle(t, c);
        const C2DVertex contour[3] = {Ground2D(c[0]), Ground2D(c[1]), Ground2D(c[2])};
        if (AllPointsInsideOrOnOutline(flat.get(), count, contour, 3)) id = m_srcPolygons->GetTriangleId(t);
    }
    for (int q = 0; q < m_srcPolygons->GetQuadNum() && id == 0; ++q) {
        CSpaceVertex c[4];
        m_srcPolygons->GetQuad(q, c);
        const C2DVertex contour[4] = {Ground2D(c[0]), Ground2D(c[1]), Ground2D(c[2]), Ground2D(c[3])};
        if (AllPointsInsideOrOnOutline(flat.get(), count, contour, 4)) id = m_srcPolygons->GetQuadId(q);
    }
    if (id == 0) return nullptr;
    return m_world->FindPolygonsGridByPolygonID(IdLow(id), IdHigh(id));
}

namespace {

// ---- The pieces of one collected polygon, seen from above ----

double Cross(const SFlatPoint& o, const SFlatPoint& a, const SFlatPoint& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

std::vector<SFlatPoint> Flat(const CSpaceVertex* corners, int n) {
    std::vector<SFlatPoint> points;
    for (int k = 0; k < n; ++k) points.push_back({corners[k].x, corners[k].z});
    return points;
}

// A wall of the road outline seen from above: the segment along its foot.
struct SWallFoot {
    SFlatPoint a, b;
};

// How far inside a piece's outline a wall must run to cut it: what the
// single precision of the pieces' corners leaves of a point on a wall. A
// wall running through a piece farther in (also a merged cut point of the
// divider) leaves the piece partly inside and partly outside the road.
constexpr double kCutTolerance = 1e-4;

// The wall runs through the convex piece's inside, farther than the
// tolerance from its outline, over more than the tolerance.
bool WallCutsPiece(const SWallFoot& wall, const std::vector<SFlatPoint>& piece) {
    const double orientation = TwiceSignedArea(piece) >= 0.0 ? 1.0 : -1.0;
    double t0 = 0.0, t1 = 1.0;
    const double dx = wall.b.x - wall.a.x, dz = wall.b.z - wall.a.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    if (length <= kCutTolerance) return false;
    for (std::size_t k = 0; k < piece.size(); ++k) {
        const SFlatPoint& p = piece[k];
        const SFlatPoint& q = piece[(k + 1) % piece.size()];
        const double ex = q.x - p.x, ez = q.z - p.z;
        const double edge = std::sqrt(ex * ex + ez * ez);
        if (edge <= 0.0) continue;
        // The distance of the wall's point at t inside the edge's line, less
        // the tolerance: start + slope * t.
        const double start = orientation * (ex * (wall.a.z - p.z) - ez * (wall.a.x - p.x)) / edge - kCutTolerance;
        const double slope = orientation * (ex * dz - ez * dx) / edge;
        if (std::fabs(slope) < 1e-12) {
            if (start < 0.0) return false;
            continue;
        }
        const double t = -start / slope;
        if (slope > 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 >= t1) return false;
    }
    return (t1 - t0) * length > kCutTolerance;
}

// The divider's pieces cover the collected polygon exactly, seen from
// above (their areas add up to its area), and no wall runs through one of
// them: then each lies wholly inside or outside the road.
bool PiecesFitTheSource(const CMeshBuilder& pieces, const std::vector<SFlatPoint>& source,
                        const std::vector<SWallFoot>& walls) {
    double area = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool quads = pass == 1;
        const int n = quads ? pieces.GetQuadNum() : pieces.GetTriangleNum();
        for (int i = 0; i < n; ++i) {
            CSpaceVertex c[4];
            if (quads) {
                pieces.GetQuad(i, c);
            } else {
                pieces.GetTriangle(i, c);
            }
            const std::vector<SFlatPoint> piece = Flat(c, quads ? 4 : 3);
            area += std::fabs(TwiceSignedArea(piece)) * 0.5;
            for (const SWallFoot& wall : walls)
                if (WallCutsPiece(wall, piece)) return false;
        }
    }
    const double whole = std::fabs(TwiceSignedArea(source)) * 0.5;
    return std::fabs(area - whole) <= 1e-4 * whole + 1e-4;
}

// The convex polygon split by the line through the wall's foot: the parts
// on either side, each kept when it has an area.
void SplitByLine(const std::vector<SFlatPoint>& polygon, const SWallFoot& wall,
                 std::vector<std::vector<SFlatPoint>>* out) {
    std::vector<SFlatPoint> sides[2];
    const auto side = [&](const SFlatPoint& p) { return Cross(wall.a, wall.b, p); };
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const SFlatPoint& p = polygon[k];
        const SFlatPoint& q = polygon[(k + 1) % polygon.size()];
        const double sp = side(p), sq = side(q);
        if (sp >= 0.0) sides[0].push_back(p);
        if (sp <= 0.0) sides[1].push_back(p);
        if ((sp > 0.0 && sq < 0.0) || (sp < 0.0 && sq > 0.0)) {
            const double t = sp / (sp - sq);
            const SFlatPoint crossing = {p.x + t * (q.x - p.x), p.z + t * (q.z - p.z)};
            sides[0].push_back(crossing);
            sides[1].push_back(crossing);
        }
    }
    for (std::vector<SFlatPoint>& part : sides)
        if (part.size() >= 3 && std::fabs(TwiceSignedArea(part)) > 1e-8) out->push_back(std::move(part));
}

// The weights of the collected polygon's corners at a point seen from above
// inside it, on the fan of triangles of its corners (the triangle the point
// lies in, or lies nearest to).
std::array<double, 4> FanWeights(const CSpaceVertex* corners, int n, const SFlatPoint& p) {
    std::array<double, 4> weights = {1.0, 0.0, 0.0, 0.0};
    double nearest = 1e300;
    for (int k = 1; k + 1 < n; ++k) {
        const CSpaceVertex& a = corners[0];
        const CSpaceVertex& b = corners[k];
        const CSpaceVertex& c = corners[k + 1];
        const SFlatPoint fa = {a.x, a.z}, fb = {b.x, b.z}, fc = {c.x, c.z};
        const double whole = Cross(fa, fb, fc);
        if (std::fabs(whole) < 1e-12) continue;
        const double wa = Cross(p, fb, fc) / whole, wb = Cross(fa, p, fc) / whole, wc = Cross(fa, fb, p) / whole;
        const double outside = std::max({0.0, -wa, -wb, -wc});
        if (outside < nearest) {
            nearest = outside;
            weights = {wa, 0.0, 0.0, 0.0};
            weights[static_cast<std::size_t>(k)] = wb;
            weights[static_cast<std::size_t>(k + 1)] = wc;
        }
    }
    return weights;
}

// The height of a point seen from above inside the collected polygon.
float HeightIn(const CSpaceVertex* corners, int n, const SFlatPoint& p) {
    const std::array<double, 4> w = FanWeights(corners, n, p);
    double height = 0.0;
    for (int k = 0; k < n; ++k) height += w[static_cast<std::size_t>(k)] * corners[k].y;
    return static_cast<float>(height);
}

// The vertices of the piece the division added to the grid (those from
// `first` on) get the normals of the ground they were cut from where they
// lie in it: the source polygon's drawn and base normals, weighted and made
// unit again, and its shading offsets, weighted. The ground is drawn as it
// was, pieces shown again after the road went too.
void GiveSourceNormals(CPolygonsGrid& grid, const CPolygon& source, const CPolygon& piece, int first) {
    const int n = source.GetVertexNum();
    if (n < 3 || n > 4) return;
    CSpaceVertex corners[4];
    int indices[4];
    for (int k = 0; k < n; ++k) {
        const CSpaceVertex* v = source.GetSpaceVertex(k);
        indices[k] = source.GetVertexIndex(k);
        if (v == nullptr || grid.GetVertexNormal(indices[k]) == nullptr) return;
        corners[k] = *v;
    }
    const auto weighted = [&](const std::array<double, 4>& w, CVector3* (CPolygonsGrid::*of)(int) const) {
        double x = 0.0, y = 0.0, z = 0.0;
        for (int k = 0; k < n; ++k) {
            const CVector3* value = (grid.*of)(indices[k]);
            if (value == nullptr) continue;
            x += w[static_cast<std::size_t>(k)] * value->x;
            y += w[static_cast<std::size_t>(k)] * value->y;
            z += w[static_cast<std::size_t>(k)] * value->z;
        }
        return CVector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    for (int c = 0; c < piece.GetVertexNum(); ++c) {
        const int index = piece.GetVertexIndex(c);
        const CSpaceVertex* at = piece.GetSpaceVertex(c);
        if (index < first || at == nullptr) continue;
        const std::array<double, 4> w = FanWeights(corners, n, {at->x, at->z});
        CVector3 drawn = weighted(w, &CPolygonsGrid::GetVertexNormal);
        drawn.Normalize();
        *grid.GetVertexNormal(index) = drawn;
        if (CVector3* base = grid.GetVertexBaseNormal(index)) {
            *base = weighted(w, &CPolygonsGrid::GetVertexBaseNormal);
            base->Normalize();
        }
        if (CVector3* offset = grid.GetVertexNormalOffset(index)) *offset = weighted(w, &CPolygonsGrid::GetVertexNormalOffset);
    }
}

// Every piece gets the texture layers of the polygon it was cut from (the
// one primitive of source, corners as divided): its textures, names and
// functions, and at each corner the coordinates the polygon is drawn with
// there (on the fan of triangles its corners make, as it is drawn).
void GiveSourceLayers(const CMeshBuilder& source, CMeshBuilder* pieces) {
    const bool sourceQuad = source.GetQuadNum() > 0;
    const int n = sourceQuad ? 4 : 3;
    CSpaceVertex corners[4];
    if (sourceQuad) {
        source.GetQuad(0, corners);
    } else if (source.GetTriangleNum() > 0) {
        source.GetTriangle(0, corners);
    } else {
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool quads = pass == 1;
        const int size = quads ? 4 : 3;
        for (int k = 0; k < (quads ? pieces->GetQuadNum() : pieces->GetTriangleNum()); ++k) {
            CSpaceVertex at[4];
            if (quads) {
                pieces->GetQuad(k, at);
            } else {
                pieces->GetTriangle(k, at);
            }
            std::array<double, 4> weights[4];
            for (int c = 0; c < size; ++c) weights[c] = FanWeights(corners, n, {at[c].x, at[c].z});
            for (int layer = 0; layer < CMeshBuilder::kLayerCount; ++layer) {
                CTextureVertex pairs[4];
                CTexture* texture = nullptr;
                char name[CMeshBuilder::kNameSize] = {};
                std::uint8_t function = 0;
                std::uint32_t shaderCode = 0;
                if (sourceQuad) {
                    source.GetQuadTextureLayer(0, layer, pairs, &texture, name, &function, &shaderCode);
                } else {
                    source.GetTriangleTextureLayer(0, layer, pairs, &texture, name, &function, &shaderCode);
                }
                CTextureVertex mapped[4];
                for (int c = 0; c < size; ++c) {
                    double u = 0.0, v = 0.0;
                    for (int s = 0; s < n; ++s) {
                        u += weights[c][static_cast<std::size_t>(s)] * pairs[s].u;
                        v += weights[c][static_cast<std::size_t>(s)] * pairs[s].v;
                    }
                    mapped[c].u = static_cast<float>(u);
                    mapped[c].v = static_cast<float>(v);
                }
                if (quads) {
                    pieces->SetQuadTextureLayer(k, layer, mapped, texture, name, function, shaderCode);
                } else {
                    pieces->SetTriangleTextureLayer(k, layer, mapped, texture, name, function, shaderCode);
                }
            }
        }
    }
}

// The collected polygon divided by the lines of the walls that run through
// it, each part as triangles turning as the polygon turns: no wall runs
// through a piece. What the divider gives where its pieces do not fit. The
// pieces keep the polygon's corners; a point made on a wall's line takes
// the height of the ground as it stood (surface) there.
bool SplitSourceByWalls(const CSpaceVertex* corners, const CSpaceVertex* surface, int n,
                        const std::vector<SWallFoot>& walls, CMeshBuilder* out) {
    const std::vector<SFlatPoint> source = Flat(corners, n);
    const bool positive = TwiceSignedArea(source) >= 0.0;
    std::vector<std::vector<SFlatPoint>> parts = {source};
    for (const SWallFoot& wall : walls) {
        if (!WallCutsPiece(wall, source)) continue;
        std::vector<std::vector<SFlatPoint>> split;
        for (const std::vector<SFlatPoint>& part : parts) {
            if (WallCutsPiece(wall, part)) {
                SplitByLine(part, wall, &split);
            } else {
                split.push_back(part);
            }
        }
        parts = std::move(split);
    }
    for (const std::vector<SFlatPoint>& part : parts) {
        for (std::size_t k = 1; k + 1 < part.size(); ++k) {
            SFlatPoint fan[3] = {part[0], part[k], part[k + 1]};
            if ((Cross(fan[0], fan[1], fan[2]) >= 0.0) != positive) std::swap(fan[1], fan[2]);
            CSpaceVertex points[3];
            for (int c = 0; c < 3; ++c) {
                const CSpaceVertex* corner = std::find_if(corners, corners + n, [&](const CSpaceVertex& v) {
                    return static_cast<double>(v.x) == fan[c].x && static_cast<double>(v.z) == fan[c].z;
                });
                if (corner != corners + n) {
                    points[c] = *corner;
                } else {
                    points[c].Set(static_cast<float>(fan[c].x), HeightIn(surface, n, fan[c]), static_cast<float>(fan[c].z));
                }
            }
            if (out->AddTriangle(points) == 0) return false;
        }
    }
    return true;
}

}  // namespace

bool CRoadTool::DivideSrcPolygons(CRoad* road) {
    if (road == nullptr || road->m_clipPolygons == nullptr || road->m_clipPolygons->GetQuadNum() == 0 ||
        m_srcPolygons == nullptr || m_wallPolygons == nullptr || m_world == nullptr) {
        return true;
    }
    const char* errorLine = "Error: CRoadTool :: DivideSrcPolygons()";
    if (m_srcPolygons->GetTriangleNum() + m_srcPolygons->GetQuadNum() == 0) return true;

    // Each collected polygon is divided by the walls near it on its own, so
    // that every piece is known to come from it (collected polygons may lie
    // over one another where hidden ground was shown again); a division
    // whose pieces leave part of it uncovered or run through a wall is done
    // again along the walls' lines.
    std::vector<SWallFoot> feet;
    for (int w = 0; w < m_wallPolygons->GetQuadNum(); ++w) {
        CSpaceVertex c[4];
        m_wallPolygons->GetQuad(w, c);
        feet.push_back({{c[0].x, c[0].z}, {c[1].x, c[1].z}});
    }
    std::unique_ptr<CMeshBuilder> pieces(new CMeshBuilder);
    if (pieces == nullptr) return Fail(errorLine, __LINE__), false;
    // Per piece the grid of its source, and whether the source was hidden
    // (its pieces stay hidden).
    struct SPieceOf {
        CPolygonsGrid* grid;
        bool hidden;
        std::uint64_t source;
    };
    std::vector<SPieceOf> triangleGrids;
    std::vector<SPieceOf> quadGrids;
    const int sources = m_srcPolygons->GetTriangleNum() + m_srcPolygons->GetQuadNum();
    for (int k = 0; k < sources; ++k) {
        const bool quad = k >= m_srcPolygons->GetTriangleNum();
        const int index = quad ? k - m_srcPolygons->GetTriangleNum() : k;
        const int n = quad ? 4 : 3;
        CSpaceVertex c[4];
        if (quad) {
            m_srcPolygons->GetQuad(index, c);
        } else {
            m_srcPolygons->GetTriangle(index, c);
        }
        const std::uint64_t id = quad ? m_srcPolygons->GetQuadId(index) : m_srcPolygons->GetTriangleId(index);
        CPolygonsGrid* grid = id != 0 ? m_world->FindPolygonsGridByPolygonID(IdLow(id), IdHigh(id)) : nullptr;
        if (grid == nullptr) continue;
        const bool hidden = std::find(m_hiddenSources.begin(), m_hiddenSources.end(), id) != m_hiddenSources.end();
        // Within a cut, the polygon is divided where its corners stand after
        // the alignments: as stage 2 left them and where stage 6 will put
        // them; its copy keeps the ground as it stood.
        const CSpaceVertex surface[4] = {c[0], c[1], c[2], c[3]};
        if (m_cut.running) {
            const CPolygon* live = grid->FindPolygonById(IdLow(id), IdHigh(id));
            for (int k = 0; live != nullptr && live->GetVertexNum() == n && k < n; ++k)
                c[k] = AfterAlignment(*live->GetSpaceVertex(k));
        }
        CMeshBuilder single;
        CMeshBuilder near;
        std::vector<SWallFoot> nearFeet;
        if ((quad ? single.AddQuad(c) : single.AddTriangle(c)) == 0) return Fail(errorLine, __LINE__), false;
        if (quad) {
            m_srcPolygons->CopyQuadTexturesTo(index, &single, 0);
        } else {
            m_srcPolygons->CopyTriangleTexturesTo(index, &single, 0);
        }
        const std::vector<SFlatPoint> flat = Flat(c, n);
        double minX = flat[0].x, maxX = minX, minZ = flat[0].z, maxZ = minZ;
        for (const SFlatPoint& p : flat) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        for (int w = 0; w < m_wallPolygons->GetQuadNum(); ++w) {
            const SWallFoot& foot = feet[static_cast<std::size_t>(w)];
            if (std::max(foot.a.x, foot.b.x) < minX - 0.1 || std::min(foot.a.x, foot.b.x) > maxX + 0.1 ||
                std::max(foot.a.z, foot.b.z) < minZ - 0.1 || std::min(foot.a.z, foot.b.z) > maxZ + 0.1)
                continue;
            CSpaceVertex wall[4];
            m_wallPolygons->GetQuad(w, wall);
            if (near.AddQuad(wall) == 0) return Fail(errorLine, __LINE__), false;
            nearFeet.push_back(foot);
        }
        CDivider divider;
        divider.SetInputPolygons(&single);
        divider.SetClipPolygons(&near);
        divider.mergeDistance = 0.025f;
        divider.Divide();
        if (divider.resultBuilder == nullptr || !PiecesFitTheSource(*divider.resultBuilder, flat, nearFeet)) {
            delete divider.resultBuilder;
            divider.resultBuilder = new CMeshBuilder;
            if (divider.resultBuilder == nullptr || !SplitSourceByWalls(c, surface, n, nearFeet, divider.resultBuilder))
                return Fail(errorLine, __LINE__), false;
        }
        // The divider's own pass looks each piece's polygon up by its
        // outline, and misses a piece whose corners lie on it within the
        // rounding: every piece here comes from the one polygon.
        GiveSourceLayers(single, divider.resultBuilder);
        const CMeshBuilder& result = *divider.resultBuilder;
        const int triangles = pieces->GetTriangleNum();
        const int quads = pieces->GetQuadNum();
        result.AppendTo(pieces.get());
        for (int t = 0; t < result.GetTriangleNum(); ++t) {
            result.CopyTriangleTexturesTo(t, pieces.get(), triangles + t);
            triangleGrids.push_back({grid, hidden, id});
        }
        for (int q = 0; q < result.GetQuadNum(); ++q) {
            result.CopyQuadTexturesTo(q, pieces.get(), quads + q);
            quadGrids.push_back({grid, hidden, id});
        }
    }

    // Triangles first, then quads, each as a new polygon of the grid that
    // holds its source polygon.
    for (int pass = 0; pass < 2; ++pass) {
        const bool quads = pass == 1;
        const int n = quads ? pieces->GetQuadNum() : pieces->GetTriangleNum();
        if (quads) {
            ProgressPart("stage 3(2) of 8(4)");
        } else {
            ProgressBegin("stage 3(1) of 8(4)");
        }
        for (int i = 0; i < n; ++i) {
            ProgressStep(i, n);
            const SPieceOf& of = (quads ? quadGrids : triangleGrids)[static_cast<std::size_t>(i)];
            CPolygonsGrid* grid = of.grid;
            const std::uint64_t last = m_world->GetLastPolygonID();
            const int vertices = grid->GetVertexNum();
            CPolygon* added = quads ? pieces->AddQuadToPolygonsGrid(i, grid, IdLow(last), IdHigh(last))
                                    : pieces->AddTriangleToPolygonsGrid(i, grid, IdLow(last), IdHigh(last));
            if (added == nullptr) {
                ProgressEnd();
                return Fail(errorLine, __LINE__), false;
            }
            if (const CPolygon* source = grid->FindPolygonById(IdLow(of.source), IdHigh(of.source)))
                GiveSourceNormals(*grid, *source, *added, vertices);
            if (of.hidden) added->m_closed = 1;
            const std::uint64_t top = grid->GetMaxPolygonId();
            CWorld::RaiseIDCounter(&m_world->lastPolygonID, IdLow(top), IdHigh(top));
        }
    }
    ProgressPart("stage 3(3) of 8(4)");
    const int ids = m_srcPolygonIDs != nullptr ? static_cast<int>(m_srcPolygonIDs->GetCount()) : 0;
    for (int i = 0; i < ids; ++i) {
        ProgressStep(i, ids);
        const std::uint64_t id = m_srcPolygonIDs->GetAt(i);
        CPolygon* polygon = m_world->FindPolygonByID(IdLow(id), IdHigh(id));
        if (polygon != nullptr) polygon->m_closed = 1;
    }
    ProgressPart("stage 3(4) of 8(4)");
    const int objects = m_world->GetWJObjectNum();
    for (int o = 0; o < objects; ++o) {
        ProgressStep(o, objects);
        CWJObject* object = m_world->GetWJObject(o);
        if (object != nullptr && object->GetPatchNum() > 0) object->CalcGeometry();
    }
    ProgressEnd();
    return true;
}

// ---- Stage 5 --------------------------------------------------------------------------

bool CRoadTool::DeleteUnnecessaryPolygons(CRoad* road) {
    if (road == nullptr || m_world == nullptr || road->m_clipPolygons == nullptr || m_world->GetWJObjectNum() == 0) {
        return true;
    }
    const char* errorLine = "Error: CRoadTool :: DeleteUnnecessaryPolygons()";
    std::unique_ptr<Cu64Array> inside(new Cu64Array);
    if (inside == nullptr) return Fail(errorLine, __LINE__), false;
    std::unique_ptr<CPolygon[]> box(new CPolygon[6]);
    if (box == nullptr) return Fail(errorLine, __LINE__), false;
    for (int k = 0; k < 6; ++k) {
        if (!box[static_cast<std::size_t>(k)].AllocateMemForSpaceVertex(4)) return Fail(errorLine, __LINE__), false;
    }

    CSpaceVertex h;
    h.Set(0.0f, m_depth, 0.0f);
    const CMeshBuilder& clip = *road->m_clipPolygons;
    const int quads = clip.GetQuadNum();
    // The clip quads seen from above.
    std::vector<std::array<float, 8>> flatQuads(static_cast<std::size_t>(quads));
    for (int q = 0; q < quads; ++q) {
        CSpaceVertex c[4];
        clip.GetQuad(q, c);
        for (int k = 0; k < 4; ++k) ProjectToGround(c[k], &flatQuads[static_cast<std::size_t>(q)][2 * k]);
    }
    // The ground point lies in the road seen from above: in one of its clip
    // quads, their edges included.
    const auto inRoad = [&](const float (&ground)[2]) {
        for (const std::array<float, 8>& corners : flatQuads) {
            float flat[4][2], d[4], t[4];
            for (int k = 0; k < 4; ++k) flat[k][0] = corners[2 * k], flat[k][1] = corners[2 * k + 1];
            ClipQuadEdgeDistances(ground, flat, d, t);
            if (d[0] >= 0.0f && d[1] >= 0.0f && d[2] >= 0.0f && d[3] >= 0.0f) return true;
        }
        return false;
    };
    ProgressBegin("stage 5(1) of 8(2)");
    for (int q = 0; q < quads; ++q) {
        ProgressStep(q, quads);
        CSpaceVertex c[4];
        clip.GetQuad(q, c);
        CSpaceVertex centre;
        centre.Set((c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f, (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f,
                   (c[0].z + c[1].z + c[2].z + c[3].z) * 0.25f);
        CSpaceVertex faces[6][4];
        for (int e = 0; e < 4; ++e) {
            const CSpaceVertex& a = c[e];
            const CSpaceVertex& b = c[(e + 1) % 4];
            faces[e][0] = a + h;
            faces[e][1] = b + h;
            faces[e][2] = b - h;
            faces[e][3] = a - h;
        }
        for (int k = 0; k < 4; ++k) {
            faces[4][k] = c[k] + h;
            faces[5][k] = c[3 - k] - h;
        }
        CSpaceVertex low = faces[0][0];
        CSpaceVertex high = faces[0][0];
        for (int f = 0; f < 6; ++f) {
            CPolygon& face = box[static_cast<std::size_t>(f)];
            for (int k = 0; k < 4; ++k) *face.GetSpaceVertex(k) = faces[f][k];
            face.CalcGeometry();
            low.Set(std::fmin(low.x, face.m_boxMin.x), std::fmin(low.y, face.m_boxMin.y),
                    std::fmin(low.z, face.m_boxMin.z));
            high.Set(std::fmax(high.x, face.m_boxMax.x), std::fmax(high.y, face.m_boxMax.y),
                     std::fmax(high.z, face.m_boxMax.z));
        }
        const float radius = std::fmax(centre.Distance(low), centre.Distance(high));
        // The box's planes turned so that the centre lies in front of each.
        CGeomPlane planes[6];
        for (int f = 0; f < 6; ++f) {
            planes[f] = box[static_cast<std::size_t>(f)].m_plane;
            if (planes[f].GetSignedDistancePtr(&centre) < 0.0f) planes[f].Flip();
        }
        float flatQuad[4][2];
        for (int k = 0; k < 4; ++k) ProjectToGround(c[k], flatQuad[k]);
        // Within a cut the ground is divided along the outline, where stage
        // 6 puts it, so that no wall runs through a piece: each lies inside
        // or outside the road but for a sliver thinner than the division
        // cuts off (a corner kept in its place a few millimetres across the
        // outline or the edge between two rows, the division's cut so near
        // it merged into it). Such ground goes when its middle lies in the
        // road, every corner where stage 6 puts it: a piece with one corner
        // just across would stay over the road. An object the cut does not
        // divide (another road, an inserted object) goes only when every
        // corner lies in the quad. Either within the box's tolerance of the
        // quad: a polygon beside the road within that tolerance would leave
        // the strip between bare.
        const auto outOfRoad = [&](const CWJObject* object, const CPolygon* polygon) {
            if (!m_cut.running) return false;
            const int n = polygon->GetVertexNum();
            if (n == 0) return true;
            const bool divided = object->m_objectType != CWJObject::kInserted &&
                                 !(object->m_objectType == CWJObject::kRoad && m_divideRoad == 0);
            double x = 0.0, z = 0.0;
            for (int k = 0; k < n; ++k) {
                float ground[2], d[4], t[4];
                ProjectToGround(AfterAlignment(*polygon->GetSpaceVertex(k)), ground);
                x += ground[0];
                z += ground[1];
                if (divided) continue;
                ClipQuadEdgeDistances(ground, flatQuad, d, t);
                for (const float distance : d)
                    if (distance < -static_cast<float>(kOnOutline)) return true;
            }
            const float middle[2] = {static_cast<float>(x / n), static_cast<float>(z / n)};
            return divided && !inRoad(middle);
        };
        for (int o = 0; o < m_world->GetWJObjectNum(); ++o) {
            CWJObject* object = m_world->GetWJObject(o);
            if (object == nullptr || !object->IsPointNearBoundingSphere(&centre, 1.5f * radius)) continue;
            if (!StoodAtTheCut(object)) continue;
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                CPatch* patch = object->GetPatch(p);
                CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
                if (grid == nullptr) continue;
                for (int i = 0; i < grid->GetPolygonNum(); ++i) {
                    CPolygon* polygon = grid->GetPolygon(i);
                    if (polygon == nullptr || !IsInsideBox(planes, polygon) || outOfRoad(object, polygon)) {
                        continue;
                    }
                    const std::uint32_t before = inside->GetCount();
                    if (inside->AddTou64Array(IdLow(polygon->m_polygonID), IdHigh(polygon->m_polygonID)) == before) {
                        ProgressEnd();
                        return Fail(errorLine, __LINE__), false;
                    }
                    // A cut made again selects nothing the user did not.
                    if (!m_remaking) polygon->SetSelected(1);
                    if (polygon->m_closed == 0) {
                        m_hiddenGround.push_back({object->m_objectID, patch->m_patchID, polygon->m_polygonID});
                    }
                }
            }
        }
    }
    ProgressPart("stage 5(2) of 8(2)");
    const int n = static_cast<int>(inside->GetCount());
    for (int i = 0; i < n; ++i) {
        ProgressStep(i, n);
        const std::uint64_t id = inside->GetAt(i);
        CPolygon* polygon = m_world->FindPolygonByID(IdLow(id), IdHigh(id));
        if (polygon != nullptr) polygon->m_closed = 1;
    }
    ProgressEnd();
    m_world->OnUpdateSpace();
    return true;
}
