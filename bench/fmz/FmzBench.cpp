// FMZ compression and expansion next to zlib deflate/inflate at level 6, on
// the same 20 MB of mixed data in the same run.
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kDataSize = 20 * 1024 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;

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
    Bytes out;
    for (auto _ : state) {
        if (!launcher::CompressFmzBytes(data, 0, out).ok()) state.SkipWithError("FMZ compression failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out.size());
}

void BM_FmzExpand(benchmark::State& state) {
    const Bytes fmz = FmzCompressed();
    Bytes out;
    for (auto _ : state) {
        if (!launcher::ExpandFmzBytes(fmz, 0, out).ok()) state.SkipWithError("FMZ expansion failed");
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

}  // namespace

BENCHMARK(BM_FmzCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FmzExpand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
