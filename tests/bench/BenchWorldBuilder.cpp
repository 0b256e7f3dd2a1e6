/*
 * Builds flat synthetic worlds for the benchmarks, counts their polygons and gives a world a
 * project with named blocks. The direct builders work in the same order: object, patch, surface or
 * free grid, polygons, then the object's patch count and geometry, and last the world's object
 * count. The linked terrain goes through the engine's quad stamps instead. A builder that returns
 * false leaves the objects made so far in the world. MakeBenchProject comes after a builder, since
 * it hands block numbers to objects that already exist.
 */
#include "tests/bench/BenchWorldBuilder.h"

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldQuadStamp.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"

#include <filesystem>
#include <vector>

namespace {

// Tiles are placed at multiples of this side, so neighbours share an edge. With perRow 4, tile 5
// starts at x = 100, z = 100.
constexpr float kTileSize = 100.0f;

// One tile as the stamp builder makes it (one object, one patch, a 4 x 4
// Bezier surface over the square, its grid numbered on from the world's
// counters), without the adjacency steps.
bool AddUnlinkedTile(CWorld& world, float x, float z, int quads) {
    CWJObject* object = world.CreateNewWJObject();
    // Each step runs only when the one before gave an object, so the single test of surface covers
    // all three.
    CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
    CSplineSurface* surface = patch != nullptr ? patch->CreateNewSplineSurface() : nullptr;
    if (surface == nullptr || surface->AllocateMemForControlPoints(surface->nu * surface->nv) == 0) return false;
    object->m_objectType = CWJObject::kLandscape;
    // One past the last patch ID in use; the counter is raised to it further down, so the next
    // tile gets a new one.
    patch->m_patchID = world.GetLastPatchID() + 1;
    for (int u = 0; u < surface->nu; ++u) {
        for (int v = 0; v < surface->nv; ++v) {
            CSpaceVertex p;
            // v runs along x and u along z. Dividing by nv - 1 puts the last point on the far
            // edge: with nv = 4 the offsets are 0, 33.3, 66.7 and 100.
            p.Set(x + kTileSize * static_cast<float>(v) / static_cast<float>(surface->nv - 1), 0.0f,
                  z + kTileSize * static_cast<float>(u) / static_cast<float>(surface->nu - 1));
            surface->SetControlPoint(u, v, &p);
        }
    }
    surface->PrepeareSplineSurfaceData_NURBS();
    const std::uint64_t lastGrid = world.GetLastPolygonsGridID();
    const std::uint64_t lastPolygon = world.GetLastPolygonID();
    // The 64-bit counters are passed as low and high halves: 0x100000002 goes in as 2 and 1.
    patch->CreateNewPolygonsGrid(quads, quads, static_cast<std::uint32_t>(lastGrid),
                                 static_cast<std::uint32_t>(lastGrid >> 32), static_cast<std::uint32_t>(lastPolygon),
                                 static_cast<std::uint32_t>(lastPolygon >> 32));
    if (patch->GetPolygonsGrid() == nullptr) return false;
    // The counters only ever rise. Without these three steps the next tile would be numbered from
    // the same start and repeat this tile's IDs.
    if (patch->GetMaxPolygonId() > world.lastPolygonID) world.lastPolygonID = patch->GetMaxPolygonId();
    if (patch->GetPolygonsGridId() > world.lastPolygonsGridID) world.lastPolygonsGridID = patch->GetPolygonsGridId();
    if (patch->m_patchID > world.lastPatchID) world.lastPatchID = patch->m_patchID;
    object->m_blockNumber = 0;
    patch->m_landscape = 1;
    // The bounds the picks and the brush's sphere tests read.
    object->CalcPatchNum();
    object->CalcGeometry();
    return true;
}

}  // namespace

