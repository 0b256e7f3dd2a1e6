// PickAtCursor in a terrain world of about one million triangles (128 tiles
// of 64 x 64 quads), in the object and the vertex pick types, with the
// cursor over the terrain and over empty sky; and the square-selection
// rebuild for corners 23 grid lines apart on one tile. Target: a pick under
// 20 ms. Built with the tests, run by hand (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kTiles = 128;

struct PickWorld {
    CEngine engine;
    std::int64_t polygons = 0;
    PickWorld() {
        engine.world = new CWorld;
        if (!BuildFlatTileWorld(engine, kTiles, 64)) std::fprintf(stderr, "the terrain world could not be built\n");
        // Picking takes the objects a frame has drawn.
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i)
            if (CWJObject* object = engine.world->GetWJObject(i)) object->m_secondView = 1;
        polygons = CountPolygons(*engine.world);
    }
};

PickWorld& World() {
    static PickWorld world;
    return world;
}

// Above the middle of the terrain, looking 45 degrees down (or up, at the
// sky).
CCamera ViewCamera(bool sky) {
    CCamera camera;
    camera.SetViewType(CCamera::kPerspective);
    const CVector3 direction(0.0f, sky ? 0.70710678f : -0.70710678f, 0.70710678f);
    const CVector3 side(1.0f, 0.0f, 0.0f);
    camera.SetOrientation(&direction, &side);
    camera.position.Set(800.0f, 150.0f, 100.0f);
    camera.SetNearFar(1.0f, 3000.0f);
    camera.SetViewportWidth(800);
    camera.SetViewportHeight(600);
    camera.UpdateViewMatrix();
    camera.UpdateProjectionMatrix();
    return camera;
}

void BM_PickAtCursor(benchmark::State& state) {
    PickWorld& world = World();
    const int type = static_cast<int>(state.range(0));
    const bool sky = state.range(1) != 0;
    CCamera camera = ViewCamera(sky);
    int hits = 0;
    for (auto _ : state) hits += world.engine.PickAtCursor(&camera, 400, 300, type) != 0 ? 1 : 0;
    state.counters["polygons"] = static_cast<double>(world.polygons);
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_PickAtCursor)
    ->ArgNames({"type", "sky"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SquareSelectionRebuild(benchmark::State& state) {
    PickWorld& world = World();
    CPatch* patch = world.engine.world->GetWJObject(0)->GetPatch(0);
    world.engine.squareSelectionCorners[0] = {patch->m_patchID, 10, 10, 1};
    world.engine.squareSelectionCorners[1] = {patch->m_patchID, 33, 33, 1};
    int built = 0;
    for (auto _ : state) {
        world.engine.BuldSqrSelectEntireLines();
        built += world.engine.squareSelectionEdges[0] != nullptr ? 1 : 0;
    }
    state.counters["rebuilt"] = static_cast<double>(built);
}
BENCHMARK(BM_SquareSelectionRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
