#include "tests/bench/BenchWorldBuilder.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"

bool BuildTerrainWorld(CEngine& engine, int tiles, int quads, float step) {
    CPreWorld* preWorld = engine.GetPreWorld();
    if (preWorld == nullptr || engine.world == nullptr) return false;
    constexpr float kTileSize = 100.0f;
    for (int tile = 0; tile < tiles; ++tile) {
        CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
        if (stamp == nullptr) return false;
        stamp->width = kTileSize;
        stamp->depth = kTileSize;
        stamp->polygonsWidth = quads;
        stamp->polygonsHeight = quads;
        CLine* outline = stamp->CreateNewLine();
        CWJObject* object = nullptr;
        if (outline != nullptr && stamp->AddOutlinePoints(outline)) {
            const CVector3 position(static_cast<float>(tile % 16) * step, 0.0f,
                                    static_cast<float>(tile / 16) * step);
            outline->Move(&position);
            object = engine.CreatePatchByQuadStamp(stamp);
        }
        preWorld->DeleteQuadStamp(stamp);
        if (object == nullptr) return false;
        object->m_blockNumber = 0;
        if (CPatch* patch = object->GetPatch(0)) patch->m_landscape = 1;
    }
    return true;
}

std::int64_t CountPolygons(const CWorld& world) {
    std::int64_t polygons = 0;
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        const CWJObject* object = world.GetWJObject(i);
        for (int k = 0; object != nullptr && k < object->GetPatchNum(); ++k) {
            const CPatch* patch = object->GetPatch(k);
            if (patch == nullptr) continue;
            if (const CPolygonsGrid* grid = patch->GetPolygonsGrid()) polygons += grid->GetPolygonNum();
            for (int level = 0; level < CPatch::kLODLevels; ++level) {
                if (const CPolygonsGrid* grid = patch->GetLODPolygonsGrid(level)) polygons += grid->GetPolygonNum();
            }
        }
    }
    return polygons;
}