// With linkAdjacent each tile is made by the engine from a quad stamp; otherwise AddUnlinkedTile
// places it directly and the adjacency steps are left out. perRow must be positive because the
// tile number is divided by it. Zero tiles is a success that adds nothing.
bool BuildTerrainWorld(CEngine& engine, int tiles, int quads, int perRow, bool linkAdjacent) {
    CPreWorld* preWorld = engine.GetPreWorld();
    if (preWorld == nullptr || engine.world == nullptr || perRow <= 0) return false;
    if (!linkAdjacent) {
        for (int tile = 0; tile < tiles; ++tile) {
            if (!AddUnlinkedTile(*engine.world, static_cast<float>(tile % perRow) * kTileSize,
                                 static_cast<float>(tile / perRow) * kTileSize, quads)) {
                return false;
            }
        }
        engine.world->CalcWJObjectNum();
        return true;
    }
    for (int tile = 0; tile < tiles; ++tile) {
        CPreWorldQuadStamp* stamp = preWorld->CreateNewQuadStamp();
        if (stamp == nullptr) return false;
        stamp->width = kTileSize;
        stamp->depth = kTileSize;
        stamp->polygonsWidth = quads;
        stamp->polygonsHeight = quads;
        CLine* outline = stamp->CreateNewLine();
        CWJObject* object = nullptr;
        // The stamp's size is set before its outline points are made, and the outline is moved to
        // the tile's place before the engine builds from it. If the outline fails, object stays
        // null.
        if (outline != nullptr && stamp->AddOutlinePoints(outline)) {
            const CVector3 position(static_cast<float>(tile % perRow) * kTileSize, 0.0f,
                                    static_cast<float>(tile / perRow) * kTileSize);
            outline->Move(&position);
            object = engine.CreatePatchByQuadStamp(stamp);
        }
        // The stamp is needed for one tile only. It is deleted before the null test, so a failed
        // tile does not leave it in the pre-world.
        preWorld->DeleteQuadStamp(stamp);
        if (object == nullptr) return false;
        object->m_blockNumber = 0;
        if (CPatch* patch = object->GetPatch(0)) patch->m_landscape = 1;
    }
    return true;
}

bool BuildFlatTileWorld(CEngine& engine, int tiles, int quads) {
    if (engine.world == nullptr) return false;
    constexpr float kTileSize = 100.0f;
    for (int tile = 0; tile < tiles; ++tile) {
        CWJObject* object = engine.world->CreateNewWJObject();
        if (object == nullptr) return false;
        object->m_objectType = CWJObject::kLandscape;
        object->m_objectMatrix.SetIdentity();
        CPatch* patch = object->AddNewPatch();
        CSplineSurface* surface = patch != nullptr ? patch->CreateNewSplineSurface() : nullptr;
        if (surface == nullptr) return false;
        // A polyline surface with 2 x 2 control points has just the tile's four corners, so less
        // surface data is set up than for the terrain tiles.
        surface->surfaceType = CSplineSurface::kPolyline;
        surface->nu = 2;
        surface->nv = 2;
        surface->AllocateMemForControlPoints(4);
        // Rows are 16 tiles long: tile 17 starts at x = 100, z = 100.
        const float x = static_cast<float>(tile % 16) * kTileSize;
        const float z = static_cast<float>(tile / 16) * kTileSize;
        for (int u = 0; u < 2; ++u) {
            for (int v = 0; v < 2; ++v) {
                CSpaceVertex p;
                p.Set(x + static_cast<float>(v) * kTileSize, 0.0f, z + static_cast<float>(u) * kTileSize);
                surface->SetControlPoint(u, v, &p);
            }
        }
        // Patch IDs come from the tile number, starting at 1, and the world's counters are neither
        // read nor raised. A second call on the same world would give the same patch IDs again.
        patch->m_patchID = static_cast<std::uint64_t>(tile + 1);
        // The zeros stand where AddUnlinkedTile passes the last IDs in use, so every tile's grid
        // is numbered from the same start.
        patch->CreateNewPolygonsGrid(quads, quads, 0, 0, 0, 0);
        object->CalcPatchNum();
        object->CalcGeometry();
    }
    engine.world->CalcWJObjectNum();
    return true;
}

namespace {

// A free grid of the unit quads from the corners, each with four texture
// layers; false when one cannot be added.
bool FillQuads(CPolygonsGrid* grid, const std::vector<CSpaceVertex>& corners, float size) {
    // Null is accepted so that callers can pass the result of an allocation straight in.
    if (grid == nullptr) return false;
    grid->m_kind = CPolygonsGrid::kUnordered;
    // Polygon IDs start at 1 in each grid, so they tell polygons apart only within one grid.
    std::uint32_t id = 1;
    for (const CSpaceVertex& at : corners) {
        CSpaceVertex quad[4];
        // The corners go round the square in order, as a polygon's outline must; the y of the
        // given corner is not used.
        quad[0].Set(at.x, 0.0f, at.z);
        quad[1].Set(at.x + size, 0.0f, at.z);
        quad[2].Set(at.x + size, 0.0f, at.z + size);
        quad[3].Set(at.x, 0.0f, at.z + size);
        CPolygon* polygon = grid->AddPolygon(quad, 4, id++, 0);
        if (polygon == nullptr || !polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount)) return false;
    }
    grid->CalcGeometry();
    return true;
}

}  // namespace

