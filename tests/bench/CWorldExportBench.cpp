// The track export of a large world as File > Export runs it with every
// option that draws (normals, environment cube maps, imposters, then the
// track file with its texture packs), through the engine and the built driver
// on a view of the size of one pane of the split view at 1280 x 800, whose
// depth surface is smaller than the world's 512 x 512 cube faces. The world is
// the one New Big World makes of 14 x 14 objects of 20 x 20 polygons in
// 7 x 7 blocks, every block loaded, the sea on; four ground objects carry
// their own cube maps and eight boxes of the box tool spread over the ground
// their imposters, as a track's reflecting and distant objects do.
// Prints the export's time and that of each step (each the best of three
// runs). Built with the tests, run by hand (scripts/bench.sh):
// build/bench/bench_Engine --benchmark_filter=Export.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/Modelling/CBoxTool.h"
#include "WJEngine2/Objects/CWJObject.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CWorldProject.h"
#include "platform/win32/WindowHandle.h"
#include "tests/bench/BenchEngine.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kPaneWidth = 620;
constexpr int kPaneHeight = 360;
constexpr int kObjectsAcross = 14;
constexpr int kBlocksAcross = 7;
constexpr int kObjectSize = 96;
constexpr int kPolygonsAcross = 20;
constexpr int kRuns = 3;
// Every this many ground objects one keeps its own cube maps.
constexpr int kCubeMapEvery = 49;
constexpr int kBoxes = 8;

class PaneWindow : public win32::IWindowHandle {
public:
    win32::RECT GetWindowRect() const override { return {0, 0, kPaneWidth, kPaneHeight}; }
    void TakeFrame(const std::uint8_t*, int, int, int) override {}
};

// The world as New Big World leaves it, in a project folder of its own, with
// the perspective camera above its near corner looking over it.
bool BuildBigWorld(CEngine& engine, CCamera& camera, const std::string& folder) {
    if (!LoadedNewBigWorld(engine, camera, kObjectsAcross, kBlocksAcross, kObjectSize, kPolygonsAcross, "export",
                           folder, kPaneWidth, kPaneHeight))
        return false;
    CWorld* world = engine.world;
    for (int i = 0; i < world->GetWJObjectNum(); ++i) {
        CWJObject* object = world->GetWJObject(i);
        if (object != nullptr && i % kCubeMapEvery == 0) object->m_graphicFlags |= CWJObject::kGraphicCubeMapEnv;
    }
    if (engine.boxTool == nullptr) return false;
    CBoxTool& boxTool = *engine.boxTool;
    boxTool.m_width = boxTool.m_height = boxTool.m_depth = 20.0f;
    for (int k = 0; k < kBoxes; ++k) {
        CWJObject* box = boxTool.OnCreateBox(nullptr);
        if (box == nullptr) return false;
        box->m_objectMatrix.m[12] = 80.0 + 160.0 * (k % 4);
        box->m_objectMatrix.m[13] = 10.0;
        box->m_objectMatrix.m[14] = 300.0 + 600.0 * (k / 4);
        box->m_graphicFlags |= CWJObject::kGraphicImposters;
        box->m_driver = engine.driverTable;
        box->PrepeareRenderSet();
    }
    world->CalcWJObjectNum();
    return world->GetWJObjectNum() == kObjectsAcross * kObjectsAcross + kBoxes;
}

void BM_WorldExportThroughTheDriver(benchmark::State& state) {
    BenchEngine<PaneWindow> bench("wj-export-bench");
    if (bench.failure != nullptr) {
        state.SkipWithError(bench.failure);
        return;
    }
    CEngine& engine = *bench.engine;
    if (!BuildBigWorld(engine, bench.camera, bench.folder.string())) {
        state.SkipWithError("the world could not be built");
        return;
    }
    const std::string track = (bench.folder / "export.trk").string();
    for (auto _ : state) {
        double best[5] = {};
        for (int run = 0; run < kRuns; ++run) {
            double seconds[5] = {};
            bool written = false;
            seconds[1] = SecondsOf([&] { engine.world->UpdateNormals(1); });
            seconds[2] = SecondsOf([&] { engine.GenerateAllCubMapEnv(); });
            seconds[3] = SecondsOf([&] { engine.GenerateAllImposters(); });
            seconds[4] = SecondsOf([&] { written = engine.world->ExportSceneToWJ2World(track.c_str()) == 1; });
            if (!written) state.SkipWithError("the track file was not written");
            seconds[0] = seconds[1] + seconds[2] + seconds[3] + seconds[4];
            if (run == 0 || seconds[0] < best[0])
                for (int k = 0; k < 5; ++k) best[k] = seconds[k];
        }
        state.SetIterationTime(best[0]);
        state.counters["normals_ms"] = best[1] * 1000.0;
        state.counters["cube_maps_ms"] = best[2] * 1000.0;
        state.counters["imposters_ms"] = best[3] * 1000.0;
        state.counters["track_file_ms"] = best[4] * 1000.0;
        state.counters["polygons"] = static_cast<double>(CountPolygons(*engine.world));
    }
}
BENCHMARK(BM_WorldExportThroughTheDriver)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
