// The terrain brushes and the height-map apply over the shared flat terrain
// world of about one million triangles (128 tiles of 64 x 64 quads, each
// patch a polyline spline surface sampled into its grid) and over half of it.
// Each case is one whole-world run with a radius covering the world: the
// weights, then the release (hills: MoveKnotPoints; height: MoveVertices;
// flatness: OnApplyFlatness; noise: ApplyNoise on the grid vertices), and one
// height-map apply with every grid and surface selected. The cost is linear
// in the vertices, so the full world takes at most 2.2 times the half
// ("ratio" against "bound"). Every run is cancelled afterwards, so each case
// starts from the same world. Each size runs once unmeasured, and the memory
// that run took stays with the process (see main), as a run's first touch of
// fresh pages costs, on some machines, more than the run's work, and which of
// the two sizes paid it depended only on where its blocks fell in the heap;
// the fastest of the measured runs after it (two of a brush, seven of the
// short height-map apply) is the size's time, so that a spell of load from
// other programs weighs little. Built with the tests, run by
// scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "WJEngine2/2DEngine/C2DWorld.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Modelling/CHeightMapTool.h"
#include "WJEngine2/Modelling/CHillsTool.h"
#include "WJEngine2/Modelling/CNoiseTool.h"
#include "WJEngine2/Modelling/CSplineHeightTool.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/Rand.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kFullTiles = 128;
constexpr int kQuads = 64;
constexpr double kBound = 2.2;

// One engine per size, built on first use and kept for every case.
CWorld* World(int tiles) {
    static std::map<int, std::unique_ptr<CEngine>> engines;
    std::unique_ptr<CEngine>& engine = engines[tiles];
    if (!engine) {
        engine = std::make_unique<CEngine>();
        engine->world = new CWorld;
        if (!BuildFlatTileWorld(*engine, tiles, kQuads)) return nullptr;
    }
    return engine->world;
}

template <class Fn>
void ForEachPatch(CWorld* world, Fn&& fn) {
    for (int o = 0; o < world->GetWJObjectNum(); ++o) {
        CWJObject* object = world->GetWJObject(o);
        for (int p = 0; object != nullptr && p < object->GetPatchNum(); ++p) fn(object, object->GetPatch(p));
    }
}

// Every patch marked as a stroke marks it and in edit mode, as a run begins.
void BeginRun(CWorld* world) {
    ForEachPatch(world, [](CWJObject* object, CPatch* patch) {
        patch->m_sourceMark = 1;
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            grid->CreateTempBuffer_f32();
            grid->CreateOffsetUBuffer();
        }
        if (CSplineSurface* surface = patch->GetSplineSurface()) surface->CreateTempBuffer_f32();
        patch->SwitchToMode(2, 0);
        object->SwitchToMode(2, 0);
    });
}

// The cancel: everything back from the backups.
void CancelRun(CWorld* world) {
    ForEachPatch(world, [](CWJObject* object, CPatch* patch) {
        patch->SwitchToMode(1, 0);
        object->SwitchToMode(1, 0);
    });
    for (int o = 0; o < world->GetWJObjectNum(); ++o) world->GetWJObject(o)->CalcGeometry();
}

CSpaceVertex Middle() {
    CSpaceVertex centre;
    centre.Set(800.0f, 0.0f, 400.0f);
    return centre;
}

constexpr float kRadius = 3000.0f;

double HillsSeconds(CWorld* world) {
    CHillsTool tool;
    tool.m_world = world;
    tool.centre = Middle();
    tool.direction = CVector3(0.0f, 1.0f, 0.0f);
    tool.radius = kRadius;
    tool.depth = 5.0f;
    tool.ClearWeights();
    return SecondsOf([&] {
        tool.CalcKnotWeights();
        tool.MoveKnotPoints();
    });
}

double HeightSeconds(CWorld* world, bool flatness) {
    CSplineHeightTool tool;
    tool.m_world = world;
    tool.centre = Middle();
    tool.anchor = Middle();
    tool.anchorSet = 1;
    tool.direction = CVector3(0.0f, 1.0f, 0.0f);
    tool.radius = kRadius;
    tool.depth = 5.0f;
    tool.height = 3.0f;
    tool.hardness = 0.5f;
    if (!tool.PrepeareDepthFunctionLine(3, 0.0f)) return 0.0;
    tool.ClearWeights();
    return SecondsOf([&] {
        tool.CalcVertexWeights();
        if (flatness) {
            tool.OnApplyFlatness();
        } else {
            tool.MoveVertices();
        }
    });
}

