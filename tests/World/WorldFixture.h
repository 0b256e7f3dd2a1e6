// Helpers of the world tests: a snapshot of every heap a world allocates
// from, and builders of objects with grid patches.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "WJEngine2/Curves/CDamRoad.h"
#include "WJEngine2/Curves/CLight.h"
#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CMarker.h"
#include "WJEngine2/Curves/CMountain.h"
#include "WJEngine2/Curves/CPlateau.h"
#include "WJEngine2/Curves/CRoad.h"
#include "WJEngine2/Curves/CSceneCamera.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Curves/CTunnel.h"
#include "WJEngine2/Curves/CWater.h"
#include "WJEngine2/Engine/CShader.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/EngineHeap.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"

// Live blocks of the engine heap and of every class heap a world uses.
struct SLiveCounts {
    std::int32_t counts[17];

    static SLiveCounts Take() {
        return {{EngineHeapState().liveBlocks, CClassHeap<CWJObject>::LiveBlocks(), CClassHeap<CPatch>::LiveBlocks(),
                 CClassHeap<CPolygonsGrid>::LiveBlocks(), CClassHeap<CPolygon>::LiveBlocks(),
                 CClassHeap<CLine>::LiveBlocks(), CClassHeap<CLight>::LiveBlocks(), CClassHeap<CMarker>::LiveBlocks(),
                 CClassHeap<CSceneCamera>::LiveBlocks(), CClassHeap<CRoad>::LiveBlocks(),
                 CClassHeap<CPlateau>::LiveBlocks(), CClassHeap<CWater>::LiveBlocks(),
                 CClassHeap<CMountain>::LiveBlocks(), CClassHeap<CTunnel>::LiveBlocks(),
                 CClassHeap<CDamRoad>::LiveBlocks(), CClassHeap<CShader>::LiveBlocks(),
                 CClassHeap<CWorldProject>::LiveBlocks()}};
    }
};

inline void ExpectSameLiveCounts(const SLiveCounts& before, const SLiveCounts& after) {
    static const char* const kNames[] = {"engine heap", "CWJObject",  "CPatch",   "CPolygonsGrid", "CPolygon",
                                         "CLine",       "CLight",     "CMarker",  "CSceneCamera",  "CRoad",
                                         "CPlateau",    "CWater",     "CMountain", "CTunnel",      "CDamRoad",
                                         "CShader",     "CWorldProject"};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(before.counts[i], after.counts[i]) << kNames[i];
}

// Fills a grid with `polygons` polygons whose IDs count up from firstID, and
// records their ID range.
inline void FillGrid(CPolygonsGrid* grid, std::uint64_t gridID, int polygons, std::uint64_t firstID) {
    grid->m_gridID = gridID;
    for (int i = 0; i < polygons; ++i) {
        const std::uint64_t start = firstID + static_cast<std::uint64_t>(i) - 1;
        ASSERT_NE(grid->AddNewPolygon(IdLow(start), IdHigh(start)), nullptr);
    }
    grid->DefineMinMaxPolygonsID();
}

// A new patch of the object with a main grid of `polygons` polygons.
inline CPatch* AddGridPatch(CWJObject* object, std::uint64_t gridID, int polygons, std::uint64_t firstPolygonID) {
    CPatch* patch = object->AddNewPatch();
    if (patch == nullptr) return nullptr;
    CPolygonsGrid* grid = patch->CreateCleanPolygonsGrid();
    if (grid == nullptr) return nullptr;
    FillGrid(grid, gridID, polygons, firstPolygonID);
    return patch;
}

// A new patch of the object: a flat square spline surface in the y = 0 plane
// from (x, z) to (x + size, z + size), sampled into a main grid of cells x
// cells with the world's counters raised past its IDs; its geometry is
// computed. Null when a part cannot be made.
inline CPatch* AddSquarePatch(CWorld& world, CWJObject* object, float x, float z, float size, int cells) {
    CPatch* patch = object->AddNewPatch();
    CSplineSurface* surface = patch != nullptr ? patch->CreateNewSplineSurface() : nullptr;
    if (surface == nullptr || surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) return nullptr;
    for (int u = 0; u < surface->nu; ++u) {
        for (int v = 0; v < surface->nv; ++v) {
            CSpaceVertex point;
            point.Set(x + size * static_cast<float>(u) / static_cast<float>(surface->nu - 1), 0.0f,
                      z + size * static_cast<float>(v) / static_cast<float>(surface->nv - 1));
            surface->SetControlPoint(u, v, &point);
        }
    }
    surface->CalcBoundingBox();
    const std::uint64_t lastGrid = world.lastPolygonsGridID;
    const std::uint64_t lastPolygon = world.lastPolygonID;
    patch->CreateNewPolygonsGrid(cells, cells, IdLow(lastGrid), IdHigh(lastGrid), IdLow(lastPolygon),
                                 IdHigh(lastPolygon));
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) return nullptr;
    grid->CalcGeometry();
    CWorld::RaiseIDCounter(&world.lastPolygonsGridID, IdLow(patch->GetPolygonsGridId()),
                           IdHigh(patch->GetPolygonsGridId()));
    CWorld::RaiseIDCounter(&world.lastPolygonID, IdLow(patch->GetMaxPolygonId()), IdHigh(patch->GetMaxPolygonId()));
    CWorld::RaiseIDCounter(&world.lastPatchID, IdLow(patch->m_patchID), IdHigh(patch->m_patchID));
    return patch;
}
