#pragma once

#include "testkit/war3/PacketStream.h"

#include <chrono>
#include <cstdint>

namespace testkit {

// The platform's game module inside War3, as far as the replay host sees it:
// it opens the control connection to 127.0.0.1, proves itself with a
// verification packet that the host echoes, sends the commentator's camera
// coordinates and records what the host sends back (a commentary's recorded
// coordinates).
class StandInGameModule {
public:
    bool Connect(uint16_t controlPort) { return stream_.Connect(controlPort); }
    // Tries the ports in turn, as the host reports its control port to
    // nobody; keeps the first connection that echoes a verification within
    // `wait`. 0 when none did.
    uint16_t ConnectFirst(uint16_t first, uint16_t last, std::chrono::milliseconds wait);
    void Close() { stream_.Close(); }
    bool Connected() const { return stream_.Open(); }

    void Verify(uint32_t token);
    void SendCoordinates(float x, float y);
    std::vector<RecordedPacket> Packets() const { return stream_.Packets(); }

private:
    PacketStream stream_;
};

}  // namespace testkit
