// The walk over what a builder recorded of the landscape it hid: the
// patches (by their objects' IDs and their own) and the polygons (by ID) in
// a terrain element or a cut's record. What is gone from the world since
// the record was made is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "WJEngine2/Curves/CPaintTool.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

// Each recorded patch still in the world with its main grid, in record
// order: f(owner, patch, grid).
template <class F>
void ForEachRecordedPatch(const CWorld& world, const CPaintTool& record, F&& f) {
    for (std::int32_t p = 0; p < record.m_patchFill; ++p) {
        const std::uint64_t objectID = record.GetPatchObjectID(p);
        const std::uint64_t patchID = record.GetPatchID(p);
        CPatch* patch =
            world.FindPatchInWJObjectByID(IdLow(objectID), IdHigh(objectID), IdLow(patchID), IdHigh(patchID));
        CPolygonsGrid* grid = patch != nullptr ? patch->GetPolygonsGrid() : nullptr;
        CWJObject* owner = grid != nullptr ? world.FindWJObjectByID(IdLow(objectID), IdHigh(objectID)) : nullptr;
        if (owner != nullptr) f(owner, patch, grid);
    }
}

// Each recorded polygon still in a recorded patch, patch by patch in record
// order and within a patch in the record's polygon order: f(patch, polygon).
template <class F>
void ForEachRecordedPolygon(const CWorld& world, const CPaintTool& record, F&& f) {
    ForEachRecordedPatch(world, record, [&](CWJObject*, CPatch* patch, CPolygonsGrid* grid) {
        for (std::int32_t k = 0; k < record.m_polygonFill; ++k) {
            const std::uint64_t id = record.GetPolygonID(k);
            if (id == 0) continue;
            if (CPolygon* polygon = grid->FindPolygonById(IdLow(id), IdHigh(id))) f(patch, polygon);
        }
    });
}

// Fills an empty record as the builders fill theirs: the patches, each with
// the object that holds it (pairs of object and patch pointers), then the
// polygons' IDs. False when the record's memory cannot be had.
template <class Patches>
bool FillGroundRecord(CPaintTool& record, const Patches& patches, const std::vector<std::uint64_t>& polygonIDs) {
    if (record.AllocateMemForPatchID(static_cast<std::int32_t>(patches.size())) == 0 ||
        record.AllocateMemForPolygonID(static_cast<std::int32_t>(polygonIDs.size())) == 0)
        return false;
    for (const auto& [owner, patch] : patches) {
        record.SetPatchObjectID(record.m_patchFill, owner->m_objectID);
        record.SetPatchID(record.m_patchFill++, patch->m_patchID);
    }
    for (std::uint64_t id : polygonIDs) record.SetPolygonID(record.m_polygonFill++, id);
    return true;
}