double NoiseSeconds(CWorld* world) {
    CNoiseTool tool;
    tool.m_world = world;
    tool.centre = Middle();
    tool.direction = CVector3(0.0f, 1.0f, 0.0f);
    tool.radius = kRadius;
    tool.depth = 5.0f;
    tool.intensity = 1.0f;
    tool.knotPointLevel = 0;
    win32::srand(1);
    tool.ClearWeights();
    return SecondsOf([&] {
        tool.CalcVertexWeights();
        tool.ApplyNoise();
    });
}

// A 16 x 16 24-bit TGA with a gradient, in a temporary file.
std::string WriteHeightImage() {
    char path[] = "/tmp/wj_bench_heightXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::string();
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = 16;
    bytes[14] = 16;
    bytes[16] = 24;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bytes.push_back(static_cast<char>(x * 16));
            bytes.push_back(static_cast<char>(y * 16));
            bytes.push_back(static_cast<char>((x + y) * 8));
        }
    }
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return written ? std::string(path) : std::string();
}

double HeightMapSeconds(CWorld* world) {
    const std::string image = WriteHeightImage();
    if (image.empty()) return 0.0;
    ForEachPatch(world, [](CWJObject* object, CPatch* patch) {
        object->m_selectionFlag = 1;
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            grid->SetSelected(1);
            grid->UpdateHasSelection();
        }
        if (CSplineSurface* surface = patch->GetSplineSurface()) {
            surface->wholeSelected = 1;
            surface->UpdateSelectionFlag();
        }
    });
    C2DWorld world2D;
    CHeightMapTool tool;
    tool.m_world = world;
    tool.m_2DWorld = &world2D;
    const bool opened = tool.OpenHeightMap(image.c_str());
    std::remove(image.c_str());
    if (!opened) return 0.0;
    tool.SetExpression("-10*r+50*g+00*b");
    tool.OnCreate2DBackground();
    const double seconds = SecondsOf([&] { tool.OnApplyHeightMap(); });
    ForEachPatch(world, [](CWJObject* object, CPatch* patch) {
        object->m_selectionFlag = 0;
        if (CPolygonsGrid* grid = patch->GetPolygonsGrid()) {
            grid->SetSelected(0);
            grid->UpdateHasSelection();
        }
        if (CSplineSurface* surface = patch->GetSplineSurface()) {
            surface->wholeSelected = 0;
            surface->UpdateSelectionFlag();
        }
    });
    return seconds;
}

// Half, then full; each size run once unmeasured, then `measured` times with
// the fastest taken, every run cancelled after it. (The sizes do not take
// turns: a full-world apply right after a half-world one took several times
// its time.) A brush run over the world
// takes seconds; one height-map apply takes some tens of milliseconds, so a
// single one is mostly the noise of the moment (a preempted thread, a spell
// of load): it takes the best of seven, as the patch-move and selection
// benchmarks do.
constexpr int kBrushRuns = 2;
constexpr int kHeightMapApplies = 7;

template <class Fn>
void RunHalfAndFull(benchmark::State& state, Fn&& run, int measured = kBrushRuns) {
    for (auto _ : state) {
        double seconds[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            CWorld* world = World(k == 0 ? kFullTiles / 2 : kFullTiles);
            if (world == nullptr) {
                state.SkipWithError("the world could not be built");
                return;
            }
            for (int pass = 0; pass <= measured; ++pass) {
                BeginRun(world);
                const double taken = run(world);
                CancelRun(world);
                if (pass == 1 || (pass > 1 && taken < seconds[k])) seconds[k] = taken;
            }
        }
        if (seconds[0] <= 0.0 || seconds[1] <= 0.0) {
            state.SkipWithError("the run could not be set up");
            return;
        }
        state.SetIterationTime(seconds[0] + seconds[1]);
        state.counters["half_s"] = seconds[0];
        state.counters["full_s"] = seconds[1];
        state.counters["ratio"] = seconds[1] / seconds[0];
        state.counters["bound"] = kBound;
    }
}

void BM_HillsHalfAndFull(benchmark::State& state) { RunHalfAndFull(state, HillsSeconds); }
void BM_HeightHalfAndFull(benchmark::State& state) {
    RunHalfAndFull(state, [](CWorld* world) { return HeightSeconds(world, false); });
}
void BM_FlatnessHalfAndFull(benchmark::State& state) {
    RunHalfAndFull(state, [](CWorld* world) { return HeightSeconds(world, true); });
}
void BM_NoiseHalfAndFull(benchmark::State& state) { RunHalfAndFull(state, NoiseSeconds); }
void BM_HeightMapApplyHalfAndFull(benchmark::State& state) {
    RunHalfAndFull(state, HeightMapSeconds, kHeightMapApplies);
}

BENCHMARK(BM_HillsHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatnessHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightMapApplyHalfAndFull)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process, as a long editing session keeps
    // it: without this the C library gave the top of the heap back to the
    // system after every cancel, and the full world's run, whose new grids
    // lie on that top while the half world's lie below the full world, took
    // every page fresh again.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
