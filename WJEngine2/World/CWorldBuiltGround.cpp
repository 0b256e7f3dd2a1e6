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
    for (auto it = roadCuts.begin(); it != roadCuts.end();) {
        CRoadCut* cut = *it;
        const auto& ids = cut->m_roadObjectIDs;
        if (std::find(ids.begin(), ids.end(), object->m_objectID) == ids.end()) {
            ++it;
            continue;
        }
        cut->GiveBack(*this);
        delete cut;
        it = roadCuts.erase(it);
        found = true;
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

std::unique_ptr<CPaintTool> CWorld::FindUnrecordedGroundUnderSelection() const {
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
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const SFound& f) {
                                   return std::any_of(staying.begin(), staying.end(), [&](const SFootprint& s) {
                                       return FootprintHolds(s, f.x, f.z);
                                   });
                               }),
                found.end());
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
