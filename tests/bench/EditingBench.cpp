// The grid-point rectangle and lasso selections over the shared terrain world
// of about one million triangles (128 tiles of 64 x 64 quads) and over half
// of it: the time of each (the best of seven runs) and their ratio, which
// stays within 2.2 while the cost is linear in the vertices. One height-brush
// stroke with its two overlays over the world and over a quarter of it (at
// most linear in the patches: a ratio of at most 4), and against the pick at
// the cursor alone on the same world (within 1.5: beyond the pick, the
// bounding-sphere tests skip far grids). Each stroke and pick is the best of
// seven.
// Built with the tests, run by hand.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "WJEngine2/Curves/CLine.h"
#include "WJEngine2/Curves/CPreWorld.h"
#include "WJEngine2/Curves/CPreWorldSpline.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "render-driver/DriverTable.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

enum class Selection { Rect, Lasso };

// A selection takes a few milliseconds, so one run is mostly the noise of
// the moment (a page fault, a preempted thread): each size is the best of
// several runs of the same selection (which selects the same points again).
constexpr int kSelectionRuns = 7;

// The shortest of `runs` runs of fn, in seconds.
template <class Fn>
double BestOf(int runs, Fn&& fn) {
    double best = SecondsOf(fn);
    for (int k = 1; k < runs; ++k) best = std::min(best, SecondsOf(fn));
    return best;
}

// The top view over the whole world with a rectangle, or a lasso of the same
// shape, holding half of the screen, so that about half the vertices fall
// inside. The lasso works on the objects the last pick marked: all of them.
double SelectSeconds(int tiles, Selection selection) {
    CEngine engine;
    engine.world = new CWorld;
    if (!BuildTerrainWorld(engine, tiles, 64)) return 0.0;
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    camera.SetViewportWidth(1600);
    camera.SetViewportHeight(1600);
    camera.SetScaleX(1.0f);
    camera.SetScaleY(1.0f);
    camera.SetScreenOffset(0.0f, 0.0f);
    if (selection == Selection::Rect) {
        engine.rectangleScreenStart[0] = -1.0e6f;
        engine.rectangleScreenStart[1] = -1.0e6f;
        engine.rectangleScreenEnd[0] = 800.0f;
        engine.rectangleScreenEnd[1] = 1.0e6f;
        return BestOf(kSelectionRuns, [&] { engine.SelectGridPointsInRect(&camera, 1); });
    }
    const float corners[4][2] = {{-1.0e6f, -1.0e6f}, {800.0f, -1.0e6f}, {800.0f, 1.0e6f}, {-1.0e6f, 1.0e6f}};
    engine.lassoPointCount = 0;
    for (const auto& corner : corners) engine.lassoPoints[engine.lassoPointCount++].Set(corner[0], corner[1], 0.0f);
    return BestOf(kSelectionRuns, [&] {
        for (int o = 0; o < engine.world->GetWJObjectNum(); ++o) {
            CWJObject* object = engine.world->GetWJObject(o);
            object->m_frameVisible = object->m_picked = 1;
        }
        engine.SelectGridPointsInLasso(&camera, 1);
    });
}

void RunHalfAndFull(benchmark::State& state, Selection selection) {
    for (auto _ : state) {
        const double half = SelectSeconds(64, selection);
        const double full = SelectSeconds(128, selection);
        state.SetIterationTime(half + full);
        state.counters["half_s"] = half;
        state.counters["full_s"] = full;
        state.counters["ratio"] = full / half;
    }
}

