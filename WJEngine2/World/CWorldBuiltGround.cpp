// The landscape under what the builders make. A mountain, plateau, tunnel,
// dam road, road cut or fragmentation surface hides the landscape polygons it
// stands on and records them (the patches with their objects' IDs, the
// polygons' IDs) in its terrain element or cut record; the record lives only
// in memory. Whatever takes the builder's object away again (its tool's
// cancel, the user's delete) shows that landscape again. After the world was
// opened from its files no record is left: what an object may have hid is
// then derived from what lies under it (FindUnrecordedGroundUnderSelection),
// and the shell asks before showing it.
//
// The perspective views draw a grid from its render sets, which hold only
// the polygons that were shown when the sets were made, while the
// orthographic views and the picking read the polygons' flags: every change
// of the flags here renews the render sets of the objects whose sets are in
// use, so that all views show the same landscape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CRoadCut.h"
#include "WJEngine2/World/CSurfaceCover.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/RecordedGround.h"

namespace {

// The elements of one list whose object is the given one leave the list,
// their landscape shown again; true when there was one.
template <class T, class Delete>
bool GiveBackFrom(CWorld& world, T* const& head, const CWJObject* object, Delete remove) {
    bool found = false;
    for (T* element = head != nullptr ? head->FindFirstNode() : nullptr; element != nullptr;) {
        T* next = element->GetNextNode();
        if (element->m_object == object) {
            world.ShowRecordedGround(element);
            element->m_object = nullptr;
            remove(element);
            found = true;
        }
        element = next;
    }
    return found;
}

}  // namespace

void CWorld::RefreshRecordedGround(const CPaintTool* element) {
    if (element == nullptr) return;
    ForEachRecordedPatch(*this, *element, [](CWJObject* owner, CPatch*, CPolygonsGrid*) {
        if (owner->m_renderSetPrepared != 0) owner->PrepeareRenderSet();
    });
}

void CWorld::ShowRecordedGround(const CPaintTool* element) {
    if (element == nullptr) return;
    ForEachRecordedPolygon(*this, *element, [](CPatch*, CPolygon* polygon) { polygon->m_closed = 0; });
    RefreshRecordedGround(element);
}

bool CWorld::GiveBackGroundOf(const CWJObject* object) {
    if (object == nullptr) return false;
    bool found = GiveBackFrom(*this, mountainList, object, [this](CMountain* e) { DeleteMountain(e); });
    found = GiveBackFrom(*this, plateauList, object, [this](CPlateau* e) { DeletePlateau(e); }) || found;
    found = GiveBackFrom(*this, tunnelList, object, [this](CTunnel* e) { DeleteTunnel(e); }) || found;
    found = GiveBackFrom(*this, damRoadList, object, [this](CDamRoad* e) { DeleteDamRoad(e); }) || found;
    found = GiveBackFrom(*this, waterList, object, [this](CWater* e) { DeleteWater(e); }) || found;
    for (std::size_t i = 0; i < roadCuts.size(); ++i) {
        const auto& ids = roadCuts[i]->m_roadObjectIDs;
        if (std::find(ids.begin(), ids.end(), object->m_objectID) == ids.end()) continue;
        GiveBackRoadCut(i);
        found = true;
        break;
    }
    for (auto it = surfaceCovers.begin(); it != surfaceCovers.end();) {
        CSurfaceCover* cover = *it;
        if (cover->m_surfaceObjectID != object->m_objectID) {
            ++it;
            continue;
        }
        ShowRecordedGround(cover);
        delete cover;
        it = surfaceCovers.erase(it);
        found = true;
    }
    return found;
}

namespace {

// Whether a cut made after the one at the index hid or divided its pieces
// or moved its vertices again.
bool LaterCutDependsOn(const std::vector<CRoadCut*>& cuts, std::size_t index) {
    for (std::size_t later = index + 1; later < cuts.size(); ++later)
        if (cuts[later]->DependsOn(*cuts[index])) return true;
    return false;
}

}  // namespace

