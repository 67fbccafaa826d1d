#include "bench/BenchRatio.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Counters = std::map<std::string, double>;

// A side of a comparison: some real work, so that its time is measured, and
// the counters it reports.
void RegisterSide(const char* name, const Counters& counters, bool fails = false) {
    benchmark::RegisterBenchmark(name, [counters, fails](benchmark::State& state) {
        if (fails) {
            state.SkipWithError("the side could not run");
            return;
        }
        for (auto _ : state) {
            uint64_t sum = 0;
            for (uint64_t i = 0; i < 100000; ++i) benchmark::DoNotOptimize(sum += i * i);
        }
        for (const auto& [counter, value] : counters) state.counters[counter] = value;
    });
}

struct ShortRunResult {
    int status;
    std::string printed;
};

// The short run of a program with the sides BM_Ours and BM_Twin and one
// comparison of `ours` with `baseline` on the counters `same`.
ShortRunResult ShortRun(const Counters& ours, const Counters& twin, const std::vector<std::string>& same,
             const std::string& baseline = "BM_Twin", bool twinFails = false) {
    benchmark::ClearRegisteredBenchmarks();
    RegisterSide("BM_Ours", ours);
    RegisterSide("BM_Twin", twin, twinFails);
    std::string program = "bench_ratio_tests";
    std::string brief = "--short";
    std::vector<char*> argv{program.data(), brief.data(), nullptr};
    int argc = 2;
    benchratio::TakeShortRun(argc, argv.data());
    const std::vector<benchratio::Comparison> comparisons{
        {.label = "ours beside its twin", .ours = "BM_Ours", .baseline = baseline, .asSpeed = false, .goal = 0,
         .same = same}};
    testing::internal::CaptureStdout();
    const int status = benchratio::RunAndCompare(argc, argv.data(), comparisons);
    ShortRunResult run{status, testing::internal::GetCapturedStdout()};
    benchmark::ClearRegisteredBenchmarks();
    return run;
}

TEST(BenchShortRun, PassesTwinsThatDidTheSameWorkAndFailsEveryOtherTwin) {
    const Counters honest{{"handled", 1000}, {"digest", 2166136261.0}};
    const struct {
        const char* twin;
        Counters twinCounters;
        std::string baseline;
        bool twinFails;
        int status;
        const char* says;
    } cases[] = {
        {"an honest twin", honest, "BM_Twin", false, 0, "ours beside its twin: both sides ran and agree"},
        {"a twin that handled less", {{"handled", 999}, {"digest", 2166136261.0}}, "BM_Twin", false, 1,
         "ours beside its twin: \"handled\" is 1000 beside 999: the sides did not do the same work"},
        {"a twin that made something else", {{"handled", 1000}, {"digest", 84696351.0}}, "BM_Twin", false, 1,
         "\"digest\" is 2166136261 beside 84696351: the sides did not do the same work"},
        {"a twin that does not say what it made", {{"handled", 1000}}, "BM_Twin", false, 1,
         "ours beside its twin: no counter \"digest\" on BM_Twin"},
        {"a twin that did not run", honest, "BM_Gone", false, 1, "ours beside its twin: not measured (BM_Ours, BM_Gone)"},
        {"a twin that failed", honest, "BM_Twin", true, 1, "BM_Twin: failed: the side could not run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twin);
        const ShortRunResult run = ShortRun(honest, c.twinCounters, {"handled", "digest"}, c.baseline, c.twinFails);
        EXPECT_EQ(run.status, c.status) << run.printed;
        EXPECT_NE(run.printed.find(c.says), std::string::npos) << run.printed;
        EXPECT_NE(run.printed.find(c.status == 0 ? "short run: every benchmark ran, every comparison agrees"
                                                 : "short run: FAILED"),
                  std::string::npos)
            << run.printed;
    }
}

}  // namespace
