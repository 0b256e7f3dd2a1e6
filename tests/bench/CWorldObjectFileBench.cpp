// Saving and opening a world of about one million polygons as one object
// file (CWorld::SaveTo with block -2, CWorld::OpenFrom into a new world),
// each against its bound measured on the same bytes in the same run: for
// saving, zlib's compress() of the plain bytes plus one write of them; for
// opening, one read of the packed file plus uncompress(). Best of three.
// Prints the times, the bounds and the two ratios. Built with the tests, run
// by hand (scripts/bench.sh).
//
// Then the first open in a fresh process (FreshProcess.h), in alternating
// rounds against its bound measured the same way (a fresh process that reads
// the file and inflates it into a buffer it allocates), best of the rounds,
// each round printed; and that process's memory per million polygons:
// resident after the open, and its peak while opening, both less what the
// process held before. (The benchmark process's own peak, which the earlier
// counter read, holds the built source world, a second world opened from
// the file and the file's buffers at once; it measured the benchmark, not
// the open.)
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/bench/BenchWorldBuilder.h"
#include "tests/bench/FreshProcess.h"

namespace {

constexpr int kTiles = kBenchWorldTiles;
constexpr int kQuads = kBenchWorldQuads;
constexpr int kRuns = 3;

std::string ScratchFolder() {
    char pattern[] = "/tmp/wjbench-world-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made == nullptr ? std::string("/tmp") : std::string(made);
}

// First opens are far noisier than repeated ones (the system's page supply
// varies with what ran before): more rounds, and each side goes first in
// every other round, so neither always inherits the memory the other just
// gave back.
constexpr int kFreshRounds = 9;

// The child's work (FreshProcess.h); its exit status.
int ChildMain(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[0];
    const double before = wjbench::ResidentMB();
    if (mode == "open-file" || mode == "open-project") {
        CWorld* world = new CWorld;
        int opened = 0;
        const double seconds = SecondsOf([&] {
            if (mode == "open-file") {
                world->singleFileMode = 1;
                opened = world->OpenFrom(argv[1]);
            } else if (argc >= 3) {
                opened = world->OpenProject(argv[1], argv[2]);
            }
        });
        if (opened != 1) return 1;
        wjbench::PrintChildFigures(seconds, static_cast<double>(CountPolygons(*world)), before);
        std::fflush(stdout);
        // The world's memory goes with the process.
        std::_Exit(0);
    }
    if (mode == "bound") return wjbench::ReadAndInflateChild(argc - 1, argv + 1);
    return 2;
}

}  // namespace

namespace wjbench {

// Rounds of a first open and its bound, alternating, each side first in
// every other round; prints each round and sets the counters: the best of
// each side, their ratio, and the open's resident and peak memory per
// million polygons (the smallest of the rounds).
void MeasureFreshOpens(benchmark::State& state, const char* what, const std::vector<std::string>& open,
                       const std::vector<std::string>& bound) {
    double best = 1e30, bestBound = 1e30, resident = 1e30, peak = 1e30;
    for (int round = 0; round < kFreshRounds; ++round) {
        SChildFigures o, b;
        if (round % 2 == 0) {
            o = RunChild(open);
            b = RunChild(bound);
        } else {
            b = RunChild(bound);
            o = RunChild(open);
        }
        if (!o.ok || !b.ok || o.polygons <= 0.0) {
            state.SkipWithError("a fresh process failed");
            return;
        }
        const double millions = o.polygons / 1e6;
        std::printf("%s first open, round %d: open %.3f s, bound %.3f s, ratio %.2f; resident %.0f MB, peak %.0f MB "
                    "per million polygons\n",
                    what, round + 1, o.seconds, b.seconds, o.seconds / b.seconds, (o.afterMB - o.beforeMB) / millions,
                    (o.peakMB - o.beforeMB) / millions);
        best = std::min(best, o.seconds);
        bestBound = std::min(bestBound, b.seconds);
        resident = std::min(resident, (o.afterMB - o.beforeMB) / millions);
        peak = std::min(peak, (o.peakMB - o.beforeMB) / millions);
    }
    state.counters["first_open_s"] = best;
    state.counters["first_open_bound_s"] = bestBound;
    state.counters["first_open_ratio"] = best / bestBound;
    state.counters["resident_MB_per_Mpoly"] = resident;
    state.counters["peak_MB_per_Mpoly"] = peak;
}

}  // namespace wjbench

namespace {

void BM_SingleFileSaveAndOpen(benchmark::State& state) {
    CEngine engine;
    engine.world = new CWorld;
    if (!BuildTerrainWorld(engine, kTiles, kQuads)) {
        state.SkipWithError("the world could not be built");
        return;
    }
    CWorld& world = *engine.world;
    world.singleFileMode = 1;
    const double polygons = static_cast<double>(CountPolygons(world));
    const std::string folder = ScratchFolder();
    const std::string path = folder + "/world.wjo";
    const std::string plainPath = folder + "/plain.wjo";

    for (auto _ : state) {
        double save = 1e30, open = 1e30, saveBound = 1e30, openBound = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            save = std::min(save, SecondsOf([&] { world.SaveTo(path.c_str(), -2); }));
            CWorld* read = new CWorld;
            read->singleFileMode = 1;
            open = std::min(open, SecondsOf([&] {
                if (read->OpenFrom(path.c_str()) != 1) state.SkipWithError("the file did not open");
            }));
            delete read;
        }

        // The bounds, on the bytes just written.
        CByteBuffer packed;
        ReadFileBytes(path.c_str(), &packed);
        const CUnpackedBytes plain(packed.Data(), packed.Size());
        std::vector<unsigned char> stream(compressBound(static_cast<uLong>(plain.Size())));
        std::vector<unsigned char> raw(plain.Size());
        for (int run = 0; run < kRuns; ++run) {
            saveBound = std::min(saveBound, SecondsOf([&] {
                uLongf length = static_cast<uLongf>(stream.size());
                compress(stream.data(), &length, plain.Data(), static_cast<uLong>(plain.Size()));
                std::FILE* file = std::fopen(plainPath.c_str(), "wb");
                std::fwrite(plain.Data(), 1, plain.Size(), file);
                std::fclose(file);
            }));
            openBound = std::min(openBound, SecondsOf([&] {
                std::FILE* file = std::fopen(path.c_str(), "rb");
                std::vector<unsigned char> bytes(packed.Size());
                const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
                uLongf length = static_cast<uLongf>(raw.size());
                uncompress(raw.data(), &length, bytes.data() + 12, static_cast<uLong>(got - 12));
            }));
        }
        state.SetIterationTime(save + open);
        state.counters["polygons"] = polygons;
        state.counters["save_s"] = save;
        state.counters["save_bound_s"] = saveBound;
        state.counters["save_ratio"] = save / saveBound;
        state.counters["open_s"] = open;
        state.counters["open_bound_s"] = openBound;
        state.counters["open_ratio"] = open / openBound;
        wjbench::MeasureFreshOpens(state, "single file", {"open-file", path}, {"bound", path});
    }
    std::remove(path.c_str());
    std::remove(plainPath.c_str());
    ::rmdir(folder.c_str());
}
BENCHMARK(BM_SingleFileSaveAndOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return wjbench::BenchmarkMain(argc, argv, ChildMain); }
