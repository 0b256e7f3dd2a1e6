// Smoothing the vertex normals of a whole world (CWorld::UpdateNormals, as
// Lights > Update Normals, the light-map compiler and the brushes run it)
// grows in proportion to the world: each family of worlds is measured at N
// and at 2N objects and the ratio of the two processor times of the pass is
// printed against 2.2 (twice the vertices may cost at most 2.2 times the
// time); the wall times are given beside them:
//     ratio normals <family>: 2N / N = 2.03 (bound 2.20) ok
// Families: 32 and 64 copies of an object of 64 small patches (576
// vertices, every patch seam shared by its neighbours) standing apart; 8 and
// 16 free grids of 128 x 128 quads with their levels of detail, tiled so
// that their borders meet. 16 and 32 copies that coincide are timed too
// (each vertex then sums the polygons of every copy: that part grows with
// the copies by nature). Each size's best of five rounds that alternate the
// sizes. Built with the tests, run by hand:
// build/bench/bench_World --benchmark_filter=Normals.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Objects/CPatch.h"
#include "WJEngine2/Objects/CPolygon.h"
#include "WJEngine2/Objects/CPolygonsGrid.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kRuns = 5;
constexpr double kBound = 2.2;

// The height of the bumpy ground under (x, z), the same for every copy.
float Bump(float x, float z) { return 0.4f * std::sin(0.9f * x) * std::cos(0.7f * z); }

// One object of 8 x 8 patches, each a free grid of 2 x 2 unit quads on the
// bumpy ground, from (x, z); neighbouring patches share their seam points.
bool AddPatchworkObject(CWorld& world, float x, float z) {
    CWJObject* object = world.CreateNewWJObject();
    if (object == nullptr) return false;
    object->m_objectType = CWJObject::kLandscape;
    object->m_objectMatrix.SetIdentity();
    for (int pr = 0; pr < 8; ++pr) {
        for (int pc = 0; pc < 8; ++pc) {
            CPatch* patch = object->AddNewPatch();
            CPolygonsGrid* grid = patch != nullptr ? patch->CreateCleanPolygonsGrid() : nullptr;
            if (grid == nullptr) return false;
            grid->m_kind = CPolygonsGrid::kUnordered;
            std::uint32_t id = 1;
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 2; ++c) {
                    const float x0 = static_cast<float>(2 * pc + c), z0 = static_cast<float>(2 * pr + r);
                    CSpaceVertex quad[4];
                    quad[0].Set(x + x0, Bump(x0, z0), z + z0);
                    quad[1].Set(x + x0 + 1.0f, Bump(x0 + 1.0f, z0), z + z0);
                    quad[2].Set(x + x0 + 1.0f, Bump(x0 + 1.0f, z0 + 1.0f), z + z0 + 1.0f);
                    quad[3].Set(x + x0, Bump(x0, z0 + 1.0f), z + z0 + 1.0f);
                    CPolygon* polygon = grid->AddPolygon(quad, 4, id++, 0);
                    if (polygon == nullptr || !polygon->AllocateMemForTextureVertex(CPolygon::kLayerCount)) return false;
                }
            }
            grid->CalcGeometry();
        }
    }
    object->CalcPatchNum();
    object->CalcGeometry();
    return true;
}

bool BuildCopies(CEngine& engine, int copies, bool apart) {
    for (int i = 0; i < copies; ++i) {
        const float x = apart ? 40.0f * static_cast<float>(i % 16) : 0.0f;
        const float z = apart ? 40.0f * static_cast<float>(i / 16) : 0.0f;
        if (!AddPatchworkObject(*engine.world, x, z)) return false;
    }
    engine.world->CalcWJObjectNum();
    return true;
}

