// The panes of the split view of the large world New Big World makes (14 x 14
// objects of 96 m and 16 x 16 polygons in 7 x 7 blocks, every block loaded,
// the sea on), each drawn through the engine and the built driver at the
// size of one pane at 1280 x 800: the Top, Front and Left views framing the
// ground as a new world's cameras do, and the perspective view above its
// near corner. Prints each pane's time a frame (the best of five rounds of
// five frames) and the slowest orthographic pane's ratio to the perspective
// pane (bound: 1.0, the orthographic panes as quick as the 3D one). Built
// with the tests, run by hand (scripts/bench.sh):
// build/bench/bench_Engine --benchmark_filter=OrthographicPanes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/Foundation/CCamera.h"
#include "WJEngine2/World/CWorld.h"
#include "platform/win32/WindowHandle.h"
#include "tests/bench/BenchEngine.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kPaneWidth = 620;
constexpr int kPaneHeight = 360;
constexpr int kObjectSize = 96;
constexpr int kPolygonsAcross = 16;
constexpr int kFrames = 5;
constexpr int kRounds = 5;

class PaneWindow : public win32::IWindowHandle {
public:
    win32::RECT GetWindowRect() const override { return {0, 0, kPaneWidth, kPaneHeight}; }
    void TakeFrame(const std::uint8_t*, int, int, int) override {}
};

// An orthographic camera of the pane's size framing the ground (its extent
// along the screen's axes, 90% of the pane) in its middle.
void FrameOrthographic(CCamera& camera, int viewType, float extent) {
    camera.SetViewType(viewType);
    camera.SetViewportWidth(kPaneWidth);
    camera.SetViewportHeight(kPaneHeight);
    const float across = 0.9f * static_cast<float>(kPaneWidth) / extent;
    const float down = 0.9f * static_cast<float>(kPaneHeight) / extent;
    const float scale = viewType == CCamera::kTop ? std::min(across, down) : across;
    camera.centreOrigin = 0;
    camera.SetScaleAtCentre(scale, scale);
    CSpaceVertex centre;
    centre.Set(0.5f * extent, 0.0f, 0.5f * extent);
    camera.CentreOn(&centre);
}

void BM_OrthographicPanesOfALargeWorld(benchmark::State& state) {
    BenchEngine<PaneWindow> bench("wj-ortho-pane-bench");
    if (bench.failure != nullptr) {
        state.SkipWithError(bench.failure);
        return;
    }
    CEngine& engine = *bench.engine;
    if (!LoadedNewBigWorld(engine, bench.camera, kLargeWorldObjects, kLargeWorldBlocks, kObjectSize,
                           kPolygonsAcross, "panes", bench.folder.string(), kPaneWidth, kPaneHeight)) {
        state.SkipWithError("the world could not be made");
        return;
    }
    const float extent = static_cast<float>(kLargeWorldObjects * kObjectSize);
    CCamera panes[3];
    const int types[3] = {CCamera::kTop, CCamera::kFront, CCamera::kLeft};
    const char* names[4] = {"top", "front", "left", "perspective"};
    for (int i = 0; i < 3; ++i) FrameOrthographic(panes[i], types[i], extent);
    CCamera* cameras[4] = {&panes[0], &panes[1], &panes[2], &bench.camera};
    DriverTable& table = *bench.driver.table;
    auto frame = [&](CCamera* camera) {
        camera->redrawAlways = 1;
        table.BeginScene(0, bench.driver.Key(), 0);
        engine.RenderFrame(camera);
        table.EndScene();
        table.Present();
    };
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    for (auto _ : state) {
        // One untimed frame of each: the buffers the views make are made.
        for (CCamera* camera : cameras) frame(camera);
        for (int round = 0; round < kRounds; ++round) {
            for (int pane = 0; pane < 4; ++pane) {
                const double seconds = SecondsOf([&] {
                    for (int f = 0; f < kFrames; ++f) frame(cameras[pane]);
                });
                best[pane] = std::min(best[pane], seconds / kFrames);
            }
        }
        state.SetIterationTime(best[0] + best[1] + best[2] + best[3]);
    }
    double slowest = 0.0;
    for (int pane = 0; pane < 4; ++pane) {
        std::printf("%-11s pane: %.1f ms a frame\n", names[pane], 1000.0 * best[pane]);
        if (pane < 3) slowest = std::max(slowest, best[pane]);
        state.counters[std::string(names[pane]) + "_ms"] = 1000.0 * best[pane];
    }
    const double splitRate = 1.0 / (best[0] + best[1] + best[2] + best[3]);
    std::printf("split view: %.2f frames per second\n", splitRate);
    std::printf("ratio orthographic/perspective %.2f (bound 1.0)\n", slowest / best[3]);
    state.counters["split_fps"] = splitRate;
    state.counters["ortho_ratio"] = slowest / best[3];
}

}  // namespace

BENCHMARK(BM_OrthographicPanesOfALargeWorld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
