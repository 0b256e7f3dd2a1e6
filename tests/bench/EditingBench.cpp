// The grid-point rectangle selection over the shared terrain world of about
// one million triangles (128 tiles of 64 x 64 quads) and over half of it:
// the time of each and their ratio, which stays within 2.2 while the cost is
// linear in the vertices. Built with the tests, run by hand.
#include <benchmark/benchmark.h>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

// The top view over the whole world with a rectangle holding half of the
// screen, so that about half the vertices fall inside.
double SelectSeconds(int tiles) {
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
    engine.rectangleScreenStart[0] = -1.0e6f;
    engine.rectangleScreenStart[1] = -1.0e6f;
    engine.rectangleScreenEnd[0] = 800.0f;
    engine.rectangleScreenEnd[1] = 1.0e6f;
    return SecondsOf([&] { engine.SelectGridPointsInRect(&camera, 1); });
}

void BM_SelectGridPointsInRectHalfAndFull(benchmark::State& state) {
    for (auto _ : state) {
        const double half = SelectSeconds(64);
        const double full = SelectSeconds(128);
        state.SetIterationTime(half + full);
        state.counters["half_s"] = half;
        state.counters["full_s"] = full;
        state.counters["ratio"] = full / half;
    }
}
BENCHMARK(BM_SelectGridPointsInRectHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