void CWorld::GiveBackRoadCut(std::size_t index) {
    CRoadCut* cut = roadCuts[index];
    const std::vector<std::uint64_t> going = std::move(cut->m_roadObjectIDs);
    cut->m_roadObjectIDs.clear();
    if (LaterCutDependsOn(roadCuts, index)) {
        // A later road stands on this cut's division: that road keeps its
        // cut, this one waits for it, and meanwhile shows what it hid where
        // that lies under no shown ground.
        ShowWaitingCutGround(*cut, going);
    } else {
        cut->GiveBack(*this);
        delete cut;
        roadCuts.erase(roadCuts.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Waiting cuts that no later cut stands on any more are given back
    // whole, the latest first, as they were made in the other order.
    for (bool settled = false; !settled;) {
        settled = true;
        for (std::size_t i = roadCuts.size(); i-- > 0;) {
            if (!roadCuts[i]->IsWaiting() || LaterCutDependsOn(roadCuts, i)) continue;
            roadCuts[i]->GiveBack(*this);
            delete roadCuts[i];
            roadCuts.erase(roadCuts.begin() + static_cast<std::ptrdiff_t>(i));
            settled = false;
            break;
        }
    }
}

void CWorld::AddRoadCut(CRoadCut* record) {
    if (record != nullptr) roadCuts.push_back(record);
}

void CWorld::DeleteAllRoadCuts() {
    for (CRoadCut* cut : roadCuts) delete cut;
    roadCuts.clear();
}

void CWorld::AddSurfaceCover(CSurfaceCover* record) {
    if (record != nullptr) surfaceCovers.push_back(record);
}

void CWorld::DeleteAllSurfaceCovers() {
    for (CSurfaceCover* cover : surfaceCovers) delete cover;
    surfaceCovers.clear();
}

// ---- Ground hidden with no record left ----

namespace {

template <class T>
bool ListHoldsObject(const T* head, const CWJObject* object) {
    for (const T* element = head != nullptr ? head->FindFirstNode() : nullptr; element != nullptr;
         element = element->GetNextNode())
        if (element->m_object == object) return true;
    return false;
}

// An object and the main-grid polygons it covers the landscape with, seen
// from above, with their bounds.
struct SFootprint {
    const CWJObject* object = nullptr;
    std::vector<const CPolygon*> polygons;
    double minX = 0.0, maxX = -1.0, minZ = 0.0, maxZ = -1.0;
};

void ForEachMainPolygon(const CWJObject* object, const std::function<void(CPatch*, CPolygon*)>& f) {
    for (int p = 0; p < object->GetPatchNum(); ++p) {
        CPatch* patch = object->GetPatch(p);
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        for (int i = 0; grid != nullptr && i < grid->GetPolygonNum(); ++i)
            if (CPolygon* polygon = grid->GetPolygon(i); polygon != nullptr && polygon->GetVertexNum() >= 3)
                f(patch, polygon);
    }
}

// shownOnly: a polygon hidden itself covers nothing.
SFootprint FootprintOf(const CWJObject* object, bool shownOnly) {
    SFootprint footprint;
    footprint.object = object;
    bool first = true;
    ForEachMainPolygon(object, [&](CPatch*, CPolygon* polygon) {
        if (shownOnly && polygon->m_closed != 0) return;
        footprint.polygons.push_back(polygon);
        for (int k = 0; k < polygon->GetVertexNum(); ++k) {
            const CSpaceVertex* v = polygon->GetSpaceVertex(k);
            if (v == nullptr) continue;
            const double x = v->x, z = v->z;
            footprint.minX = first ? x : std::min(footprint.minX, x);
            footprint.maxX = first ? x : std::max(footprint.maxX, x);
            footprint.minZ = first ? z : std::min(footprint.minZ, z);
            footprint.maxZ = first ? z : std::max(footprint.maxZ, z);
            first = false;
        }
    });
    return footprint;
}

// The triangle's x-z projection holds (x, z), its edges included; a triangle
// standing on edge (seen from above a line) holds nothing.
bool TriangleHolds(const CSpaceVertex& a, const CSpaceVertex& b, const CSpaceVertex& c, double x, double z) {
    const auto cross = [](double ox, double oz, double px, double pz, double qx, double qz) {
        return (px - ox) * (qz - oz) - (pz - oz) * (qx - ox);
    };
    const double area = cross(a.x, a.z, b.x, b.z, c.x, c.z);
    if (std::fabs(area) < 1e-12) return false;
    const double tolerance = 1e-6 * std::fabs(area);
    const double d1 = cross(a.x, a.z, b.x, b.z, x, z);
    const double d2 = cross(b.x, b.z, c.x, c.z, x, z);
    const double d3 = cross(c.x, c.z, a.x, a.z, x, z);
    const bool negative = d1 < -tolerance || d2 < -tolerance || d3 < -tolerance;
    const bool positive = d1 > tolerance || d2 > tolerance || d3 > tolerance;
    return !(negative && positive);
}

bool PolygonHolds(const CPolygon* polygon, double x, double z) {
    const CSpaceVertex* first = polygon->GetSpaceVertex(0);
    for (int k = 1; first != nullptr && k + 1 < polygon->GetVertexNum(); ++k) {
        const CSpaceVertex* b = polygon->GetSpaceVertex(k);
        const CSpaceVertex* c = polygon->GetSpaceVertex(k + 1);
        if (b != nullptr && c != nullptr && TriangleHolds(*first, *b, *c, x, z)) return true;
    }
    return false;
}

bool FootprintHolds(const SFootprint& footprint, double x, double z) {
    if (x < footprint.minX || x > footprint.maxX || z < footprint.minZ || z > footprint.maxZ) return false;
    for (const CPolygon* polygon : footprint.polygons)
        if (PolygonHolds(polygon, x, z)) return true;
    return false;
}

// The middle of the polygon seen from above: the mean of its corners.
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
    if (n == 0) return false;
    *x = sx / n;
    *z = sz / n;
    return true;
}

// ---- Overlap seen from above ----

struct SPoint2 {
    double x, z;
};

double TwiceSignedArea(const std::vector<SPoint2>& points) {
    double twice = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const SPoint2& a = points[k];
        const SPoint2& b = points[(k + 1) % points.size()];
        twice += a.x * b.z - b.x * a.z;
    }
    return twice;
}

// The area the two triangles share: the first clipped by the edges of the
// second (turned counter-clockwise).
double SharedArea(const SPoint2 (&a)[3], SPoint2 b0, SPoint2 b1, SPoint2 b2) {
    const double orientation = (b1.x - b0.x) * (b2.z - b0.z) - (b1.z - b0.z) * (b2.x - b0.x);
    if (std::fabs(orientation) < 1e-12) return 0.0;
    if (orientation < 0.0) std::swap(b1, b2);
    const SPoint2 edges[3][2] = {{b0, b1}, {b1, b2}, {b2, b0}};
    std::vector<SPoint2> clipped(a, a + 3);
    for (const auto& edge : edges) {
        const auto side = [&](const SPoint2& p) {
            return (edge[1].x - edge[0].x) * (p.z - edge[0].z) - (edge[1].z - edge[0].z) * (p.x - edge[0].x);
        };
        std::vector<SPoint2> kept;
        for (std::size_t k = 0; k < clipped.size(); ++k) {
            const SPoint2& p = clipped[k];
            const SPoint2& q = clipped[(k + 1) % clipped.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0.0) kept.push_back(p);
            if ((sp >= 0.0) != (sq >= 0.0)) {
                const double t = sp / (sp - sq);
                kept.push_back({p.x + t * (q.x - p.x), p.z + t * (q.z - p.z)});
            }
        }
        clipped = std::move(kept);
        if (clipped.size() < 3) return 0.0;
    }
    return std::fabs(TwiceSignedArea(clipped)) * 0.5;
}

// A polygon seen from above: its corners and bounds.
struct SOutline {
    std::vector<SPoint2> points;
    double minX = 0.0, maxX = -1.0, minZ = 0.0, maxZ = -1.0;
    double area = 0.0;
};

SOutline OutlineOf(const CPolygon* polygon) {
    SOutline outline;
    for (int k = 0; k < polygon->GetVertexNum(); ++k) {
        const CSpaceVertex* v = polygon->GetSpaceVertex(k);
        if (v == nullptr) continue;
        const SPoint2 p = {v->x, v->z};
        const bool first = outline.points.empty();
        outline.minX = first ? p.x : std::min(outline.minX, p.x);
        outline.maxX = first ? p.x : std::max(outline.maxX, p.x);
        outline.minZ = first ? p.z : std::min(outline.minZ, p.z);
        outline.maxZ = first ? p.z : std::max(outline.maxZ, p.z);
        outline.points.push_back(p);
    }
    outline.area = outline.points.size() >= 3 ? std::fabs(TwiceSignedArea(outline.points)) * 0.5 : 0.0;
    return outline;
}

// The two polygons cover a common area seen from above, more than the
// rounding along an edge or corner they share: a hundredth of the smaller.
bool OverlapFromAbove(const SOutline& a, const SOutline& b) {
    if (a.points.size() < 3 || b.points.size() < 3 || a.maxX <= b.minX || b.maxX <= a.minX || a.maxZ <= b.minZ ||
        b.maxZ <= a.minZ)
        return false;
    double shared = 0.0;
    for (std::size_t i = 1; i + 1 < a.points.size(); ++i) {
        const SPoint2 triangle[3] = {a.points[0], a.points[i], a.points[i + 1]};
        for (std::size_t j = 1; j + 1 < b.points.size(); ++j)
            shared += SharedArea(triangle, b.points[0], b.points[j], b.points[j + 1]);
    }
    return shared > 1e-6 && shared > 0.01 * std::min(a.area, b.area);
}

// Of the hidden candidates of one grid (in order of preference), the ones
// that overlap no shown polygon of the grid nor a candidate kept before
// them.
std::vector<std::size_t> KeepNotOverlapping(const CPolygonsGrid* grid, const std::vector<SOutline>& candidates) {
    std::vector<SOutline> shown;
    for (int i = 0; i < grid->GetPolygonNum(); ++i)
        if (const CPolygon* polygon = grid->GetPolygon(i); polygon != nullptr && polygon->m_closed == 0)
            shown.push_back(OutlineOf(polygon));
    std::vector<std::size_t> kept;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const auto overlaps = [&](const SOutline& other) { return OverlapFromAbove(candidates[c], other); };
        if (std::any_of(shown.begin(), shown.end(), overlaps)) continue;
        bool free = true;
        for (std::size_t k : kept) free = free && !overlaps(candidates[k]);
        if (free) kept.push_back(c);
    }
    return kept;
}

}  // namespace

