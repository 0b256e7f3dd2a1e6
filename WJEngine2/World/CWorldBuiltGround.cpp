// The landscape under what the builders make. A mountain, plateau, tunnel,
// dam road or road cut hides the landscape polygons it stands on and records them (the
// patches with their objects' IDs, the polygons' IDs) in its terrain element;
// the element lives only in memory. Whatever takes the builder's object away
// again (its tool's cancel, the user's delete) shows that landscape again.
//
// The perspective views draw a grid from its render sets, which hold only
// the polygons that were shown when the sets were made, while the
// orthographic views and the picking read the polygons' flags: every change
// of the flags here renews the render sets of the objects whose sets are in
// use, so that all views show the same landscape.
#include <algorithm>
#include <cstdint>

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
#include "WJEngine2/World/CWorld.h"

namespace {

// Each recorded patch still in the world with its main grid and its object.
template <class F>
void ForEachRecordedGrid(const CWorld& world, const CPaintTool& element, F&& f) {
    for (std::int32_t p = 0; p < element.m_patchFill; ++p) {
        const std::uint64_t objectID = element.GetPatchObjectID(p);
        const std::uint64_t patchID = element.GetPatchID(p);
        CPatch* patch =
            world.FindPatchInWJObjectByID(IdLow(objectID), IdHigh(objectID), IdLow(patchID), IdHigh(patchID));
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CWJObject* owner = grid != nullptr ? world.FindWJObjectByID(IdLow(objectID), IdHigh(objectID)) : nullptr;
        if (owner != nullptr) f(owner, grid);
    }
}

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
    ForEachRecordedGrid(*this, *element, [](CWJObject* owner, CPolygonsGrid*) {
        if (owner->m_renderSetPrepared != 0) owner->PrepeareRenderSet();
    });
}

void CWorld::ShowRecordedGround(const CPaintTool* element) {
    if (element == nullptr) return;
    ForEachRecordedGrid(*this, *element, [element](CWJObject*, CPolygonsGrid* grid) {
        for (std::int32_t k = 0; k < element->m_polygonFill; ++k) {
            const std::uint64_t id = element->GetPolygonID(k);
            if (id == 0) continue;
            if (CPolygon* polygon = grid->FindPolygonById(IdLow(id), IdHigh(id))) polygon->m_closed = 0;
        }
    });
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
    return found;
}

void CWorld::AddRoadCut(CRoadCut* record) {
    if (record != nullptr) roadCuts.push_back(record);
}

void CWorld::DeleteAllRoadCuts() {
    for (CRoadCut* cut : roadCuts) delete cut;
    roadCuts.clear();
}
