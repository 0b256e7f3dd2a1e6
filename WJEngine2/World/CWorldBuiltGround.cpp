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
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CRoadCut.h"
#include "WJEngine2/World/CSurfaceCover.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/GroundFromAbove.h"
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

void CWorld::SetRoadCutsAside(std::size_t from) {
    for (std::size_t k = roadCuts.size() - roadCutsSetAside; k-- > from;) {
        // A patch still in edit mode from the road's run keeps what the cut
        // did: a backup taken before the cuts change would bring their
        // ground back with the run's cancel, which gives the cut back by its
        // record anyway.
        for (const CRoadCut::SDividedGrid& divided : roadCuts[k]->m_dividedGrids) {
            CPatch* patch = FindPatchInWJObjectByID(IdLow(divided.objectID), IdHigh(divided.objectID),
                                                    IdLow(divided.patchID), IdHigh(divided.patchID));
            if (patch != nullptr && patch->m_mode == 2) patch->SwitchToMode(1, 1);
        }
        roadCuts[k]->GiveBack(*this);
        roadCuts[k]->ForgetGround();
        ++roadCutsSetAside;
    }
}

void CWorld::RemakeRoadCutsSetAside() {
    while (roadCutsSetAside > 0) {
        CRoadCut* cut = roadCuts[roadCuts.size() - roadCutsSetAside];
        --roadCutsSetAside;
        if (cut->m_remake == nullptr || !cut->m_remake(*this, *cut)) {
            WJ_LOG_FAILURE("Error: CWorld :: RemakeRoadCutsSetAside(), a road's cut is not made again");
        }
    }
}

void CWorld::GiveBackRoadCut(std::size_t index) {
    if (index >= roadCuts.size()) return;
    const bool setAside = roadCutsSetAside > 0;
    SetRoadCutsAside(index);
    delete roadCuts[index];
    roadCuts.erase(roadCuts.begin() + static_cast<std::ptrdiff_t>(index));
    --roadCutsSetAside;
    // A caller that set the cuts aside makes them again when it is done.
    if (!setAside) RemakeRoadCutsSetAside();
}

std::size_t CWorld::FirstRoadCutOfSelection() const {
    for (std::size_t i = 0; i < roadCuts.size(); ++i) {
        for (std::uint64_t id : roadCuts[i]->m_roadObjectIDs) {
            const CWJObject* object = FindWJObjectByID(IdLow(id), IdHigh(id));
            if (object != nullptr && object->IsSelected() != 0 && object->m_selectedOwn != 0) return i;
        }
    }
    return roadCuts.size();
}

std::int32_t CWorld::DeleteSelectedShowingUnrecordedGround() {
    CRoadCut::SelectWholeRoads(*this);
    SetRoadCutsAside(0);
    const std::unique_ptr<CPaintTool> found = FindUnrecordedGroundUnderSelection();
    DeleteSelected();
    if (found != nullptr) ShowRecordedGround(found.get());
    RemakeRoadCutsSetAside();
    return found != nullptr ? found->m_polygonFill : 0;
}

std::unique_ptr<CPaintTool> CWorld::FindGroundTheDeleteShows(std::int32_t* keptHidden) {
    if (keptHidden != nullptr) *keptHidden = 0;
    CRoadCut::SelectWholeRoads(*this);
    bool unrecorded = false;
    for (std::int32_t i = 0; i < GetWJObjectNum() && !unrecorded; ++i) {
        const CWJObject* object = GetWJObject(i);
        unrecorded = object != nullptr && object->IsSelected() != 0 && object->m_selectedOwn != 0 &&
                     !HasGroundRecord(object);
    }
    if (!unrecorded) return nullptr;
    SetRoadCutsAside(0);
    std::unique_ptr<CPaintTool> found = FindUnrecordedGroundUnderSelection(keptHidden);
    RemakeRoadCutsSetAside();
    return found;
}

void CWorld::AddRoadCut(CRoadCut* record) {
    if (record != nullptr) roadCuts.push_back(record);
}