void BM_SelectGridPointsInRectHalfAndFull(benchmark::State& state) { RunHalfAndFull(state, Selection::Rect); }
BENCHMARK(BM_SelectGridPointsInRectHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SelectGridPointsInLassoHalfAndFull(benchmark::State& state) { RunHalfAndFull(state, Selection::Lasso); }
BENCHMARK(BM_SelectGridPointsInLassoHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A driver whose drawing slots do nothing, for the overlays.
int NoPoint2D(int, int, float, int, int, int) { return 1; }
int NoLine2D(int, int, int, int, float, int, int, int, int) { return 1; }
int NoPoint3D(float, float, float, float, int, int, int) { return 1; }
int NoPoint3DCurrent(float, float, float) { return 1; }
int NoLine3D(float, float, float, float, float, float, float, int, int, int, int) { return 1; }
int NoColour(const std::uint8_t*, float) { return 1; }
int NoMatrix(const CMatrix4*) { return 1; }

struct SStrokeTimes {
    double stroke = 0.0;
    double pick = 0.0;
    // The stroke found the surface and placed the brush: a stroke that
    // misses costs almost nothing and proves nothing.
    bool placed = false;
};

// The brush of radius 10 in the middle of the first tile, seen from the top
// at one pixel a unit; every object drawn and under the cursor, as the pick
// leaves them.
SStrokeTimes StrokeSeconds(int tiles) {
    CEngine engine;
    engine.world = new CWorld;
    SStrokeTimes times;
    if (!BuildTerrainWorld(engine, tiles, 64, 16, false)) return times;
    DriverTable table{};
    table.DrawPoint2D = NoPoint2D;
    table.DrawLine2D = NoLine2D;
    table.DrawPoint3D = NoPoint3D;
    table.DrawPoint3DCurrentColour = NoPoint3DCurrent;
    table.DrawLine3D = NoLine3D;
    table.BeginDraw3D = NoColour;
    table.SetDrawColourAndSize = NoColour;
    table.SetWorldMatrix = NoMatrix;
    engine.driverTable = &table;
    engine.splineHeightTool = new CSplineHeightTool;
    CCamera top;
    top.SetViewType(CCamera::kTop);
    top.SetViewportWidth(1600);
    top.SetViewportHeight(1600);
    top.SetScaleX(1.0f);
    top.SetScaleY(1.0f);
    top.SetScreenOffset(0.0f, 1600.0f);
    CCamera perspective;
    perspective.SetViewType(CCamera::kPerspective);
    for (int o = 0; o < engine.world->GetWJObjectNum(); ++o) {
        CWJObject* object = engine.world->GetWJObject(o);
        object->m_frameVisible = object->m_picked = object->m_secondView = 1;
    }
    engine.pickedWorldPoint.Set(50.5f, 0.0f, 50.5f);
    // Best of several: one stroke takes milliseconds, so a single run is at
    // the mercy of the scheduler.
    constexpr int repeats = 7;
    times.pick = BestOf(repeats, [&] { engine.PickAtCursor(&top, 50, 1549, 2); });
    times.stroke = BestOf(repeats, [&] {
        engine.ApplyHeightBrush(&top, 50, 1549, 10.0f, true);
        engine.currentCamera = &top;
        engine.DrawHeightBrush2D();
        engine.currentCamera = &perspective;
        engine.DrawHeightBrush3D();
    });
    times.placed = engine.heightCursor != 0 && engine.cursorPlaced != 0;
    engine.driverTable = nullptr;
    return times;
}

void BM_HeightStrokeQuarterAndFull(benchmark::State& state) {
    for (auto _ : state) {
        const SStrokeTimes quarter = StrokeSeconds(32);
        const SStrokeTimes full = StrokeSeconds(128);
        if (!quarter.placed || !full.placed) {
            state.SkipWithError("the stroke missed the terrain");
            break;
        }
        state.SetIterationTime(quarter.stroke + full.stroke);
        state.counters["quarter_s"] = quarter.stroke;
        state.counters["full_s"] = full.stroke;
        state.counters["ratio"] = full.stroke / quarter.stroke;
        state.counters["pick_s"] = full.pick;
        state.counters["stroke_to_pick"] = full.pick > 0.0 ? full.stroke / full.pick : 0.0;
    }
}
BENCHMARK(BM_HeightStrokeQuarterAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// MoveSelectedPatch at level 255 over terrains of 16 x 16 and 32 x 32 tiles
// of 32 x 32 quads (262,144 and 1,048,576 main-grid polygons): every surface
// moves and every grid follows, re-sampled (surface-delta flag off) or
// shifted by the surface's change in edit mode (flag on). The cost is linear
// in the polygons: the larger terrain stays within 4.4 times the smaller.
// One move is the noise of its moment as much as its cost: each size is the
// best of several moves by the same step (each the same work again).
constexpr int kMoveRuns = 5;

double MovePatchesSeconds(int tilesPerSide, bool followDelta) {
    CEngine engine;
    engine.world = new CWorld;
    if (!BuildTerrainWorld(engine, tilesPerSide * tilesPerSide, 32, tilesPerSide, false)) return 0.0;
    engine.movePolygonsWithSurfaces = followDelta ? 1 : 0;
    CWorld& world = *engine.world;
    if (followDelta) {
        for (int o = 0; o < world.GetWJObjectNum(); ++o) world.GetWJObject(o)->GetPatch(0)->SwitchToMode(2, 0);
    }
    CCamera camera;
    camera.SetViewType(CCamera::kTop);
    CVector3 step(0.5f, 0.25f, 0.0f);
    return BestOf(kMoveRuns, [&] { engine.MoveSelectedPatch(&camera, &step, 255); });
}

void BM_MoveSelectedPatchResampling(benchmark::State& state) {
    const bool followDelta = state.range(0) != 0;
    for (auto _ : state) {
        const double small = MovePatchesSeconds(16, followDelta);
        const double large = MovePatchesSeconds(32, followDelta);
        state.SetIterationTime(small + large);
        state.counters["small_s"] = small;
        state.counters["large_s"] = large;
        state.counters["ratio"] = large / small;
    }
}
BENCHMARK(BM_MoveSelectedPatchResampling)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// ---- Patch builders over terrains of 16 x 16 and 32 x 32 tiles --------------
//
// Tiles of 32 x 32 quads. The grid rebuild of one tile to 64 x 64 with
// alignment and the fragmentation patch over the hole of one removed tile
// should grow at most linearly with the tiles (the larger terrain within 4.4
// times the smaller); the spline builder's cost is the adjacency pass and is
// only reported.

// A terrain of side x side tiles, linked once; false when it cannot be made.
bool BuildLinkedTerrain(CEngine& engine, int side) {
    engine.world = new CWorld;
    if (!BuildTerrainWorld(engine, side * side, 32, side, false)) return false;
    engine.LinkAdjacentPatches();
    return true;
}

// The object of a tile in the middle of the terrain.
CWJObject* MiddleTile(CEngine& engine, int side) { return engine.world->GetWJObject(side * (side / 2) + side / 2); }

double RebuildSeconds(int side) {
    CEngine engine;
    if (!BuildLinkedTerrain(engine, side)) return 0.0;
    CPatch* patch = MiddleTile(engine, side)->GetPatchList();
    patch->m_child = new CPatch;
    patch->DuplicatePatch(patch->m_child);
    engine.autoAlignment = 1;
    return SecondsOf([&] { engine.RebuildPatchGrid(patch, 64, 64); });
}

double FragmentationSeconds(int side) {
    CEngine engine;
    if (!BuildLinkedTerrain(engine, side)) return 0.0;
    CWJObject* tile = MiddleTile(engine, side);
    CPolygonsGrid* grid = tile->GetPatchList()->GetPolygonsGrid();
    // The edge lines run along the removed tile's sides, in the order and
    // direction the fragmentation patch pairs them with its own sides.
    const int sides[4] = {3, 0, 2, 1};
    const bool reversed[4] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        CSpaceVertex* points[CEngine::kBorderListSize];
        const int count = CEngine::CollectGridSide(grid, sides[i], points);
        CLine* line = new CLine;
        for (int k = 0; k < count; ++k) line->AddNewPointFromPtr(points[reversed[i] ? count - 1 - k : k]);
        engine.squareSelectionEdges[i] = line;
    }
    engine.world->DeleteWJObject(tile);
    return SecondsOf([&] { engine.CreateFragmentationPatch(32, 32, 4, 4, 0, 0); });
}

double SplineSeconds(int side) {
    CEngine engine;
    if (!BuildLinkedTerrain(engine, side)) return 0.0;
    CPreWorldSpline* spline = engine.GetPreWorld()->CreateNewSpline();
    CLine* centre = spline->CreateNewLine();
    spline->sideLine1 = new CLine;
    spline->sideLine2 = new CLine;
    for (int k = 0; k <= 20; ++k) {
        const float z = -3000.0f + 120.0f * static_cast<float>(k);
        centre->AddNewPoint(0.0f, 0.0f, z);
        spline->sideLine1->AddNewPoint(-15.0f, 0.0f, z);
        spline->sideLine2->AddNewPoint(15.0f, 0.0f, z);
    }
    for (CLine* line : {centre, spline->sideLine1, spline->sideLine2}) {
        line->curveType = CLine::kBezier;
        line->PrepeareSplineData();
    }
    for (int k = 0; k < 20; ++k) spline->CreateNewSplBlock();
    return SecondsOf([&] { engine.CreatePatchBySpline(spline); });
}

template <class Fn>
void RunSmallAndLarge(benchmark::State& state, Fn&& seconds) {
    for (auto _ : state) {
        const double small = seconds(16);
        const double large = seconds(32);
        state.SetIterationTime(small + large);
        state.counters["small_s"] = small;
        state.counters["large_s"] = large;
        state.counters["ratio"] = large / small;
    }
}

void BM_RebuildPatchGridSmallAndLarge(benchmark::State& state) { RunSmallAndLarge(state, RebuildSeconds); }
BENCHMARK(BM_RebuildPatchGridSmallAndLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CreateFragmentationPatchSmallAndLarge(benchmark::State& state) {
    RunSmallAndLarge(state, FragmentationSeconds);
}
BENCHMARK(BM_CreateFragmentationPatchSmallAndLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CreatePatchBySplineSmallAndLarge(benchmark::State& state) { RunSmallAndLarge(state, SplineSeconds); }
BENCHMARK(BM_CreatePatchBySplineSmallAndLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
