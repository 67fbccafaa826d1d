// FMZ compression and expansion next to zlib deflate/inflate at level 6, on
// the same 20 MB of mixed data in the same run (512 KB in the short run).
// Every side writes into an output buffer made once, outside the timed loop,
// of the size its result needs (compression: the bound of the format's worst
// case; expansion: the data's size), so no side pays for allocating or
// growing its output. The goal: FMZ expansion at least as fast as zlib's
// inflate, by the CPU time of the benchmark's thread, where both sides run;
// both expansions must give back the data. The compressions are shown beside
// each other for scale.
//
// Beside them, the release's streamed expansion (DecodeFmz into a sink, as a
// package's file is written) of the same FMZ file with its header stating
// 2,147,483,647 bytes, beside the file stating the data's own length: the
// lying file expands the same body, hands on all but the piece its end cuts
// short, and fails. Goal: at most 2x the CPU time of the honest file, and at
// most 20 MB more memory at the most the heap holds during the expansion.
// Both must hand the sink the same first half of the data.
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"
#include "launch/fmz/FmzHeader.h"

#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kChunkSize = 64 * 1024;

std::size_t DataSize() { return benchratio::ShortRun() ? 8 * kChunkSize : 20 * 1024 * 1024; }

// An FMZ file is at most its header and 9 bytes for every 8 of the data.
std::size_t FmzBound() { return 12 + DataSize() / 8 * 9 + 9; }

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
        bytes.reserve(DataSize() + kChunkSize);
        while (bytes.size() < DataSize()) {
            switch (bytes.size() / kChunkSize % 4) {
                case 0: AppendText(bytes, rng); break;
                case 1: AppendRecords(bytes, rng); break;
                case 2: AppendNoise(bytes, rng); break;
                default: AppendRuns(bytes, rng); break;
            }
        }
        bytes.resize(DataSize());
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DataSize()));
    state.counters["ratio"] = static_cast<double>(compressedSize) / static_cast<double>(DataSize());
    state.counters["data_bytes"] = static_cast<double>(DataSize());
}

// What an expansion gave back, which must be the data.
void ReportExpanded(benchmark::State& state, const Bytes& out, const char* failure) {
    if (out != MixedData()) state.SkipWithError(failure);
    state.counters["expanded_digest"] = benchratio::Digest().Add(out.data(), out.size()).Value();
}

void BM_FmzCompress(benchmark::State& state) {
    const Bytes& data = MixedData();
    Bytes out(FmzBound());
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
    Bytes out(DataSize());
    for (auto _ : state) {
        if (!launcher::ExpandFmzInto(fmz, 0, out).ok()) state.SkipWithError("FMZ expansion failed");
        benchmark::DoNotOptimize(out.data());
    }
    ReportExpanded(state, out, "FMZ expansion gave other bytes");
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
    Bytes out(DataSize());
    for (auto _ : state) {
        uLongf size = out.size();
        if (uncompress(out.data(), &size, packed.data(), packed.size()) != Z_OK) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    ReportExpanded(state, out, "inflate gave other bytes");
    Report(state, packed.size());
}

// The FMZ file of the mixed data, its header stating `stated` bytes (the
// data's own length when 0).
Bytes FmzStating(int32_t stated) {
    Bytes fmz = FmzCompressed();
    if (stated == 0) return fmz;
    constexpr std::size_t kSize = launcher::FmzHeader::kSize;
    launcher::FmzHeader header = launcher::FmzHeader::FromBytes(std::span<const uint8_t, kSize>(fmz.data(), kSize));
    header.uncompressedLength = stated;
    const auto bytes = header.ToBytes();
    std::copy(bytes.begin(), bytes.end(), fmz.begin());
    return fmz;
}

void BM_StreamedExpand(benchmark::State& state, int32_t stated) {
    const Bytes fmz = FmzStating(stated);
    std::size_t given = 0;
    double peak = 0;
    const std::size_t half = DataSize() / 2;
    benchratio::Digest firstHalf;
    const launcher::FmzSink sink = [&](const uint8_t* bytes, std::size_t n) {
        if (given < half) firstHalf.Add(bytes, std::min(n, half - given));
        given += n;
        peak = std::max(peak, benchratio::InUseMegabytes());
        return true;
    };
    const double before = benchratio::InUseMegabytes();
    for (auto _ : state) {
        given = 0;
        firstHalf = {};
        launcher::FmzBufferSource source(fmz);
        const bool ok = launcher::DecodeFmz(source, fmz.size(), 0, sink).ok();
        if (ok != (stated == 0)) state.SkipWithError(ok ? "a file stating 2 GB was expanded whole" : "FMZ expansion failed");
    }
    state.counters["MB"] = peak - before;
    state.counters["first_half"] = given >= half ? firstHalf.Value() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    for (const auto& [name, run] : {std::pair{"BM_FmzCompress", &BM_FmzCompress}, std::pair{"BM_ZlibDeflate6", &BM_ZlibDeflate6},
                                    std::pair{"BM_FmzExpand", &BM_FmzExpand}, std::pair{"BM_ZlibInflate", &BM_ZlibInflate}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_StreamedExpand/stating2GB", BM_StreamedExpand, 2147483647)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StreamedExpand/honest", BM_StreamedExpand, 0)->Unit(benchmark::kMillisecond);
    return benchratio::RunAndCompare(
        argc, argv,
        {{"FMZ expand / zlib inflate, mixed data", "BM_FmzExpand", "BM_ZlibInflate", true, 1.0,
          {"data_bytes", "expanded_digest"}},
         {"FMZ compress / zlib deflate 6, mixed data", "BM_FmzCompress", "BM_ZlibDeflate6", true, 0, {"data_bytes"}},
         {"streamed expansion, header stating 2 GB / stating the data's length", "BM_StreamedExpand/stating2GB",
          "BM_StreamedExpand/honest", false, 2.0, {"first_half"}}},
        {}, {{"BM_StreamedExpand/stating2GB", "BM_StreamedExpand/honest", 20.0}});
}
