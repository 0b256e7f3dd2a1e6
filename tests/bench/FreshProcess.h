// The world benchmarks' measurements in a fresh process: the benchmark runs
// itself again as a child (the "--wj-child" command line, handled by the
// benchmark's main before anything else) that does one thing once and
// prints its figures on one line, so that the open measured is the first of
// a process (its page faults and its allocator's first growth included) and
// the memory measured is the world's alone, not the parent's built world.
//
//   --wj-child open-file <path>            CWorld::OpenFrom, single-file mode
//   --wj-child open-project <wld> <folder> CWorld::OpenProject
//   --wj-child bound <file>...             ReadAndInflateChild: the disk and
//                                          zlib bound of the same bytes, their
//                                          faults included
//
// The line: "seconds <s> polygons <n> before <MB> after <MB> peak <MB>":
// resident memory before the open, after it (the world open, the file's
// buffers released), and the process's peak resident memory (VmHWM).
//
// A child that measures its whole life (its process start included) takes
// SecondsSinceSpawn(): RunChild puts the monotonic clock's reading taken just
// before it starts the child into the child's environment.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace wjbench {

struct SChildFigures {
    bool ok = false;
    double seconds = 0.0;
    double polygons = 0.0;
    double beforeMB = 0.0;
    double afterMB = 0.0;
    double peakMB = 0.0;
    // What the child printed on a line "phases ..." before its figures (the
    // text after "phases "): the times of the steps of its life, for the
    // reader to see where the time went. Empty when it printed none.
    std::string phases;
};

// Resident memory now, from /proc/self/statm.
inline double ResidentMB() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0.0;
    unsigned long long size = 0, resident = 0;
    const int got = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    if (got != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory of the process, from /proc/self/status.
inline double PeakResidentMB() {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) return 0.0;
    char line[256];
    double peak = 0.0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "VmHWM: %llu kB", &kb) == 1) peak = static_cast<double>(kb) / 1024.0;
    }
    std::fclose(file);
    return peak;
}

inline void PrintChildFigures(double seconds, double polygons, double before) {
    std::printf("seconds %.6f polygons %.0f before %.1f after %.1f peak %.1f\n", seconds, polygons, before,
                ResidentMB(), PeakResidentMB());
}

inline double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr const char* kSpawnClockVariable = "WJ_BENCH_SPAWNED_AT";

// Seconds since the parent started this process (RunChild); 0 when this
// process was not started by RunChild.
inline double SecondsSinceSpawn() {
    const char* spawned = std::getenv(kSpawnClockVariable);
    return spawned != nullptr ? MonotonicSeconds() - std::strtod(spawned, nullptr) : 0.0;
}

// This program's full path; empty when it cannot be read.
inline std::string SelfPath() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

// The program in the build's benchmark folder beside this one.
inline std::string SiblingProgram(const char* name) {
    const std::string path = SelfPath();
    if (path.empty()) return name;
    return path.substr(0, path.rfind('/') + 1) + name;
}

// Runs this program as a child with "--wj-child" and the arguments (or
// `program` with the arguments alone) and reads its line; lines before it
// that are not the figures are skipped, but for a line of phases.
inline SChildFigures RunChild(const std::vector<std::string>& args, const std::string& program = {}) {
    SChildFigures figures;
    std::string command;
    if (program.empty()) {
        const std::string self = SelfPath();
        if (self.empty()) return figures;
        command = "'" + self + "' --wj-child";
    } else {
        command = "'" + program + "'";
    }
    for (const std::string& arg : args) command += " '" + arg + "'";
    char clock[64];
    std::snprintf(clock, sizeof clock, "%.9f", MonotonicSeconds());
    ::setenv(kSpawnClockVariable, clock, 1);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ::unsetenv(kSpawnClockVariable);
    if (pipe == nullptr) return figures;
    char line[4096] = {};
    bool read = false;
    constexpr char kPhases[] = "phases ";
    while (!read && std::fgets(line, sizeof line, pipe) != nullptr) {
        if (std::strncmp(line, kPhases, sizeof kPhases - 1) == 0) {
            figures.phases = line + sizeof kPhases - 1;
            while (!figures.phases.empty() && figures.phases.back() == '\n') figures.phases.pop_back();
            continue;
        }
        read = std::sscanf(line, "seconds %lf polygons %lf before %lf after %lf peak %lf", &figures.seconds,
                           &figures.polygons, &figures.beforeMB, &figures.afterMB, &figures.peakMB) == 5;
    }
    while (read && std::fgets(line, sizeof line, pipe) != nullptr) {
    }
    const int status = ::pclose(pipe);
    figures.ok = read && status == 0;
    return figures;
}

// The child "bound <file>...": each packed file read into a buffer of its
// own and inflated into another it allocates and keeps to the end: the disk
// and zlib bound of opening the same bytes, its faults included.
inline int ReadAndInflateChild(int fileCount, char** files) {
    const double before = ResidentMB();
    // Every file's inflated bytes stay until the last is read, so that
    // each lands on pages of its own, as the one buffer of a single file
    // does: freed one by one, the allocator would hand the next file the
    // pages of the last, and a project's bound would fault almost none.
    std::vector<unsigned char*> inflated;
    const double start = MonotonicSeconds();
    for (int i = 0; i < fileCount; ++i) {
        std::FILE* file = std::fopen(files[i], "rb");
        if (file == nullptr) return 1;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        auto* packed = size >= 12 ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
        const std::size_t got = packed != nullptr ? std::fread(packed, 1, static_cast<std::size_t>(size), file) : 0;
        std::fclose(file);
        if (got < 12) return 1;
        // The header's inflated size is checked by zlib: a wrong one fails
        // the inflate instead of overrunning the buffer.
        const uLong rawSize = packed[4] | packed[5] << 8 | packed[6] << 16 | static_cast<uLong>(packed[7]) << 24;
        auto* raw = static_cast<unsigned char*>(std::malloc(rawSize != 0 ? rawSize : 1));
        if (raw == nullptr) return 1;
        uLongf length = rawSize;
        if (uncompress(raw, &length, packed + 12, static_cast<uLong>(got - 12)) != Z_OK) return 1;
        inflated.push_back(raw);
        std::free(packed);
    }
    const double seconds = MonotonicSeconds() - start;
    for (unsigned char* raw : inflated) std::free(raw);
    PrintChildFigures(seconds, 0.0, before);
    return 0;
}

// The main of a benchmark program whose children RunChild starts: with
// "--wj-child", `child` gets the arguments after it; otherwise the
// benchmarks run.
inline int BenchmarkMain(int argc, char** argv, int (*child)(int, char**)) {
    if (argc >= 2 && std::strcmp(argv[1], "--wj-child") == 0) return child(argc - 2, argv + 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Alternating rounds of a fresh process running `open` and one running
// `bound`; prints each round and sets the counters first_open_s,
// first_open_bound_s, first_open_ratio, resident_MB_per_Mpoly and
// peak_MB_per_Mpoly (CWorldObjectFileBench.cpp).
void MeasureFreshOpens(benchmark::State& state, const char* what, const std::vector<std::string>& open,
                       const std::vector<std::string>& bound);

}  // namespace wjbench
