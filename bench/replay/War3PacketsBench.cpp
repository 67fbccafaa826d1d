// What War3 sends to the replay library's LAN host, framed and handled by the
// game instance (War3GameIns::ParseRing) through its receive ring, as the
// connection's bytes arrive: 1 MB of action packets of the largest size the
// ring frames (2,048 bytes), beside 1 MB of packets of 100 bytes, by the CPU
// time per byte: goal at most 2x, a packet costs what it holds. Both must
// take every byte. The log is discarded. The short run sends 64 KB.
#include "bench/BenchRatio.h"
#include "replay/service/ReceiveRing.h"
#include "replay/service/War3GameIns.h"
#include "replay/service/War3Server.h"
#include "replay/support/Bytes.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kActions = 0x0C;

std::size_t StreamBytes() { return benchratio::ShortRun() ? 64 * 1024 : 1024 * 1024; }

// As many action packets of `size` bytes as fill StreamBytes().
std::vector<uint8_t> Packets(uint16_t size) {
    std::vector<uint8_t> bytes;
    while (bytes.size() + size <= StreamBytes()) {
        const std::size_t at = bytes.size();
        bytes.resize(at + size, 0x5A);
        bytes[at] = 0xF7;
        bytes[at + 1] = kActions;
        quillbay::WriteU16(&bytes[at + 2], size);
    }
    return bytes;
}

void BM_War3Packets(benchmark::State& state, uint16_t size) {
    const std::vector<uint8_t> stream = Packets(size);
    quillbay::War3Server server{quillbay::ReplaySettings{}};
    std::lock_guard guard(server.Lock());
    quillbay::War3GameIns instance(server, nullptr, false);
    quillbay::ReceiveRing ring;
    std::size_t taken = 0;
    for (auto _ : state) {
        taken = 0;
        for (std::size_t at = 0; at < stream.size();) {
            at += ring.Write(stream.data() + at, static_cast<uint32_t>(stream.size() - at));
            const uint32_t before = ring.Unread();
            instance.ParseRing(ring);
            taken += before - ring.Unread();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["whole"] = taken == stream.size() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    const uint16_t largest = quillbay::ReceiveRing::kSize;
    benchmark::RegisterBenchmark("BM_War3Packets/2048", BM_War3Packets, largest)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_War3Packets/100", BM_War3Packets, uint16_t{100})->Unit(benchmark::kMicrosecond);
    const double large = static_cast<double>(Packets(largest).size());
    const double small = static_cast<double>(Packets(100).size());
    return benchratio::RunAndCompare(argc, argv,
                                     {{"War3 packets per byte, of 2048 bytes / of 100", "BM_War3Packets/2048",
                                       "BM_War3Packets/100", false, 2.0, {"whole"}, false, large, small}});
}
