// Timings of spline surface preparation and sampling. Built with the tests,
// run by hand (scripts/bench.sh): build/bench/bench_Curves.
//
// The NURBS figures are measured against a reference written plainly here:
// the basis values of the 65 u and the 65 v parameters of a 65 x 65 grid
// computed once (the triangle of lower orders of a single Bezier span), then
// every point the weighted sum over the 40 x 40 control points with one
// division by the summed weight. Printed ratios: sampling the grid through
// the surface against the reference's sums (bound 2.0); preparing the
// surface against the reference's basis set-up (bound 3.0). The reference
// takes the same parameters as the surface's table rows, so both compute
// the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "WJEngine2/Curves/CSplineSurface.h"
#include "tests/bench/BenchRatios.h"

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

// ---- The reference -----------------------------------------------------------

constexpr int kPoints = 40;
constexpr int kGrid = 65;

// The table row a grid parameter falls on, as the surface takes it: the
// row's own parameter. The surface has (points - 1) x 25 rows per direction.
float RowParameter(int sample) {
    const int rows = (kPoints - 1) * 25;
    const int row = static_cast<int>(static_cast<float>(sample) / 64.0f * static_cast<float>(rows - 1));
    return static_cast<float>(row) / static_cast<float>(rows - 1);
}

// The order-k basis of one Bezier span of k points at t: the triangle of
// lower orders over the nonzero values only.
void SpanBasis(float t, float* out) {
    out[0] = 1.0f;
    for (int r = 1; r < kPoints; ++r) {
        float carried = 0.0f;
        for (int j = 0; j < r; ++j) {
            const float value = out[j];
            out[j] = carried + (1.0f - t) * value;
            carried = t * value;
        }
        out[r] = carried;
    }
}

struct SReference {
    std::vector<float> controls;  // x, y, z, weight per point, u-major
    std::vector<float> basisU;
    std::vector<float> basisV;
    std::vector<float> points;
};

SReference MakeReference() {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, kPoints);
    SReference r;
    r.controls.resize(kPoints * kPoints * 4);
    for (int i = 0; i < kPoints * kPoints; ++i) {
        const CSpaceVertex* p = surface.GetControlPointByIndex(i);
        r.controls[i * 4] = p->x;
        r.controls[i * 4 + 1] = p->y;
        r.controls[i * 4 + 2] = p->z;
        r.controls[i * 4 + 3] = 1.0f;
    }
    r.basisU.resize(kGrid * kPoints);
    r.basisV.resize(kGrid * kPoints);
    r.points.resize(kGrid * kGrid * 3);
    return r;
}

void ReferenceBasis(SReference& r) {
    for (int s = 0; s < kGrid; ++s) {
        SpanBasis(RowParameter(s), &r.basisU[s * kPoints]);
        SpanBasis(RowParameter(s), &r.basisV[s * kPoints]);
    }
}

void ReferenceSums(SReference& r) {
    for (int i = 0; i < kGrid; ++i) {
        const float* bu = &r.basisU[i * kPoints];
        for (int j = 0; j < kGrid; ++j) {
            const float* bv = &r.basisV[j * kPoints];
            float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
            for (int a = 0; a < kPoints; ++a) {
                const float* row = &r.controls[a * kPoints * 4];
                for (int b = 0; b < kPoints; ++b) {
                    const float weight = bu[a] * bv[b] * row[b * 4 + 3];
                    x += weight * row[b * 4];
                    y += weight * row[b * 4 + 1];
                    z += weight * row[b * 4 + 2];
                    w += weight;
                }
            }
            float* out = &r.points[(i * kGrid + j) * 3];
            out[0] = x / w;
            out[1] = y / w;
            out[2] = z / w;
        }
    }
}

void BM_ReferenceBasis65(benchmark::State& state) {
    SReference r = MakeReference();
    for (auto _ : state) {
        ReferenceBasis(r);
        benchmark::DoNotOptimize(r.basisU.data());
        benchmark::DoNotOptimize(r.basisV.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceBasis65)->Unit(benchmark::kMillisecond);

void BM_ReferenceSample65x65(benchmark::State& state) {
    SReference r = MakeReference();
    ReferenceBasis(r);
    for (auto _ : state) {
        ReferenceSums(r);
        benchmark::DoNotOptimize(r.points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceSample65x65)->Unit(benchmark::kMillisecond);

// The product's NURBS sampling on its own, for the ratio.
void BM_SampleNURBS65x65(benchmark::State& state) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, kPoints);
    surface.PrepeareSplineSurfaceData_NURBS();
    std::vector<CSpaceVertex> points(kGrid * kGrid);
    for (auto _ : state) {
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                surface.GetSurfacePoint(static_cast<float>(j) / 64.0f, static_cast<float>(i) / 64.0f,
                                        &points[i * kGrid + j]);
            }
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SampleNURBS65x65)->Unit(benchmark::kMillisecond);

// A surface prepared and sampled once, as a patch rebuild after an edit
// does, against the reference's set-up and sums.
void BM_PrepareAndSampleNURBSOnce(benchmark::State& state) {
    CSplineSurface surface;
    Fill(surface, CSplineSurface::kNURBS, kPoints);
    std::vector<CSpaceVertex> points(kGrid * kGrid);
    for (auto _ : state) {
        surface.PrepeareSplineSurfaceData_NURBS();
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                surface.GetSurfacePoint(static_cast<float>(j) / 64.0f, static_cast<float>(i) / 64.0f,
                                        &points[i * kGrid + j]);
            }
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrepareAndSampleNURBSOnce)->Unit(benchmark::kMillisecond);

void BM_ReferenceOnce(benchmark::State& state) {
    SReference r = MakeReference();
    for (auto _ : state) {
        ReferenceBasis(r);
        ReferenceSums(r);
        benchmark::DoNotOptimize(r.points.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceOnce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return wjbench::RunWithRatios(
        argc, argv,
        {
            {"NURBS 40 x 40 sampled on 65 x 65 / reference sums", "BM_SampleNURBS65x65", "BM_ReferenceSample65x65",
             2.0},
            {"NURBS 40 x 40 preparation / reference basis of 65 + 65 parameters", "BM_PrepareNURBS40x40",
             "BM_ReferenceBasis65", 3.0},
            {"NURBS 40 x 40 prepared and sampled once / reference set-up and sums", "BM_PrepareAndSampleNURBSOnce",
             "BM_ReferenceOnce", 2.0},
        });
}