void CWorld::DeleteAllRoadCuts() {
    for (CRoadCut* cut : roadCuts) delete cut;
    roadCuts.clear();
    roadCutsSetAside = 0;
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

// ---- Overlap seen from above ----

// The area the two triangles share: the first clipped by the edges of the
// second (turned counter-clockwise).
double SharedArea(const SFlatPoint (&a)[3], SFlatPoint b0, SFlatPoint b1, SFlatPoint b2) {
    const double orientation = (b1.x - b0.x) * (b2.z - b0.z) - (b1.z - b0.z) * (b2.x - b0.x);
    if (std::fabs(orientation) < 1e-12) return 0.0;
    if (orientation < 0.0) std::swap(b1, b2);
    const SFlatPoint edges[3][2] = {{b0, b1}, {b1, b2}, {b2, b0}};
    std::vector<SFlatPoint> clipped(a, a + 3);
    for (const auto& edge : edges) {
        const auto side = [&](const SFlatPoint& p) {
            return (edge[1].x - edge[0].x) * (p.z - edge[0].z) - (edge[1].z - edge[0].z) * (p.x - edge[0].x);
        };
        std::vector<SFlatPoint> kept;
        for (std::size_t k = 0; k < clipped.size(); ++k) {
            const SFlatPoint& p = clipped[k];
            const SFlatPoint& q = clipped[(k + 1) % clipped.size()];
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
    std::vector<SFlatPoint> points;
    double minX = 0.0, maxX = -1.0, minZ = 0.0, maxZ = -1.0;
    double area = 0.0;
};

SOutline OutlineOf(const CPolygon* polygon) {
    SOutline outline;
    for (int k = 0; k < polygon->GetVertexNum(); ++k) {
        const CSpaceVertex* v = polygon->GetSpaceVertex(k);
        if (v == nullptr) continue;
        const SFlatPoint p = {v->x, v->z};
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

// The two polygons cover a common area seen from above, more than a band
// along the smaller one's outline half as wide as the rounding of the road
// cut's points (polygons that only share an edge or a corner).
bool OverlapFromAbove(const SOutline& a, const SOutline& b) {
    if (a.points.size() < 3 || b.points.size() < 3 || a.maxX <= b.minX || b.maxX <= a.minX || a.maxZ <= b.minZ ||
        b.maxZ <= a.minZ)
        return false;
    double shared = 0.0;
    for (std::size_t i = 1; i + 1 < a.points.size(); ++i) {
        const SFlatPoint triangle[3] = {a.points[0], a.points[i], a.points[i + 1]};
        for (std::size_t j = 1; j + 1 < b.points.size(); ++j)
            shared += SharedArea(triangle, b.points[0], b.points[j], b.points[j + 1]);
    }
    const SOutline& smaller = a.area <= b.area ? a : b;
    double perimeter = 0.0;
    for (std::size_t k = 0; k < smaller.points.size(); ++k) {
        const SFlatPoint& p = smaller.points[k];
        const SFlatPoint& q = smaller.points[(k + 1) % smaller.points.size()];
        perimeter += std::hypot(q.x - p.x, q.z - p.z);
    }
    return shared > 1e-6 && shared > 0.5 * kOnOutline * perimeter;
}

// Every corner of the inner polygon lies inside the outer one or within the
// distance of its outline, seen from above (both with an area).
bool LiesWithin(const SOutline& inner, const SOutline& outer, double kNear) {
    if (inner.area <= 0.0 || outer.area <= 0.0 || inner.minX < outer.minX - kNear || inner.maxX > outer.maxX + kNear ||
        inner.minZ < outer.minZ - kNear || inner.maxZ > outer.maxZ + kNear)
        return false;
    const double orientation = TwiceSignedArea(outer.points) >= 0.0 ? 1.0 : -1.0;
    for (const SFlatPoint& p : inner.points) {
        for (std::size_t k = 0; k < outer.points.size(); ++k) {
            const SFlatPoint& a = outer.points[k];
            const SFlatPoint& b = outer.points[(k + 1) % outer.points.size()];
            const double length = std::hypot(b.x - a.x, b.z - a.z);
            if (length <= 0.0) continue;
            const double inside = orientation * ((b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x)) / length;
            if (inside < -kNear) return false;
        }
    }
    return true;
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

bool CWorld::IsDividedPolygon(const CPolygonsGrid& grid, const CPolygon& polygon) {
    const SOutline outline = OutlineOf(&polygon);
    if (outline.area <= 0.0) return false;
    for (int i = 0; i < grid.GetPolygonNum(); ++i) {
        const CPolygon* other = grid.GetPolygon(i);
        if (other == nullptr || other->m_polygonID <= polygon.m_polygonID || other->GetVertexNum() < 3) continue;
        const CSpaceVertex* corner = other->GetSpaceVertex(0);
        if (corner == nullptr || corner->x < outline.minX - kOnOutline || corner->x > outline.maxX + kOnOutline ||
            corner->z < outline.minZ - kOnOutline || corner->z > outline.maxZ + kOnOutline)
            continue;
        const SOutline piece = OutlineOf(other);
        // A piece of a neighbour along the shared edge lies within the
        // rounding of the outline, its middle with it.
        double x = 0.0, z = 0.0;
        if (!MiddleOf(other, &x, &z) || !LiesWithin(piece, outline, kOnOutline)) continue;
        const SOutline middle = {{{x, z}}, x, x, z, z, 1.0};
        if (LiesWithin(middle, outline, -kOnOutline)) return true;
    }
    return false;
}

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
        const CPolygon* polygon;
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
                found.push_back({object, patch, polygon, x, z});
        });
    }
    if (found.empty()) return nullptr;

    // Of those, what no shown polygon of what stays covers (the owner's own
    // included: a cut's division lies in the landscape's grid). The road
    // objects of cuts set aside pass: they cut their ground again
    // afterwards.
    const auto setAside = [&](const CWJObject* object) {
        for (std::size_t k = roadCuts.size() - roadCutsSetAside; k < roadCuts.size(); ++k) {
            const auto& ids = roadCuts[k]->m_roadObjectIDs;
            if (std::find(ids.begin(), ids.end(), object->m_objectID) != ids.end()) return true;
        }
        return false;
    };
    std::vector<SFootprint> staying;
    // The shown road polygons that stay: ground shown again lies under none
    // of them, not even in part.
    std::vector<SOutline> roads;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object == nullptr || isGoing(object) || setAside(object)) continue;
        staying.push_back(FootprintOf(object, true));
        if (object->m_objectType == CWJObject::kRoad)
            for (const CPolygon* polygon : staying.back().polygons) roads.push_back(OutlineOf(polygon));
    }
    const auto underStaying = [&](const SFound& f) {
        return std::any_of(staying.begin(), staying.end(), [&](const SFootprint& s) { return FootprintHolds(s, f.x, f.z); });
    };
    // A road's cut hides what lies wholly inside the road, of the objects
    // that stood before it: a road's polygon stays hidden only under a road
    // that came after that road and that holds the whole of it, as that
    // road's cut left it (a road's polygon another road only crosses stays
    // shown over it).
    std::vector<SFootprint> roadsAfter;
    for (std::int32_t i = 0; i < GetWJObjectNum(); ++i) {
        const CWJObject* object = GetWJObject(i);
        if (object != nullptr && !isGoing(object) && object->m_objectType == CWJObject::kRoad)
            roadsAfter.push_back(FootprintOf(object, false));
    }
    const auto hiddenByRoadAfter = [&](const SFound& f) {
        return std::any_of(roadsAfter.begin(), roadsAfter.end(), [&](const SFootprint& road) {
            return road.object->m_objectID > f.owner->m_objectID && FootprintHoldsWhole(road, *f.polygon, kRoadBoxTolerance);
        });
    };
    // The hidden polygons of the other objects first (a road's polygons the
    // going object hid where it crossed that road), then the landscape's,
    // which lies under those. Nor may what is shown again overlap the ground
    // shown around it: a landscape polygon a cut divided stays hidden under
    // the pieces it left shown, and of hidden polygons lying over each other
    // the later made (a cut's pieces before the polygon they were cut from)
    // is shown.
    std::vector<SFound> shownAgain;
    for (const bool landscape : {false, true}) {
        std::vector<const SFound*> phase;
        for (const SFound& f : found) {
            if ((f.owner->m_objectType == CWJObject::kLandscape) != landscape) continue;
            if (f.owner->m_objectType == CWJObject::kRoad ? hiddenByRoadAfter(f) : underStaying(f)) continue;
            // A polygon a cut divided lies under its pieces: they are shown
            // in its place, and it stays hidden.
            if (IsDividedPolygon(*f.patch->GetPolygonsGrid(), *f.polygon)) continue;
            if (landscape) {
                const SOutline outline = OutlineOf(f.polygon);
                if (std::any_of(roads.begin(), roads.end(),
                                [&](const SOutline& road) { return OverlapFromAbove(outline, road); }))
                    continue;
            }
            phase.push_back(&f);
        }
        for (std::size_t first = 0; first < phase.size();) {
            std::size_t end = first;
            while (end < phase.size() && phase[end]->patch == phase[first]->patch) ++end;
            std::vector<const SFound*> ofGrid(phase.begin() + static_cast<std::ptrdiff_t>(first),
                                              phase.begin() + static_cast<std::ptrdiff_t>(end));
            std::stable_sort(ofGrid.begin(), ofGrid.end(),
                             [](const SFound* a, const SFound* b) {
                                 return a->polygon->m_polygonID > b->polygon->m_polygonID;
                             });
            const CPolygonsGrid* grid = phase[first]->patch->GetPolygonsGrid();
            std::vector<SOutline> outlines;
            for (const SFound* f : ofGrid) outlines.push_back(OutlineOf(f->polygon));
            for (std::size_t k : KeepNotOverlapping(grid, outlines)) {
                shownAgain.push_back(*ofGrid[k]);
                if (ofGrid[k]->owner->m_objectType == CWJObject::kRoad) roads.push_back(outlines[k]);
            }
            first = end;
        }
    }
    if (keptHidden != nullptr) *keptHidden = static_cast<std::int32_t>(found.size() - shownAgain.size());
    found = std::move(shownAgain);
    if (found.empty()) return nullptr;

    std::vector<std::pair<const CWJObject*, const CPatch*>> patches;
    std::vector<std::uint64_t> polygonIDs;
    for (const SFound& f : found) {
        if (std::find(patches.begin(), patches.end(), std::make_pair(f.owner, f.patch)) == patches.end())
            patches.emplace_back(f.owner, f.patch);
        polygonIDs.push_back(f.polygon->m_polygonID);
    }
    auto record = std::make_unique<CPaintTool>();
    if (!FillGroundRecord(*record, patches, polygonIDs)) return nullptr;
    return record;
}
