// FMZ compression and expansion next to zlib deflate/inflate at level 6, on
// the same 20 MB of mixed data in the same run. Every side writes into an
// output buffer made once, outside the timed loop, of the size its result
// needs (compression: the bound of the format's worst case; expansion: the
// data's size), so no side pays for allocating or growing its output. The
// goal: FMZ expansion at least as fast as zlib's inflate, by the CPU time of
// the benchmark's thread, where both sides run.
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kDataSize = 20 * 1024 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;
// An FMZ file is at most its header and 9 bytes for every 8 of the data.
constexpr std::size_t kFmzBound = 12 + kDataSize / 8 * 9 + 9;

void AppendText(Bytes& out, std::mt19937& rng) {
    static const char* const kWords[] = {"[file]\r\n", "num=", "skin\\reuse\\", "room", " host ", "replay",
                                         ".gif", "war3", "=1\r\n", "<room id=\"", "\"/>"};
    const std::size_t end = out.size() + kChunkSize;
    while (out.size() < end) {
        if (rng() % 5 == 0) {
            const std::string number = std::to_string(rng() % 100000);
            out.insert(out.end(), number.begin(), number.end());
        } else {
            const std::string_view word = kWords[rng() % 11];
            out.insert(out.end(), word.begin(), word.end());
        }
    }
    out.resize(end);
}

// Fixed-size records with counters and small fields, like program data.
void AppendRecords(Bytes& out, std::mt19937& rng) {
    const std::size_t end = out.size() + kChunkSize;
    for (uint32_t i = 0; out.size() < end; ++i) {
        const uint32_t fields[4] = {i, i * 3 + 0x1000, static_cast<uint32_t>(rng() % 16), 0};
        for (const uint32_t f : fields) {
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(f >> (8 * b)));
        }
    }
    out.resize(end);
}

void AppendNoise(Bytes& out, std::mt19937& rng) {
    for (std::size_t i = 0; i < kChunkSize; ++i) out.push_back(static_cast<uint8_t>(rng()));
}

void AppendRuns(Bytes& out, std::mt19937& rng) {
    const std::size_t end = out.size() + kChunkSize;
    while (out.size() < end) out.insert(out.end(), 1 + rng() % 300, static_cast<uint8_t>(rng() % 4));
    out.resize(end);
}

// Text, records, noise and runs in 64 KB chunks: half of it compresses well.
const Bytes& MixedData() {
    static const Bytes data = [] {
        std::mt19937 rng(2024);
        Bytes bytes;
        bytes.reserve(kDataSize + kChunkSize);
        while (bytes.size() < kDataSize) {
            switch (bytes.size() / kChunkSize % 4) {
                case 0: AppendText(bytes, rng); break;
                case 1: AppendRecords(bytes, rng); break;
                case 2: AppendNoise(bytes, rng); break;
                default: AppendRuns(bytes, rng); break;
            }
        }
        bytes.resize(kDataSize);
        return bytes;
    }();
    return data;
}

Bytes FmzCompressed() {
    Bytes out;
    launcher::CompressFmzBytes(MixedData(), 0, out);
    return out;
}

Bytes ZlibCompressed() {
    const Bytes& data = MixedData();
    uLongf size = compressBound(data.size());
    Bytes out(size);
    compress2(out.data(), &size, data.data(), data.size(), 6);
    out.resize(size);
    return out;
}

void Report(benchmark::State& state, std::size_t compressedSize) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
    state.counters["ratio"] = static_cast<double>(compressedSize) / kDataSize;
}

void BM_FmzCompress(benchmark::State& state) {
    const Bytes& data = MixedData();
    Bytes out(kFmzBound);
    std::size_t size = 0;
    const launcher::FmzSink sink = [&](const uint8_t* bytes, std::size_t n) {
        if (n > out.size() - size) return false;
        std::memcpy(out.data() + size, bytes, n);
        size += n;
        return true;
    };
    for (auto _ : state) {
        size = 0;
        if (!launcher::EncodeFmz(launcher::FmzBufferSource(data), data.size(), 0, sink).ok()) {
            state.SkipWithError("FMZ compression failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, size);
}

void BM_FmzExpand(benchmark::State& state) {
    const Bytes fmz = FmzCompressed();
    Bytes out(kDataSize);
    for (auto _ : state) {
        if (!launcher::ExpandFmzInto(fmz, 0, out).ok()) state.SkipWithError("FMZ expansion failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != MixedData()) state.SkipWithError("FMZ expansion gave other bytes");
    Report(state, fmz.size());
}

void BM_ZlibDeflate6(benchmark::State& state) {
    const Bytes& data = MixedData();
    Bytes out(compressBound(data.size()));
    uLongf size = 0;
    for (auto _ : state) {
        size = out.size();
        if (compress2(out.data(), &size, data.data(), data.size(), 6) != Z_OK) state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, size);
}

void BM_ZlibInflate(benchmark::State& state) {
    const Bytes packed = ZlibCompressed();
    Bytes out(kDataSize);
    for (auto _ : state) {
        uLongf size = out.size();
        if (uncompress(out.data(), &size, packed.data(), packed.size()) != Z_OK) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != MixedData()) state.SkipWithError("inflate gave other bytes");
    Report(state, packed.size());
}

// Notes the CPU seconds per iteration of every run, by its name: both sides
// run on this thread, and a busy machine's preemptions do not count.
class CpuTimeReporter : public benchmark::ConsoleReporter {
public:
    CpuTimeReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions reported as aggregates only: their median stands for them.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations <= 0) continue;
            seconds_[run.run_name.function_name].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
        }
    }

    // Median CPU seconds per iteration; 0 when it did not run.
    double Median(const std::string& name) const {
        const auto it = seconds_.find(name);
        if (it == seconds_.end()) return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

BENCHMARK(BM_FmzCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FmzExpand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    constexpr double kGoal = 1.0;
    const double ours = reporter.Median("BM_FmzExpand");
    const double zlib = reporter.Median("BM_ZlibInflate");
    if (ours > 0 && zlib > 0) {
        std::printf("FMZ expand / zlib inflate, 20 MB mixed: %.2fx the speed (goal >= %.2fx) %s\n", zlib / ours, kGoal,
                    zlib / ours >= kGoal ? "met" : "MISSED");
    }
    return 0;
}
