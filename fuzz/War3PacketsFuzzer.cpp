// What War3 sends to the replay library's LAN host, parsed by the game
// instance without a socket. The input: a 16-bit length n (low byte first;
// its top bit makes the instance the local one), n bytes of recorded video
// that the instance can join as video 1, then War3's bytes.
#include "replay/service/ReceiveRing.h"
#include "replay/service/War3GameIns.h"
#include "replay/service/War3Server.h"

#include <algorithm>
#include <mutex>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool local = (data[1] & 0x80) != 0;
    const size_t recorded = std::min<size_t>(data[0] | ((data[1] & 0x7F) << 8), size - 2);
    const uint8_t* war3 = data + 2 + recorded;
    const size_t war3Size = size - 2 - recorded;

    quillbay::War3Server server{quillbay::ReplaySettings{}};
    std::lock_guard guard(server.Lock());
    server.CreateVideo(1, "fuzz", 1000, 0, 0);
    server.AppendVideoData(1, quillbay::PackContainer::kGameData, 0, data + 2, static_cast<int32_t>(recorded));

    quillbay::War3GameIns instance(server, nullptr, local);
    quillbay::ReceiveRing ring;
    for (size_t at = 0; at < war3Size;) {
        at += ring.Write(war3 + at, static_cast<uint32_t>(war3Size - at));
        const uint32_t before = ring.Unread();
        instance.ParseRing(ring);
        // A ring the parser cannot take anything from is stuck; War3 would
        // be dropped, and so is the rest of the input.
        if (ring.Free() == 0 && ring.Unread() == before) break;
    }
    return 0;
}
