// Timings of spline surface preparation and sampling. Built with the tests,
// run by hand: build/bench/bench_Curves.
#include <benchmark/benchmark.h>

#include <cmath>

#include "WJEngine2/Curves/CSplineSurface.h"

namespace {

void Fill(CSplineSurface& surface, std::uint8_t type, int n) {
    surface.surfaceType = type;
    surface.nu = static_cast<std::uint8_t>(n);
    surface.nv = static_cast<std::uint8_t>(n);
    surface.AllocateMemForControlPoints(n * n);
    for (int u = 0; u < n; ++u) {
        for (int v = 0; v < n; ++v) {
            CSpaceVertex p;
            const float height = std::sin(0.3f * static_cast<float>(u * v));
            p.Set(10.0f * static_cast<float>(v), height, 10.0f * static_cast<float>(u));
            surface.SetControlPoint(u, v, &p);
        }
    }
}

// The preparation of a 40 x 40 NURBS surface: two basis tables of order 40
// over 975 samples each.
void BM_PrepareNURBS40x40(benchmark::State& state) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, 40);
    for (auto _ : state) {
        const bool prepared = surface.PrepeareSplineSurfaceData_NURBS();
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareNURBS40x40)->Unit(benchmark::kMillisecond);

void BM_PrepareBezier40x40(benchmark::State& state) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kBezier, 40);
    for (auto _ : state) {
        const bool prepared = surface.PrepeareSplineSurfaceData_NURBS();
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareBezier40x40)->Unit(benchmark::kMillisecond);

// Sampling a prepared surface into a grid of 65 x 65 vertices, as a patch of
// 64 x 64 cells does.
void BM_SampleGrid65x65(benchmark::State& state) {
    CSplineSurface surface;
    Fill(surface, static_cast<std::uint8_t>(state.range(0)), 40);
    surface.PrepeareSplineSurfaceData_NURBS();
    for (auto _ : state) {
        CSpaceVertex p;
        for (int i = 0; i < 65; ++i) {
            for (int j = 0; j < 65; ++j) {
                surface.GetSurfacePoint(static_cast<float>(j) / 64.0f, static_cast<float>(i) / 64.0f, &p);
            }
        }
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_SampleGrid65x65)
    ->Arg(CSplineSurface::kBezier)
    ->Arg(CSplineSurface::kNURBS)
    ->Unit(benchmark::kMillisecond);

}  // namespace