bool CWorld::HasGroundRecord(const CWJObject* object) const {
    if (ListHoldsObject(mountainList, object) || ListHoldsObject(plateauList, object) ||
        ListHoldsObject(tunnelList, object) || ListHoldsObject(damRoadList, object) ||
        ListHoldsObject(waterList, object))
        return true;
    for (const CRoadCut* cut : roadCuts) {
        const auto& ids = cut->m_roadObjectIDs;
        if (std::find(ids.begin(), ids.end(), object->m_objectID) != ids.end()) return true;
    }
    for (const CSurfaceCover* cover : surfaceCovers)
        if (cover->m_surfaceObjectID == object->m_objectID) return true;
    return false;
}

std::unique_ptr<CPaintTool> CWorld::FindUnrecordedGroundUnderSelection(std::int32_t* keptHidden) const {
    if (keptHidden != nullptr) *keptHidden = 0;
    // What the delete takes as a whole; of it, what hides ground no record
    // tells of.
    std::vector<const CWJObject*> going;
    std::vector<SFootprint> unrecorded;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr || object->IsSelected() == 0 || object->m_selectedOwn == 0) continue;
        going.push_back(object);
        if (!HasGroundRecord(object)) unrecorded.push_back(FootprintOf(object, false));
    }
    if (unrecorded.empty()) return nullptr;
    const auto isGoing = [&](const CWJObject* object) {
        return std::find(going.begin(), going.end(), object) != going.end();
    };

    // The hidden polygons of what stays under what goes unrecorded.
    struct SFound {
        const CWJObject* owner;
        const CPatch* patch;
        std::uint64_t polygonID;
        double x, z;
    };
    std::vector<SFound> found;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr || isGoing(object)) continue;
        ForEachMainPolygon(object, [&](CPatch* patch, CPolygon* polygon) {
            double x = 0.0, z = 0.0;
            if (polygon->m_closed == 0 || polygon->m_polygonID == 0 || !MiddleOf(polygon, &x, &z)) return;
            if (std::any_of(unrecorded.begin(), unrecorded.end(),
                            [&](const SFootprint& f) { return FootprintHolds(f, x, z); }))
                found.push_back({object, patch, polygon->m_polygonID, x, z});
        });
    }
    if (found.empty()) return nullptr;

    // Of those, what no shown polygon of what stays covers (the owner's own
    // included: a cut's division lies in the landscape's grid).
    std::vector<SFootprint> staying;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object != nullptr && !isGoing(object)) staying.push_back(FootprintOf(object, true));
    }
    const std::size_t under = found.size();
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const SFound& f) {
                                   return std::any_of(staying.begin(), staying.end(), [&](const SFootprint& s) {
                                       return FootprintHolds(s, f.x, f.z);
                                   });
                               }),
                found.end());
    // Nor may what is shown again overlap the ground shown around it: a
    // landscape polygon a cut divided stays hidden under the pieces it left
    // shown, and of hidden polygons lying over each other the later made
    // (a cut's pieces before the polygon they were cut from) is shown.
    std::vector<SFound> shownAgain;
    for (std::size_t first = 0; first < found.size();) {
        std::size_t end = first;
        while (end < found.size() && found[end].patch == found[first].patch) ++end;
        std::vector<const SFound*> ofGrid;
        for (std::size_t k = first; k < end; ++k) ofGrid.push_back(&found[k]);
        std::stable_sort(ofGrid.begin(), ofGrid.end(),
                         [](const SFound* a, const SFound* b) { return a->polygonID > b->polygonID; });
        const CPolygonsGrid* grid = found[first].patch->GetPolygonsGrid();
        std::vector<SOutline> outlines;
        for (const SFound* f : ofGrid)
            outlines.push_back(OutlineOf(grid->FindPolygonById(IdLow(f->polygonID), IdHigh(f->polygonID))));
        for (std::size_t k : KeepNotOverlapping(grid, outlines)) shownAgain.push_back(*ofGrid[k]);
        first = end;
    }
    found = std::move(shownAgain);
    if (keptHidden != nullptr) *keptHidden = static_cast<std::int32_t>(under - found.size());
    if (found.empty()) return nullptr;

    std::vector<std::pair<const CWJObject*, const CPatch*>> patches;
    std::vector<std::uint64_t> polygonIDs;
    for (const SFound& f : found) {
        if (std::find(patches.begin(), patches.end(), std::make_pair(f.owner, f.patch)) == patches.end())
            patches.emplace_back(f.owner, f.patch);
        polygonIDs.push_back(f.polygonID);
    }
    auto record = std::make_unique<CPaintTool>();
    if (!FillGroundRecord(*record, patches, polygonIDs)) return nullptr;
    return record;
}

