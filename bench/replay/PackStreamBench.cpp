// Cutting a 50 MB game-data stream into packs, against memcpy, in one run.
//
// Library side: the stream is appended in chunks of 1-6000 bytes to a War3
// game-data container and every stored pack is taken out again (copied out
// and removed), as the replay does. The library log is in place as in use:
// every chunk is hex-dumped and every stored pack logged. Two variants:
//   FileLog  - the log goes to a real file, truncated before each pass (its
//              size per pass is reported as log_MB; the file starts over at
//              its cap);
//   NullSink - the log is discarded: its sink keeps nothing, so nothing is
//              formatted, and the figure holds the library's own work.
// Baseline side, timed inside the same iteration: memcpy of the same chunks
// into a buffer of the stream's size.
// Both sides are timed in the thread's CPU time. Reported: ratio = memcpy
// time / library time, beside the goal (0.5, for the discarded log). Each
// pass must give back every packet's bytes on the library's side and the
// whole stream on memcpy's. The short run cuts a stream of 1 MB.
//
// Beside them, the same amount of packets as large as a pack may be when its
// chunks are up to 6,000 bytes (59,529 bytes: the ring keeps at most 65,535
// unparsed bytes and refuses a chunk that would pass them, so a pack with
// its 6-byte head must leave room for a chunk beside it), and of packets of
// 100 bytes, by the CPU time per byte: goal at most 2x. Both must give back
// every packet.
#include "replay/pack/War3PackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/FileLogSink.h"
#include "replay/support/Library.h"
#include "replay/support/LogFile.h"
#include "replay/support/NullLogSink.h"
#include "replay/support/TimeSource.h"

#include "bench/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillbay;

constexpr double kGoal = 0.5;

size_t StreamBytes() { return (benchratio::ShortRun() ? 1 : 50) * 1024 * 1024; }

struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> chunks;  // sizes, 1..6000
    size_t packetBytes = 0;        // what the packs carry: every packet whole
};

// Game packets of 4 to 1500 bytes (types that the filter keeps unchanged),
// cut at random places.
const Stream& TheStream()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(2024);
        s.bytes.reserve(StreamBytes() + 2000);
        uint32_t time = 0;
        while (s.bytes.size() < StreamBytes()) {
            const uint16_t size = static_cast<uint16_t>(4 + random() % 1497);
            uint8_t head[6];
            WriteU16(head, size);
            WriteU32(head + 2, time += random() % 200);
            s.bytes.insert(s.bytes.end(), head, head + 6);
            const size_t at = s.bytes.size();
            s.bytes.resize(at + size);
            s.bytes[at] = 0xF7;
            s.bytes[at + 1] = static_cast<uint8_t>(0x0C + random() % 2 * 0x0E);  // 0x0C or 0x1A
            WriteU16(&s.bytes[at + 2], size);
            for (size_t i = at + 4; i < at + size; ++i) s.bytes[i] = static_cast<uint8_t>(random());
            s.packetBytes += size;
        }
        for (size_t left = s.bytes.size(); left > 0;) {
            const auto n = static_cast<uint32_t>(std::min<size_t>(1 + random() % 6000, left));
            s.chunks.push_back(n);
            left -= n;
        }
        return s;
    }();
    return stream;
}

