// PickAtCursor in a terrain world of about one million triangles (128 tiles
// of 64 x 64 quads), in the object and the vertex pick types, with the
// cursor over the terrain and over empty sky; and the square-selection
// rebuild for corners 23 grid lines apart on one tile. Target: a pick under
// 20 ms. Built with the tests, run by hand (scripts/bench.sh).
//
// Then the square selection's press (its search for the nearest grid
// vertex) and the level-of-detail texture update of every patch on a world
// opened from a small hostile object file (1 or 16 objects whose grids claim
// 65535 x 64767 vertices over 9), each against the same on the same world
// whose grids hold their layouts (3 x 3 vertices, 2 x 2 for the levels of
// detail): the time of one call on each and their ratio, bound 2 (no press or
// command costs more than the vertices the grids hold).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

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

// A world opened from the object file that a world of `objects` claiming
// grids (BuildClaimingGridWorld) was saved to.
std::unique_ptr<CEngine> OpenedClaimingWorld(int objects, std::uint16_t rows, std::uint16_t columns) {
    auto engine = std::make_unique<CEngine>();
    engine->world = new CWorld;
    CWorld written;
    char folder[] = "/tmp/wjbench-claiming-XXXXXX";
    if (::mkdtemp(folder) == nullptr || !BuildClaimingGridWorld(written, objects, rows, columns)) return nullptr;
    const std::string path = std::string(folder) + "/claiming.wjo";
    engine->world->skipTextureBindingOnOpen = 1;
    const bool opened =
        written.SaveWJOFile(path.c_str()) == 1 && engine->world->OpenWJOFileWithCount(path.c_str(), -1) == 1;
    std::remove(path.c_str());
    ::rmdir(folder);
    return opened ? std::move(engine) : nullptr;
}

// Seconds a call of fn takes: calls repeated for a fifth of a second at
// least (one call when that is longer).
template <class Fn>
double SecondsPerCall(Fn&& fn) {
    int calls = 0;
    double seconds = 0.0;
    while (seconds < 0.2) {
        seconds += SecondsOf(fn);
        ++calls;
    }
    return seconds / calls;
}

// range(0): 0 the press, 1 the level-of-detail texture update; range(1):
// the objects of the file. The claiming world against the one holding its
// layouts.
void BM_ClaimingGridsAgainstHeldLayouts(benchmark::State& state) {
    const bool press = state.range(0) == 0;
    const int objects = static_cast<int>(state.range(1));
    const std::unique_ptr<CEngine> claiming = OpenedClaimingWorld(objects, 65535, 64767);
    const std::unique_ptr<CEngine> held = OpenedClaimingWorld(objects, 0, 0);
    if (claiming == nullptr || held == nullptr) {
        state.SkipWithError("the worlds could not be written and opened");
        return;
    }
    CCamera top;
    top.SetViewType(CCamera::kTop);
    top.SetViewportWidth(800);
    top.SetViewportHeight(600);
    top.SetScaleX(10.0f);
    top.SetScaleY(10.0f);
    top.SetScreenOffset(400.0f, 300.0f);
    const auto run = [&](CEngine& engine) {
        if (press) {
            engine.PickSqrSelectFirstVertex(&top, 420, 290);
            return;
        }
        for (int i = 0; i < engine.world->GetWJObjectNum(); ++i) engine.world->GetWJObject(i)->GetPatch(0)->UpdateLODTextures();
    };
    for (auto _ : state) {
        const double claimingSeconds = SecondsPerCall([&] { run(*claiming); });
        const double heldSeconds = SecondsPerCall([&] { run(*held); });
        state.SetIterationTime(claimingSeconds);
        state.counters["claiming_us"] = 1e6 * claimingSeconds;
        state.counters["held_us"] = 1e6 * heldSeconds;
        state.counters["ratio"] = heldSeconds > 0.0 ? claimingSeconds / heldSeconds : 0.0;
    }
    std::printf("%s on %d claiming objects: %.3f us a call against %.3f us on layouts held (bound: ratio 2)\n",
                press ? "square selection press" : "UpdateLODTextures of every patch", objects,
                state.counters["claiming_us"].value, state.counters["held_us"].value);
}
BENCHMARK(BM_ClaimingGridsAgainstHeldLayouts)
    ->ArgNames({"lod", "objects"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 16})
    ->Args({1, 16})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