// Each object gets a main grid of four unit quads and, for each level of detail, one quad of side
// 2 over the same square. The row and column counts are then written over the grids without
// changing their polygons, so a grid can claim a size that differs from what it holds. Passing 0
// for both asks for counts that match.
bool BuildClaimingGridWorld(CWorld& world, int objects, std::uint16_t rows, std::uint16_t columns) {
    for (int i = 0; i < objects; ++i) {
        CWJObject* object = world.CreateNewWJObject();
        CPatch* patch = object != nullptr ? object->AddNewPatch() : nullptr;
        if (patch == nullptr) return false;
        object->m_objectType = CWJObject::kLandscape;
        object->m_objectMatrix.SetIdentity();
        // Objects are 4 apart and 2 wide, which leaves a gap of 2: object 1 covers x from 4 to 6.
        const float x = 4.0f * static_cast<float>(i);
        std::vector<CSpaceVertex> cells;
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                CSpaceVertex at;
                at.Set(x + static_cast<float>(c), 0.0f, static_cast<float>(r));
                cells.push_back(at);
            }
        }
        if (!FillQuads(patch->CreateCleanPolygonsGrid(), cells, 1.0f)) return false;
        for (int level = 0; level < CPatch::kLODLevels; ++level) {
            if (!FillQuads(patch->AllocatePolygonsGridLOD(level), {cells[0]}, 2.0f)) return false;
        }
        patch->m_patchID = static_cast<std::uint64_t>(i + 1);
        patch->m_landscape = 1;
        patch->m_transformedLandscape = 1;
        patch->m_form = CPatch::kPolygonsGridPatch;
        // Level -1 stands for the main grid, so one loop serves them all. The grids need no null
        // test here, as FillQuads has already refused null ones.
        for (int level = -1; level < CPatch::kLODLevels; ++level) {
            CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
            const bool held = rows == 0 && columns == 0;
            // The matching counts are of points, not quads: two quads in a row have 3 points along
            // a side, a single quad has 2.
            grid->m_rows = held ? (level < 0 ? 3 : 2) : rows;
            grid->m_columns = held ? (level < 0 ? 3 : 2) : columns;
        }
        object->CalcPatchNum();
        object->CalcGeometry();
    }
    world.CalcWJObjectNum();
    return true;
}

// Adds up main and level-of-detail grids alike, so an object of BuildClaimingGridWorld counts 4 +
// CPatch::kLODLevels. Absent objects, patches and grids add nothing.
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

std::string BenchBlockName(int i) { return "Blocks/b" + std::to_string(i) + ".wjo"; }

bool MakeBenchProject(CWorld& world, const std::string& folder) {
    CWorldProject* project = world.CreateNewWorldProject();
    if (project == nullptr || !project->SetProjectName("bench") || !project->SetProjectDir(folder.c_str()) ||
        !project->SetSingleFilePath((folder + "/bench.wld").c_str())) {
        return false;
    }
    world.CalcWJObjectNum();
    for (int i = 0; i < kBenchProjectBlocks; ++i) {
        // The world must already hold at least kBenchProjectBlocks objects, since the result is
        // used without a test.
        world.GetWJObject(i)->m_blockNumber = i;
        std::string stored = BenchBlockName(i);
        // Index 6 is the separator after "Blocks": "Blocks/b3.wjo" is stored in the project as
        // "Blocks\b3.wjo", while BenchBlockName itself keeps the forward slash.
        stored[6] = '\\';
        if (project->AddWJO(stored.c_str(), i) != 1) return false;
        project->SetWJOLoadFlag(i, 1);
        project->m_readBlocks.push_back({i, false});
    }
    // Makes the project folder too when it is missing. This overload throws on an error, so such a
    // failure does not come back as false.
    std::filesystem::create_directories(folder + "/Blocks");
    return true;
}