void CWorld::ShowWaitingCutGround(CRoadCut& cut, const std::vector<std::uint64_t>& going) {
    const auto self = std::find(roadCuts.begin(), roadCuts.end(), &cut);
    // The vertices it moved go back where no later cut moved them again.
    for (CRoadCut::SDividedGrid& divided : cut.m_dividedGrids) {
        CPatch* patch = FindPatchInWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID),
                                                IdLow(divided.patchID), IdHigh(divided.patchID));
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        if (grid == nullptr) continue;
        std::vector<CRoadCut::SMovedVertex> waiting;
        for (const CRoadCut::SMovedVertex& moved : divided.moved) {
            bool movedAgain = false;
            for (auto later = self == roadCuts.end() ? self : self + 1; later != roadCuts.end() && !movedAgain; ++later)
                for (const CRoadCut::SDividedGrid& theirs : (*later)->m_dividedGrids)
                    if (theirs.objectID == divided.objectID && theirs.patchID == divided.patchID)
                        for (const CRoadCut::SMovedVertex& again : theirs.moved)
                            movedAgain = movedAgain || again.index == moved.index;
            CSpaceVertex* vertex = grid->GetVertex(moved.index);
            const bool inPlace = vertex != nullptr && vertex->x == moved.after.x && vertex->y == moved.after.y &&
                                 vertex->z == moved.after.z;
            if (movedAgain || !inPlace) {
                waiting.push_back(moved);
                continue;
            }
            *vertex = moved.before;
        }
        if (waiting.size() != divided.moved.size()) {
            divided.moved = std::move(waiting);
            patch->CalcGeometry();
        }
    }

    // Its hidden polygons and pieces, grid by grid, pieces (the later made)
    // first.
    struct SHidden {
        CWJObject* owner;
        CPatch* patch;
        CPolygon* polygon;
    };
    std::vector<SHidden> hidden;
    const auto take = [&](CWJObject* owner, CPatch* patch, CPolygon* polygon) {
        if (polygon == nullptr || polygon->m_closed == 0) return;
        for (const SHidden& h : hidden)
            if (h.polygon == polygon) return;
        hidden.push_back({owner, patch, polygon});
    };
    ForEachRecordedPatch(*this, cut, [&](CWJObject* owner, CPatch* patch, CPolygonsGrid* grid) {
        for (std::int32_t k = 0; k < cut.m_polygonFill; ++k) {
            const std::uint64_t id = cut.GetPolygonID(k);
            if (id != 0) take(owner, patch, grid->FindPolygonById(IdLow(id), IdHigh(id)));
        }
    });
    for (const CRoadCut::SDividedGrid& divided : cut.m_dividedGrids) {
        CPatch* patch = FindPatchInWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID),
                                                IdLow(divided.patchID), IdHigh(divided.patchID));
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CWJObject* owner = grid != nullptr ? FindWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID))
                                           : nullptr;
        if (owner == nullptr) continue;
        for (std::uint64_t id : divided.addedPolygonIDs) take(owner, patch, grid->FindPolygonById(IdLow(id), IdHigh(id)));
        // A later road divided what this one hid along its own outline: of
        // those pieces, the ones outside that road show this one's ground.
        for (auto later = self == roadCuts.end() ? self : self + 1; later != roadCuts.end(); ++later)
            for (const CRoadCut::SDividedGrid& theirs : (*later)->m_dividedGrids)
                if (theirs.objectID == divided.objectID && theirs.patchID == divided.patchID)
                    for (std::uint64_t id : theirs.addedPolygonIDs)
                        take(owner, patch, grid->FindPolygonById(IdLow(id), IdHigh(id)));
    }
    std::stable_sort(hidden.begin(), hidden.end(), [](const SHidden& a, const SHidden& b) {
        return a.patch != b.patch ? a.patch < b.patch : a.polygon->m_polygonID > b.polygon->m_polygonID;
    });

    // What the other objects show covers what lies under it.
    std::vector<SFootprint> others;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr || std::find(going.begin(), going.end(), object->m_objectID) != going.end()) continue;
        const bool owner = std::any_of(hidden.begin(), hidden.end(), [&](const SHidden& h) { return h.owner == object; });
        if (!owner) others.push_back(FootprintOf(object, true));
    }
    std::vector<CWJObject*> changed;
    for (std::size_t first = 0; first < hidden.size();) {
        std::size_t end = first;
        while (end < hidden.size() && hidden[end].patch == hidden[first].patch) ++end;
        std::vector<std::size_t> open;
        std::vector<SOutline> outlines;
        for (std::size_t k = first; k < end; ++k) {
            double x = 0.0, z = 0.0;
            if (!MiddleOf(hidden[k].polygon, &x, &z) ||
                std::any_of(others.begin(), others.end(), [&](const SFootprint& f) { return FootprintHolds(f, x, z); }))
                continue;
            open.push_back(k);
            outlines.push_back(OutlineOf(hidden[k].polygon));
        }
        const std::vector<std::size_t> kept = KeepNotOverlapping(hidden[first].patch->GetPolygonsGrid(), outlines);
        for (std::size_t k : kept) hidden[open[k]].polygon->m_closed = 0;
        if (!kept.empty() && std::find(changed.begin(), changed.end(), hidden[first].owner) == changed.end())
            changed.push_back(hidden[first].owner);
        first = end;
    }
    for (CWJObject* owner : changed) {
        owner->CalcGeometry();
        if (owner->m_renderSetPrepared != 0) owner->PrepeareRenderSet();
    }
}
