// Appending a 50 MB game-data stream in chunks of 1-6000 bytes to a War3
// game-data container and draining its packs, against a plain memcpy of the
// same bytes in the same run. The library log is in place and does all its
// work (every chunk is hex-dumped), but writes to a null sink, so the figure
// holds the formatting and not the disk.
#include "replay/pack/War3PackContainer.h"
#include "replay/support/Bytes.h"
#include "replay/support/Library.h"
#include "replay/support/LogFile.h"
#include "replay/support/NullLogSink.h"
#include "replay/support/TimeSource.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace quillbay;

constexpr size_t kStreamBytes = 50 * 1024 * 1024;

struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> chunks;  // sizes, 1..6000
};

// Game packets of 4 to 1500 bytes (types that the filter keeps unchanged),
// cut at random places.
const Stream& TheStream()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(2024);
        s.bytes.reserve(kStreamBytes + 2000);
        uint32_t time = 0;
        while (s.bytes.size() < kStreamBytes) {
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

void AppendAndDrain(benchmark::State& state)
{
    const Stream& stream = TheStream();
    LogFile log(std::make_unique<NullLogSink>(), [] { return 0u; }, [] { return TimeOfDay{}; });
    Library().log = &log;
    size_t drained = 0;
    for (auto _ : state) {
        War3PackContainer container(1, 6001);
        size_t pos = 0;
        for (uint32_t n : stream.chunks) {
            container.AppendData(stream.bytes.data() + pos, static_cast<int32_t>(n));
            pos += n;
            while (const StoredPack* pack = container.GetPack(0)) {
                drained += pack->payload.size();
                container.RemoveFirstPack();
            }
        }
        benchmark::DoNotOptimize(drained);
    }
    Library().log = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}

void PlainMemcpy(benchmark::State& state)
{
    const Stream& stream = TheStream();
    std::vector<uint8_t> target(stream.bytes.size());
    for (auto _ : state) {
        size_t pos = 0;
        for (uint32_t n : stream.chunks) {
            std::memcpy(target.data() + pos, stream.bytes.data() + pos, n);
            pos += n;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
}

BENCHMARK(AppendAndDrain)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