// The calling thread's CPU time: both sides are timed on it, so that other
// work on a shared machine does not count against either.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A folder of this run's own for the log file, removed with what it holds.
struct ScratchFolder {
    ScratchFolder()
    {
        path = (std::filesystem::temp_directory_path() / "bench-replay-XXXXXX").string();
        if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

double CopyWithMemcpy(const Stream& stream, std::vector<uint8_t>& target)
{
    const double start = ThreadSeconds();
    size_t pos = 0;
    for (uint32_t n : stream.chunks) {
        std::memcpy(target.data() + pos, stream.bytes.data() + pos, n);
        pos += n;
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return ThreadSeconds() - start;
}

double AppendAndDrain(const Stream& stream, size_t& drained)
{
    const double start = ThreadSeconds();
    drained = 0;
    War3PackContainer container(1, 6001);
    size_t pos = 0;
    for (uint32_t n : stream.chunks) {
        container.AppendData(stream.bytes.data() + pos, static_cast<int32_t>(n));
        pos += n;
        while (const PackRef pack = container.GetPack(0)) {
            drained += pack->payload.size();
            container.RemoveFirstPack();
        }
    }
    benchmark::DoNotOptimize(drained);
    return ThreadSeconds() - start;
}

void Run(benchmark::State& state, bool toFile)
{
    const Stream& stream = TheStream();
    std::vector<uint8_t> target(stream.bytes.size());
    const ScratchFolder folder;
    const std::string path = folder.path + "/Quillbay.log";
    double librarySeconds = 0;
    double memcpySeconds = 0;
    double logBytes = 0;
    for (auto _ : state) {
        std::unique_ptr<LogSink> sink;
        if (toFile) {
            sink = std::make_unique<FileLogSink>(path);
        } else {
            sink = std::make_unique<NullLogSink>();
        }
        LogFile log(std::move(sink), [] { return 0u; }, [] { return TimeOfDay{}; });
        Library().log = &log;
        memcpySeconds += CopyWithMemcpy(stream, target);
        size_t drained = 0;
        const double seconds = AppendAndDrain(stream, drained);
        if (drained != stream.packetBytes) state.SkipWithError("the library did not give back every packet");
        if (target != stream.bytes) state.SkipWithError("memcpy did not copy the stream");
        librarySeconds += seconds;
        state.SetIterationTime(seconds);
        Library().log = nullptr;
        log.Close();
        if (toFile) {
            std::error_code ignored;
            logBytes = static_cast<double>(std::filesystem::file_size(path, ignored));
        }
    }
    if (toFile) state.counters["log_MB"] = logBytes / (1024.0 * 1024.0);
    state.counters["ratio"] = memcpySeconds / librarySeconds;
    state.counters["goal"] = kGoal;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}

// A stream of game packets of `size` bytes each, as many as fill
// StreamBytes(), cut into chunks as the link brings them.
Stream PacketsOf(uint16_t size)
{
    Stream s;
    std::mt19937 random(2024);
    uint32_t time = 0;
    while (s.bytes.size() < StreamBytes()) {
        uint8_t head[6];
        WriteU16(head, size);
        WriteU32(head + 2, time += 100);
        s.bytes.insert(s.bytes.end(), head, head + 6);
        const size_t at = s.bytes.size();
        s.bytes.resize(at + size);
        s.bytes[at] = 0xF7;
        s.bytes[at + 1] = 0x0C;
        WriteU16(&s.bytes[at + 2], size);
        for (size_t i = at + 4; i < at + size; ++i) s.bytes[i] = static_cast<uint8_t>(random());
        s.packetBytes += size;
    }
    for (size_t left = s.bytes.size(); left > 0;) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(1 + random() % 6000, left));
        s.chunks.push_back(n);
        left -= n;
    }
    return s;
}

// The stream's packets at a size, the log discarded; per byte.
void Packets(benchmark::State& state, uint16_t size)
{
    const Stream stream = PacketsOf(size);
    LogFile log(std::make_unique<NullLogSink>(), [] { return 0u; }, [] { return TimeOfDay{}; });
    Library().log = &log;
    size_t drained = 0;
    for (auto _ : state) {
        AppendAndDrain(stream, drained);
        if (drained != stream.packetBytes) state.SkipWithError("the library did not give back every packet");
    }
    Library().log = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
    state.counters["bytes"] = static_cast<double>(stream.bytes.size());
    state.counters["whole"] = drained == stream.packetBytes ? 1 : 0;
}

void NullSink(benchmark::State& state) { Run(state, false); }
void FileLog(benchmark::State& state) { Run(state, true); }

}  // namespace

int main(int argc, char** argv)
{
    benchratio::TakeShortRun(argc, argv);
    benchmark::RegisterBenchmark("NullSink", NullSink)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FileLog", FileLog)->UseManualTime()->Unit(benchmark::kMillisecond);
    // Packets of the most a pack holds beside packets of 100 bytes, by the
    // time per byte of the stream: a pack costs what it holds.
    constexpr uint16_t kLargest = quillbay::PackContainer::kMaxPackBytes - 6000 - quillbay::StoredPack::kHeadSize;
    benchmark::RegisterBenchmark("BM_Packets/59529", Packets, kLargest)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Packets/100", Packets, 100)->Unit(benchmark::kMillisecond);
    const double large = static_cast<double>(PacketsOf(kLargest).bytes.size());
    const double small = static_cast<double>(PacketsOf(100).bytes.size());
    return benchratio::RunAndCompare(argc, argv,
                                     {{"packets of 59529 bytes / of 100, per byte", "BM_Packets/59529", "BM_Packets/100",
                                       false, 2.0, {"whole"}, false, large, small}});
}
