// The Water tool's Apply in the large world a track builder makes with New
// Big World (14 x 14 objects of 96 m and 16 x 16 polygons in 7 x 7 blocks,
// every block loaded, the sea on), through the engine and the built driver
// on a view of the size of the single view at 1280 x 800: a lake outlined
// by four points on the ground, then what Apply does to the world (the cube
// maps the new water shows in taken anew). Prints Apply's time (the best of
// three), and beside it the lake's build and, each alone, the world's cube
// map (Apply's work), the sea's and the world's device resources made
// again (what the cube-map generator does besides), and the whole
// generator. Built with the tests,
// run by hand (scripts/bench.sh):
// build/bench/bench_Engine --benchmark_filter=WaterApply.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CWaterTool.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/WindowHandle.h"
#include "tests/bench/BenchEngine.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kViewWidth = 896;
constexpr int kViewHeight = 484;
constexpr int kObjectSize = 96;
constexpr int kPolygonsAcross = 16;
constexpr int kRuns = 3;

class ViewWindow : public win32::IWindowHandle {
public:
    win32::RECT GetWindowRect() const override { return {0, 0, kViewWidth, kViewHeight}; }
    void TakeFrame(const std::uint8_t*, int, int, int) override {}
};

bool BuildNewBigWorld(CEngine& engine, CCamera& camera, const std::string& folder) {
    return LoadedNewBigWorld(engine, camera, kLargeWorldObjects, kLargeWorldBlocks, kObjectSize, kPolygonsAcross,
                             "water", folder, kViewWidth, kViewHeight) &&
           engine.world->GetWJObjectNum() == kLargeWorldObjects * kLargeWorldObjects;
}

// A lake of four points on the ground near the world's middle, as the
// panel's clicks outline it; the water object or null.
CWJObject* OutlineLake(CEngine& engine) {
    CWaterTool& tool = *engine.waterTool;
    tool.m_waterLevel = 2.0f;
    const float middle = 0.5f * static_cast<float>(kLargeWorldObjects * kObjectSize);
    const float corners[4][2] = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    for (const auto& corner : corners) {
        CSpaceVertex point;
        point.Set(middle + corner[0], 0.0f, middle + corner[1]);
        tool.OnAddContourSegment(point);
    }
    CWorld& world = *engine.world;
    return tool.OnCreateWater(nullptr, world.GetWaterTextureName(), world.GetWaterNormalMapTech1Name());
}

void BM_WaterApplyInALargeWorld(benchmark::State& state) {
    BenchEngine<ViewWindow> bench("wj-water-apply-bench");
    if (bench.failure != nullptr) {
        state.SkipWithError(bench.failure);
        return;
    }
    CEngine& engine = *bench.engine;
    if (engine.waterTool == nullptr || !BuildNewBigWorld(engine, bench.camera, bench.folder.string())) {
        state.SkipWithError("the world could not be built");
        return;
    }
    for (auto _ : state) {
        double apply = 1e30, lake = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            CWJObject* water = nullptr;
            lake = std::min(lake, SecondsOf([&] { water = OutlineLake(engine); }));
            if (water == nullptr) {
                state.SkipWithError("no lake was made");
                break;
            }
            // What the panel's Apply does to the world.
            apply = std::min(apply, SecondsOf([&] {
                engine.world->UnselectAll();
                engine.waterTool->m_contourInput = 0;
                engine.waterTool->DeleteContour();
                engine.GenerateCubMapEnvAroundWorld();
            }));
            engine.waterTool->DeleteWaterObject(water);
        }
        // Each alone, with the lake in place: the world's cube map, the
        // sea's, the world's device resources made again, and the whole
        // cube-map generator (all three, as "CubMapEnv Generator" runs it).
        double steps[4] = {1e30, 1e30, 1e30, 1e30};
        CWJObject* water = OutlineLake(engine);
        for (int run = 0; run < kRuns && water != nullptr; ++run) {
            steps[0] = std::min(steps[0], SecondsOf([&] { engine.GenerateWorldCubMapEnv(); }));
            steps[1] = std::min(steps[1], SecondsOf([&] { engine.GenerateCubMapEnvForSeaWater(); }));
            steps[2] = std::min(steps[2], SecondsOf([&] {
                engine.world->DestroyVIB();
                engine.world->ReleaseSystemTextures();
                engine.world->CreateVIB();
                engine.world->CreateSystemTextures();
            }));
            steps[3] = std::min(steps[3], SecondsOf([&] { engine.GenerateAllCubMapEnv(); }));
        }
        engine.waterTool->DeleteContour();
        engine.waterTool->DeleteWaterObject(water);
        state.counters["world_cube_ms"] = steps[0] * 1000.0;
        state.counters["sea_cube_ms"] = steps[1] * 1000.0;
        state.counters["resources_ms"] = steps[2] * 1000.0;
        state.counters["generator_ms"] = steps[3] * 1000.0;
        state.SetIterationTime(apply);
        state.counters["apply_ms"] = apply * 1000.0;
        state.counters["lake_ms"] = lake * 1000.0;
        state.counters["polygons"] = static_cast<double>(CountPolygons(*engine.world));
    }
}
BENCHMARK(BM_WaterApplyInALargeWorld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
