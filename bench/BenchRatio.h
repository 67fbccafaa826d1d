#pragma once

// A main for benchmark programs that compare a path of ours with a baseline
// (another path, a twin input, or the same path at another size): it runs the
// benchmarks as usual and then prints, for each comparison, the ratio of the
// two medians beside its goal. Both sides run in the same process and the same
// run, so they meet the same machine load; the ratio compares CPU time, which
// a busy machine's preemptions do not inflate (or wall-clock time where a
// comparison says so).
//
// A ratio means something only when both sides did the same work and gave the
// same result: each comparison names the counters its two sides must agree on
// (what both handled, a digest of what both made), and the program fails when
// they differ, when a side did not run, or when a benchmark ended in an error.
//
// The short run ("--short", or KORVATH_BENCH_SHORT=1), which the test run
// makes of every program: each benchmark runs once, at the small sizes its
// program picks for it, and no time is held against a goal; what is checked
// is that everything ran and that every comparison's sides agree. So a
// benchmark that no longer runs or compares honestly fails the test run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace benchratio {

inline bool& ShortRunSwitch() {
    static bool on = false;
    return on;
}

// Whether this is the short run; set by TakeShortRun.
inline bool ShortRun() { return ShortRunSwitch(); }

// Takes "--short" out of the arguments, or KORVATH_BENCH_SHORT=1 from the
// environment, before anything is registered: every program calls it first,
// and a program that does not refuses "--short" as an unknown argument.
inline bool TakeShortRun(int& argc, char** argv) {
    const char* variable = std::getenv("KORVATH_BENCH_SHORT");
    bool on = variable != nullptr && std::strcmp(variable, "1") == 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            on = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    ShortRunSwitch() = on;
    return on;
}

// The sizes a program runs: all of them, or the few of the short run.
template <typename T>
std::vector<T> Sizes(std::vector<T> full, std::vector<T> brief) {
    return ShortRun() ? brief : full;
}

// A 32-bit FNV-1a digest, small enough to travel as a benchmark counter
// exactly: what a side made, for its twin's to be compared with.
class Digest {
public:
    Digest& Add(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 16777619u;
        return *this;
    }
    template <typename Integer>
    Digest& Number(Integer n) {
        const auto wide = static_cast<int64_t>(n);
        return Add(&wide, sizeof wide);
    }
    template <typename String>
    Digest& Text(const String& text) {
        Number(text.size());
        return Add(text.data(), static_cast<std::size_t>(text.size()) * sizeof(*text.data()));
    }
    double Value() const { return static_cast<double>(value_); }
    uint32_t Bits() const { return value_; }

private:
    uint32_t value_ = 2166136261u;
};

// One comparison of two benchmarks by their median time per iteration. As a
// speed (`asSpeed`) the ratio is the baseline's time over ours and the goal is
// a floor ("at least 0.9x the baseline"); otherwise it is our time over the
// baseline's and the goal is a ceiling ("at most 3x the baseline"); a goal of
// 0 shows the ratio for scale only. `same` names the counters both sides set
// and must agree on. `wall` compares wall-clock time (the manual time where a
// benchmark sets it) instead of CPU time. Each side's time is divided by its
// items first: a side that handles 32767 rooms an iteration beside one that
// handles 5000 is compared by its time per room. `floorMs`, when set, also
// meets a ceiling with our median at most that many milliseconds: for a side
// whose baseline costs too little for a ratio to say much.
struct Comparison {
    std::string label;
    std::string ours;
    std::string baseline;
    bool asSpeed;
    double goal;
    std::vector<std::string> same;
    bool wall = false;
    double oursItems = 1;
    double baselineItems = 1;
    double floorMs = 0;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colours on a terminal only, as the library's own reporter does.
    RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark given arguments is named with them, as it is reported: "BM_Lookup/10000".
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.error_occurred) {
                errors_[name] = run.error_message;
                continue;
            }
            if (run.iterations <= 0) continue;
            const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const double wallPerIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                seconds_[name].push_back(perIteration);
                wallSeconds_[name].push_back(wallPerIteration);
                for (const auto& [counter, value] : run.counters) counters_[name][counter] = value.value;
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

    // A counter of the benchmark's last run; none when it set none so named.
    std::optional<double> Counter(const std::string& name, const std::string& counter) const {
        const auto it = counters_.find(name);
        if (it == counters_.end()) return std::nullopt;
        const auto value = it->second.find(counter);
        if (value == it->second.end()) return std::nullopt;
        return value->second;
    }

    // The benchmarks that ended in an error, with its message.
    const std::map<std::string, std::string>& Errors() const { return errors_; }

private:
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, std::vector<double>> wallSeconds_;
    std::map<std::string, double> medians_;
    std::map<std::string, double> wallMedians_;
    std::map<std::string, std::map<std::string, double>> counters_;
    std::map<std::string, std::string> errors_;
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

// Bytes the allocator has handed out and not taken back, in megabytes: a
// side's "MB" counter is this after it minus before it, while what it built
// is still alive.
inline double InUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// A goal on the memory a side leaves allocated beside its twin's: the
// counter "MB" of each, at most `goalMb` more.
struct MemoryComparison {
    std::string ours;
    std::string baseline;
    double goalMb;
};

// What a path costs above its baseline in CPU milliseconds (medians), held
// to a goal: for an input whose cost may grow with what it states, beside
// an honest twin whose cost grows with what it holds.
struct ExcessComparison {
    std::string label;
    std::string ours;
    std::string baseline;
    double goalMs;
};

