#pragma once

// A main for benchmark programs that compare a path of ours with a baseline:
// it runs the benchmarks as usual and then prints, for each comparison, the
// ratio of the two medians beside its goal. Both sides run in the same process
// and the same run, so they meet the same machine load; the ratio compares
// CPU time, which a busy machine's preemptions do not inflate.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace benchratio {

// One comparison of two benchmarks by their median CPU time per iteration. As a
// speed (`asSpeed`) the ratio is the baseline's time over ours and the goal is
// a floor ("at least 0.9x the baseline"); otherwise it is our time over the
// baseline's and the goal is a ceiling ("at most 3x the baseline").
struct Comparison {
    std::string label;
    std::string ours;
    std::string baseline;
    bool asSpeed;
    double goal;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colours on a terminal only, as the library's own reporter does.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            // A benchmark given arguments is named with them, as it is reported: "BM_Lookup/10000".
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const double wallPerIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                seconds_[name].push_back(perIteration);
                wallSeconds_[name].push_back(wallPerIteration);
            } else if (run.aggregate_name == "median") {
                // Reported alone when only the aggregates are shown.
                medians_[name] = perIteration;
                wallMedians_[name] = wallPerIteration;
            }
        }
    }

    // Median CPU seconds per iteration (or wall-clock seconds, the manual
    // time where a benchmark sets it); 0 when the benchmark did not run.
    double Median(const std::string& name, bool wall = false) const {
        const auto& all = wall ? wallSeconds_ : seconds_;
        const auto it = all.find(name);
        if (it == all.end() || it->second.empty()) {
            const auto& medians = wall ? wallMedians_ : medians_;
            const auto median = medians.find(name);
            return median == medians.end() ? 0 : median->second;
        }
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, std::vector<double>> wallSeconds_;
    std::map<std::string, double> medians_;
    std::map<std::string, double> wallMedians_;
};

// A goal on one benchmark's own median time per iteration, in milliseconds:
// CPU time, or wall-clock time (`wall`) where the benchmark times a child
// process by hand.
struct Ceiling {
    std::string label;
    std::string ours;
    double goalMs;
    bool wall = false;
};

inline int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                         const std::vector<Ceiling>& ceilings = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Comparison& c : comparisons) {
        const double ours = reporter.Median(c.ours);
        const double baseline = reporter.Median(c.baseline);
        if (ours <= 0 || baseline <= 0) {
            // A misspelt name must not pass for a goal left out.
            std::printf("%s: not measured (%s, %s)\n", c.label.c_str(), c.ours.c_str(), c.baseline.c_str());
            continue;
        }
        const double ratio = c.asSpeed ? baseline / ours : ours / baseline;
        const bool met = c.asSpeed ? ratio >= c.goal : ratio <= c.goal;
        std::printf("%s: %.2fx %s (goal %s %.2fx) %s\n", c.label.c_str(), ratio, c.asSpeed ? "the speed" : "the time",
                    c.asSpeed ? ">=" : "<=", c.goal, met ? "met" : "MISSED");
    }
    for (const Ceiling& c : ceilings) {
        const double ms = reporter.Median(c.ours, c.wall) * 1e3;
        if (ms <= 0) {
            std::printf("%s: not measured (%s)\n", c.label.c_str(), c.ours.c_str());
            continue;
        }
        std::printf("%s: %.3f ms %s (goal <= %.3f ms) %s\n", c.label.c_str(), ms, c.wall ? "wall" : "CPU", c.goalMs,
                    ms <= c.goalMs ? "met" : "MISSED");
    }
    return 0;
}

}  // namespace benchratio
