// Saving and opening a world of about one million polygons as one object
// file (CWorld::SaveTo with block -2, CWorld::OpenFrom into a new world),
// each against its bound measured on the same bytes in the same run: for
// saving, zlib's compress() of the plain bytes plus one write of them; for
// opening, one read of the packed file plus uncompress(). Best of three.
// Prints the times, the bounds, the two ratios and the peak memory per
// million polygons. Built with the tests, run by hand (scripts/bench.sh).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/bench/BenchWorldBuilder.h"

namespace {

constexpr int kTiles = 185;
constexpr int kQuads = 64;
constexpr int kRuns = 3;

std::string ScratchFolder() {
    char pattern[] = "/tmp/wjbench-world-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made == nullptr ? std::string("/tmp") : std::string(made);
}

double PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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
        state.counters["peak_MB_per_Mpoly"] = PeakMegabytes() / (polygons / 1e6);
    }
    std::remove(path.c_str());
    std::remove(plainPath.c_str());
    ::rmdir(folder.c_str());
}
BENCHMARK(BM_SingleFileSaveAndOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
