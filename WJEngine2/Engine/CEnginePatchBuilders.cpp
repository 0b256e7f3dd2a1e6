// Terrain patches built from pre-world sketches: a quad stamp becomes one
// object with one spline-surface patch and the grid sampled from it.
#include <cstdint>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/ElementId.h"
#include "WJEngine2/Foundation/ErrorLog.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

namespace {

void RaiseTo(std::uint64_t* counter, std::uint64_t id) {
    if (id > *counter) *counter = id;
}

// Fills the surface's control points bilinearly between the four corners:
// row 0 runs along the edge P0-P3, the last row along P1-P2; column 0 from
// P0 to P1, the last column from P3 to P2.
void FillBilinear(CSplineSurface* surface, const CSpaceVertex corners[4]) {
    const int rows = surface->nu;
    const int columns = surface->nv;
    for (int u = 0; u < rows; ++u) {
        for (int v = 0; v < columns; ++v) {
            const float across = rows > 1 ? static_cast<float>(u) / static_cast<float>(rows - 1) : 0.0f;
            const float along = columns > 1 ? static_cast<float>(v) / static_cast<float>(columns - 1) : 0.0f;
            const CSpaceVertex left = corners[0] + (corners[3] - corners[0]) * along;
            const CSpaceVertex right = corners[1] + (corners[2] - corners[1]) * along;
            const CSpaceVertex point = left + (right - left) * across;
            surface->SetControlPoint(u, v, &point);
        }
    }
}

}  // namespace

CWJObject* CEngine::CreatePatchByQuadStamp(CPreWorldQuadStamp* stamp) {
    if (stamp == nullptr || stamp->GetLine() == nullptr || world == nullptr) return nullptr;
    world->ClearClipFlags();

    CWJObject* object = world->CreateNewWJObject();
    CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
    if (patch == nullptr) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByQuadStamp() = NULL ");
        return nullptr;
    }
    patch->m_patchID = world->GetLastPatchID() + 1;

    CSplineSurface* surface = patch->CreateNewSplineSurface();
    if (surface == nullptr) {
        WJ_LOG_FAILURE("Error: CEgnine :: CreatePatchByQuadStamp() = NULL ");
        return nullptr;
    }
    if (surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) {
        WJ_LOG_FAILURE("Error: CEngine :: CreatePatchByQuadStamp() = NULL ");
        return nullptr;
    }
    CSpaceVertex corners[4];
    for (int k = 0; k < 4; ++k) stamp->GetLine()->CopyPoint(k, &corners[k]);
    FillBilinear(surface, corners);

    const std::uint64_t lastGrid = world->GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world->GetLastPolygonID();
    patch->CreateNewPolygonsGrid(stamp->polygonsWidth, stamp->polygonsHeight, IdLow(lastGrid), IdHigh(lastGrid),
                                 IdLow(lastPolygon), IdHigh(lastPolygon));
    CPolygonsGrid* grid = patch->GetPolygonsGrid();
    if (grid == nullptr) {
        WJ_LOG_FAILURE("Error: CPatch :: CreateNewPolygonsGrid() = NULL ");
        return nullptr;
    }
    RaiseTo(&world->lastPolygonID, patch->GetMaxPolygonId());
    RaiseTo(&world->lastPolygonsGridID, patch->GetPolygonsGridId());
    RaiseTo(&world->lastPatchID, patch->m_patchID);
    patch->m_clipMark = 1;
    grid->m_clipMark = 1;
    LinkAdjacentPatches();
    MarkAdjacentVertices();
    return object;
}