// Whether both sides of the comparison set every counter it names, equal;
// says what differs.
inline bool SameWork(const RecordingReporter& reporter, const Comparison& c) {
    bool same = true;
    for (const std::string& counter : c.same) {
        const std::optional<double> ours = reporter.Counter(c.ours, counter);
        const std::optional<double> baseline = reporter.Counter(c.baseline, counter);
        if (!ours || !baseline) {
            std::printf("%s: no counter \"%s\" on %s\n", c.label.c_str(), counter.c_str(),
                        (ours ? c.baseline : c.ours).c_str());
            same = false;
        } else if (*ours != *baseline) {
            std::printf("%s: \"%s\" is %.17g beside %.17g: the sides did not do the same work\n", c.label.c_str(),
                        counter.c_str(), *ours, *baseline);
            same = false;
        }
    }
    return same;
}

// Runs the benchmarks, prints each goal beside its figure and checks the
// comparisons' sides (see the top of the file). Returns the program's exit
// status: 1 when a benchmark failed, a comparison's sides differ, or (in the
// short run, which runs everything) a side did not run.
inline int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                         const std::vector<Ceiling>& ceilings = {},
                         const std::vector<MemoryComparison>& memory = {},
                         const std::vector<ExcessComparison>& excesses = {}) {
    std::vector<char*> arguments(argv, argv + argc);
    // One iteration of every benchmark that does not fix its own count.
    std::string once = "--benchmark_min_time=0";
    if (ShortRun()) arguments.push_back(once.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool failed = false;
    for (const auto& [name, message] : reporter.Errors()) {
        std::printf("%s: failed: %s\n", name.c_str(), message.c_str());
        failed = true;
    }
    for (const Comparison& c : comparisons) {
        const double ours = reporter.Median(c.ours, c.wall) / c.oursItems;
        const double baseline = reporter.Median(c.baseline, c.wall) / c.baselineItems;
        if (ours <= 0 || baseline <= 0) {
            // A misspelt name must not pass for a goal left out.
            std::printf("%s: not measured (%s, %s)\n", c.label.c_str(), c.ours.c_str(), c.baseline.c_str());
            failed = failed || ShortRun();
            continue;
        }
        const bool same = SameWork(reporter, c);
        failed = failed || !same;
        const double ratio = c.asSpeed ? baseline / ours : ours / baseline;
        const char* what = c.asSpeed ? "the speed" : "the time";
        const char* clock = c.wall ? " (wall)" : "";
        if (!same) continue;
        if (ShortRun()) {
            std::printf("%s: both sides ran%s\n", c.label.c_str(), c.same.empty() ? "" : " and agree");
        } else if (c.goal <= 0) {
            std::printf("%s: %.2fx %s%s (for scale)\n", c.label.c_str(), ratio, what, clock);
        } else if (c.floorMs > 0 && !c.asSpeed) {
            const double ms = ours * c.oursItems * 1e3;
            const bool met = ratio <= c.goal || ms <= c.floorMs;
            std::printf("%s: %.2fx %s%s, %.1f ms (goal <= %.2fx or <= %.0f ms) %s\n", c.label.c_str(), ratio, what,
                        clock, ms, c.goal, c.floorMs, met ? "met" : "MISSED");
        } else {
            const bool met = c.asSpeed ? ratio >= c.goal : ratio <= c.goal;
            std::printf("%s: %.2fx %s%s (goal %s %.2fx) %s\n", c.label.c_str(), ratio, what, clock,
                        c.asSpeed ? ">=" : "<=", c.goal, met ? "met" : "MISSED");
        }
    }
    for (const Ceiling& c : ceilings) {
        const double ms = reporter.Median(c.ours, c.wall) * 1e3;
        if (ms <= 0) {
            std::printf("%s: not measured (%s)\n", c.label.c_str(), c.ours.c_str());
            failed = failed || ShortRun();
        } else if (!ShortRun()) {
            std::printf("%s: %.3f ms %s (goal <= %.3f ms) %s\n", c.label.c_str(), ms, c.wall ? "wall" : "CPU",
                        c.goalMs, ms <= c.goalMs ? "met" : "MISSED");
        }
    }
    for (const ExcessComparison& e : excesses) {
        const double ours = reporter.Median(e.ours, false) * 1e3;
        const double baseline = reporter.Median(e.baseline, false) * 1e3;
        if (ours <= 0 || baseline <= 0) {
            std::printf("%s: not measured (%s, %s)\n", e.label.c_str(), e.ours.c_str(), e.baseline.c_str());
            failed = failed || ShortRun();
        } else if (!ShortRun()) {
            std::printf("%s: %.1f ms CPU beside %.1f ms, %+.1f ms (goal <= +%.0f ms) %s\n", e.label.c_str(), ours, baseline,
                        ours - baseline, e.goalMs, ours - baseline <= e.goalMs ? "met" : "MISSED");
        }
    }
    // The sanitizers' allocator keeps no counts of its own: the short run
    // leaves memory out.
    for (const MemoryComparison& m : ShortRun() ? std::vector<MemoryComparison>() : memory) {
        const std::optional<double> ours = reporter.Counter(m.ours, "MB");
        const std::optional<double> twin = reporter.Counter(m.baseline, "MB");
        if (!ours || !twin) continue;
        const double more = *ours - *twin;
        std::printf("%s: %.1f MB beside %.1f MB, %+.1f MB (goal <= +%.0f MB) %s\n", m.ours.c_str(), *ours, *twin, more,
                    m.goalMb, more <= m.goalMb ? "met" : "MISSED");
    }
    if (ShortRun()) std::printf("short run: %s\n", failed ? "FAILED" : "every benchmark ran, every comparison agrees");
    return failed ? 1 : 0;
}

}  // namespace benchratio
