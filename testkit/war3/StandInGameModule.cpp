#include "testkit/war3/StandInGameModule.h"

#include "testkit/war3/StandInWar3.h"
#include "testkit/war3/War3Packets.h"

namespace testkit {

uint16_t StandInGameModule::ConnectFirst(uint16_t first, uint16_t last, std::chrono::milliseconds wait)
{
    for (uint32_t port = first; port <= last; ++port) {
        if (!stream_.Connect(static_cast<uint16_t>(port))) continue;
        const uint32_t token = 0x4B570000u + port;
        Verify(token);
        const bool echoed = StandInWar3::WaitFor(
            [&] {
                for (const RecordedPacket& packet : stream_.Packets()) {
                    if (packet.bytes == war3::Verification(token)) return true;
                }
                return false;
            },
            wait);
        if (echoed) return static_cast<uint16_t>(port);
        stream_.Close();
    }
    return 0;
}

void StandInGameModule::Verify(uint32_t token) { stream_.Send(war3::Verification(token)); }

void StandInGameModule::SendCoordinates(float x, float y) { stream_.Send(war3::Coordinates(x, y)); }

}  // namespace testkit
