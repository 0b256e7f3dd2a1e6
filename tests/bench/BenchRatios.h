// A main for benchmarks that measure one case against another: runs the
// benchmarks as benchmark_main does, then prints, for each pair, the ratio of
// the two cases' real time per iteration (the median of each case's
// repetitions, so that a spell of load from other programs on the machine
// weighs little) and whether it is within its bound:
//     ratio <label>: <case> / <reference case> = 1.23 (bound 1.50) ok
// A pair whose cases were filtered out or failed prints "not measured".
// Header only, so that benchmarks of every build tree can use it.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace wjbench {

struct Ratio {
    std::string label;
    std::string measured;   // benchmark function name (the printed name up to its first "/")
    std::string reference;  // benchmark function name
    double bound;           // measured / reference must not exceed it
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does by default.
    RatioReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
            const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            runs[run.benchmark_name().substr(0, run.benchmark_name().find('/'))].push_back(perIteration);
        }
        benchmark::ConsoleReporter::ReportRuns(reports);
    }
    // By function name: the real time per iteration of each repetition.
    std::map<std::string, std::vector<double>> runs;

    // The median of a case's repetitions; 0 when it has none.
    double Seconds(const std::string& name) const {
        auto found = runs.find(name);
        if (found == runs.end() || found->second.empty()) return 0.0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }
};

// Runs the benchmarks and prints the ratios; non-zero only when the command
// line is not understood (a ratio over its bound is reported, not failed:
// benchmarks are measurements).
// Repetitions of the cases run interleaved in random order unless the command
// line says otherwise, so that a busy spell of the machine does not fall on
// one case only.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool chosen = false;
    for (int i = 1; i < argc; ++i)
        chosen = chosen || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!chosen) args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& ratio : ratios) {
        const double measured = reporter.Seconds(ratio.measured);
        const double reference = reporter.Seconds(ratio.reference);
        if (measured <= 0.0 || reference <= 0.0) {
            std::printf("ratio %s: not measured\n", ratio.label.c_str());
            continue;
        }
        const double value = measured / reference;
        std::printf("ratio %s: %s / %s = %.2f (bound %.2f) %s\n", ratio.label.c_str(), ratio.measured.c_str(),
                    ratio.reference.c_str(), value, ratio.bound, value <= ratio.bound ? "ok" : "OVER");
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace wjbench
