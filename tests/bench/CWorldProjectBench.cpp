// Saving and opening a world project of 64 blocks, about one million
// polygons (CWorld::SaveProject, then CWorld::OpenProject into a new world
// with every block flagged), each against its bound measured on the same
// bytes in the same run: for saving, zlib's compress() of each block's plain
// bytes plus one write of them; for opening, one read of each packed block
// file plus uncompress(). Best of three. Prints the times, the bounds and
// the two ratios (goal: 1.5). Then the first open of the project in a fresh
// process against its bound, each a fresh process reading and inflating
// every block file, with that process's memory (FreshProcess.h,
// CWorldObjectFileBench.cpp). Built with the tests, run by hand.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WJEngine2/Engine/CEngine.h"
#include "WJEngine2/World/CWorld.h"
#include "WJEngine2/World/CompressFile.h"
#include "tests/bench/BenchWorldBuilder.h"
#include "tests/bench/FreshProcess.h"

namespace {

constexpr int kBlocks = kBenchProjectBlocks;
constexpr int kQuads = kBenchProjectQuads;
constexpr int kRuns = 3;

std::string ScratchFolder() {
    char pattern[] = "/tmp/wjbench-project-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made == nullptr ? std::string("/tmp") : std::string(made);
}

void BM_ProjectSaveAndOpen(benchmark::State& state) {
    CEngine engine;
    engine.world = new CWorld;
    const std::string folder = ScratchFolder();
    if (!BuildTerrainWorld(engine, kBlocks, kQuads) || !MakeBenchProject(*engine.world, folder)) {
        state.SkipWithError("the world could not be built");
        return;
    }
    CWorld& world = *engine.world;
    const double polygons = static_cast<double>(CountPolygons(world));
    const std::string project = folder + "/bench.wld";

    for (auto _ : state) {
        double save = 1e30, open = 1e30, saveBound = 1e30, openBound = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            save = std::min(save, SecondsOf([&] {
                if (world.SaveProject() != 1) state.SkipWithError("the project was not saved");
            }));
            CWorld* read = new CWorld;
            open = std::min(open, SecondsOf([&] {
                if (read->OpenProject(project.c_str(), folder.c_str()) != 1 || read->GetWJObjectNum() != kBlocks) {
                    state.SkipWithError("the project did not open");
                }
            }));
            delete read;
        }

        // The bounds, on the block bytes just written.
        std::vector<CByteBuffer> packed(kBlocks);
        std::vector<std::vector<unsigned char>> plain(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            ReadFileBytes((folder + "/" + BenchBlockName(i)).c_str(), &packed[static_cast<std::size_t>(i)]);
            const CUnpackedBytes bytes(packed[static_cast<std::size_t>(i)].Data(),
                                       packed[static_cast<std::size_t>(i)].Size());
            plain[static_cast<std::size_t>(i)].assign(bytes.Data(), bytes.Data() + bytes.Size());
        }
        const std::string plainPath = folder + "/plain.wjo";
        for (int run = 0; run < kRuns; ++run) {
            saveBound = std::min(saveBound, SecondsOf([&] {
                for (const auto& bytes : plain) {
                    std::vector<unsigned char> stream(compressBound(static_cast<uLong>(bytes.size())));
                    uLongf length = static_cast<uLongf>(stream.size());
                    compress(stream.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()));
                    std::FILE* file = std::fopen(plainPath.c_str(), "wb");
                    std::fwrite(bytes.data(), 1, bytes.size(), file);
                    std::fclose(file);
                }
            }));
            openBound = std::min(openBound, SecondsOf([&] {
                for (int i = 0; i < kBlocks; ++i) {
                    const std::string path = folder + "/" + BenchBlockName(i);
                    std::FILE* file = std::fopen(path.c_str(), "rb");
                    std::vector<unsigned char> bytes(packed[static_cast<std::size_t>(i)].Size());
                    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
                    std::fclose(file);
                    std::vector<unsigned char> raw(plain[static_cast<std::size_t>(i)].size());
                    uLongf length = static_cast<uLongf>(raw.size());
                    uncompress(raw.data(), &length, bytes.data() + 12, static_cast<uLong>(got - 12));
                }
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
        std::vector<std::string> bound = {"bound"};
        for (int i = 0; i < kBlocks; ++i) bound.push_back(folder + "/" + BenchBlockName(i));
        wjbench::MeasureFreshOpens(state, "64-block project", {"open-project", project, folder}, bound);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProjectSaveAndOpen)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
