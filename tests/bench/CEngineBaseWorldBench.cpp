// "New Big World" in one block of 64 and of 256 tiles (16 x 16 quads each):
// the time of each and their ratio, which stays within 4.4 while the cost is
// linear in the tiles. Built with the tests, run by hand (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

double BaseWorldSeconds(int across, int along) {
    char pattern[] = "/tmp/wjbench-base-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (folder == nullptr) return 0.0;
    CEngine engine;
    engine.world = new CWorld;
    const double seconds =
        SecondsOf([&] { engine.CreateBaseWorld(across, along, 1, 1, 100, 100, 16, 16, "bench", folder); });
    std::filesystem::remove_all(folder);
    return seconds;
}

void BM_BaseWorld64And256Tiles(benchmark::State& state) {
    for (auto _ : state) {
        const double small = BaseWorldSeconds(8, 8);
        const double large = BaseWorldSeconds(16, 16);
        state.SetIterationTime(small + large);
        state.counters["tiles64_s"] = small;
        state.counters["tiles256_s"] = large;
        state.counters["ratio"] = large / small;
    }
}
BENCHMARK(BM_BaseWorld64And256Tiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
