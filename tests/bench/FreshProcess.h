// The world benchmarks' measurements in a fresh process: the benchmark runs
// itself again as a child (the "--wj-child" command line, handled by the
// benchmark's main before anything else) that does one thing once and
// prints its figures on one line, so that the open measured is the first of
// a process (its page faults and its allocator's first growth included) and
// the memory measured is the world's alone, not the parent's built world.
//
//   --wj-child open-file <path>            CWorld::OpenFrom, single-file mode
//   --wj-child open-project <wld> <folder> CWorld::OpenProject
//   --wj-child bound <file>...             each file read into a buffer of its
//                                          own and inflated into another it
//                                          allocates and keeps to the end: the
//                                          disk and zlib bound of the same
//                                          bytes, their faults included
//
// The line: "seconds <s> polygons <n> before <MB> after <MB> peak <MB>":
// resident memory before the open, after it (the world open, the file's
// buffers released), and the process's peak resident memory (VmHWM).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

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

// Runs this program as a child with the arguments and reads its line.
inline SChildFigures RunChild(const std::vector<std::string>& args) {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    SChildFigures figures;
    if (length <= 0) return figures;
    self[length] = '\0';
    std::string command = std::string("'") + self + "' --wj-child";
    for (const std::string& arg : args) command += " '" + arg + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return figures;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = ::pclose(pipe);
    if (!read || status != 0) return figures;
    figures.ok = std::sscanf(line, "seconds %lf polygons %lf before %lf after %lf peak %lf", &figures.seconds,
                             &figures.polygons, &figures.beforeMB, &figures.afterMB, &figures.peakMB) == 5;
    return figures;
}

// Alternating rounds of a fresh process running `open` and one running
// `bound`; prints each round and sets the counters first_open_s,
// first_open_bound_s, first_open_ratio, resident_MB_per_Mpoly and
// peak_MB_per_Mpoly (CWorldObjectFileBench.cpp).
void MeasureFreshOpens(benchmark::State& state, const char* what, const std::vector<std::string>& open,
                       const std::vector<std::string>& bound);

}  // namespace wjbench