// Tiles whose grids (main and levels of detail) are walked as free polygon
// lists, vertex by vertex, as a grid read without a layout is.
bool BuildFreeTiles(CEngine& engine, int tiles) {
    if (!BuildFlatTileWorld(engine, tiles, 128)) return false;
    CWorld& world = *engine.world;
    for (int i = 0; i < world.GetWJObjectNum(); ++i) {
        CPatch* patch = world.GetWJObject(i)->GetPatch(0);
        for (int level = -1; level < CPatch::kLODLevels; ++level) {
            CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
            if (grid == nullptr) continue;
            for (int v = 0; v < grid->m_vertexCount; ++v) {
                CSpaceVertex& p = grid->m_vertices[v];
                p.y = Bump(0.05f * p.x, 0.05f * p.z);
            }
            grid->m_kind = CPolygonsGrid::kUnordered;
            grid->CalcGeometry();
        }
    }
    return true;
}

// A world the builder makes with n, and its vertices (levels of detail included).
struct SNormalsWorld {
    CEngine engine;
    double vertices = 0.0;
    bool built = false;
    SNormalsWorld(const std::function<bool(CEngine&, int)>& build, int n) {
        engine.world = new CWorld;
        built = build(engine, n);
        for (int i = 0; built && i < engine.world->GetWJObjectNum(); ++i) {
            const CWJObject* object = engine.world->GetWJObject(i);
            for (int p = 0; p < object->GetPatchNum(); ++p) {
                const CPatch* patch = object->GetPatch(p);
                for (int level = -1; level < CPatch::kLODLevels; ++level) {
                    const CPolygonsGrid* grid = level < 0 ? patch->GetPolygonsGrid() : patch->GetLODPolygonsGrid(level);
                    if (grid != nullptr) vertices += grid->m_vertexCount;
                }
            }
        }
    }
    // The pass's processor time (the machine may be shared: time other
    // programs hold the processor is not the pass's), and its wall time.
    double Pass(double* wall) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        *wall = SecondsOf([&] { engine.world->UpdateNormals(1); });
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
    }
};

// The N and 2N worlds' passes in alternating rounds, the best of each, so
// that a busy spell of the machine does not fall on one size only.
void MeasureGrowth(benchmark::State& state, const char* family, const std::function<bool(CEngine&, int)>& build,
                   int n, bool bounded) {
    for (auto _ : state) {
        SNormalsWorld small(build, n), large(build, 2 * n);
        if (!small.built || !large.built) {
            state.SkipWithError("the world could not be built");
            return;
        }
        double once = 1e30, twice = 1e30, onceWall = 1e30, twiceWall = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            double wall = 0.0;
            once = std::min(once, small.Pass(&wall));
            onceWall = std::min(onceWall, wall);
            twice = std::min(twice, large.Pass(&wall));
            twiceWall = std::min(twiceWall, wall);
        }
        state.SetIterationTime(once + twice);
        state.counters["N_s"] = once;
        state.counters["2N_s"] = twice;
        state.counters["N_wall_s"] = onceWall;
        state.counters["2N_wall_s"] = twiceWall;
        state.counters["N_vertices"] = small.vertices;
        state.counters["2N_vertices"] = large.vertices;
        const double ratio = twice / once;
        state.counters["ratio"] = ratio;
        if (bounded) {
            std::printf("ratio normals %s: %d / %d = %.2f (bound %.2f) %s\n", family, 2 * n, n, ratio, kBound,
                        ratio <= kBound ? "ok" : "OVER");
        } else {
            std::printf("normals %s: %d / %d = %.2f (no bound: grows with the copies by nature)\n", family, 2 * n, n,
                        ratio);
        }
        std::fflush(stdout);
    }
}

void BM_NormalsCopiesApart(benchmark::State& state) {
    MeasureGrowth(state, "copies apart", [](CEngine& e, int n) { return BuildCopies(e, n, true); }, 32, true);
}
BENCHMARK(BM_NormalsCopiesApart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NormalsFreeGrids(benchmark::State& state) {
    MeasureGrowth(state, "free grids", BuildFreeTiles, 8, true);
}
BENCHMARK(BM_NormalsFreeGrids)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NormalsCopiesCoinciding(benchmark::State& state) {
    MeasureGrowth(state, "copies coinciding", [](CEngine& e, int n) { return BuildCopies(e, n, false); }, 16, false);
}
BENCHMARK(BM_NormalsCopiesCoinciding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
