#pragma once

#include "testkit/war3/RecordedPacket.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testkit {

// A TCP connection to 127.0.0.1 that frames what arrives into War3 packets
// (4-byte head, length at bytes 2-3), records each with its arrival time and
// hands it to a reaction on the connection's own thread. A length below 4
// closes the connection: such a packet cannot be framed.
class PacketStream {
public:
    using Reaction = std::function<void(const RecordedPacket&)>;

    PacketStream() = default;
    ~PacketStream();
    PacketStream(const PacketStream&) = delete;
    PacketStream& operator=(const PacketStream&) = delete;

    // Connects and starts reading; false when the port refuses.
    bool Connect(uint16_t port, Reaction reaction = nullptr);
    void Close();
    // Any thread; whole packets are never interleaved.
    void Send(const std::vector<uint8_t>& bytes);

    // True from Connect until either side closed.
    bool Open() const { return open_; }
    std::vector<RecordedPacket> Packets() const;

private:
    void Run();

    int handle_ = -1;
    std::atomic<bool> open_ = false;
    std::atomic<bool> stop_ = false;
    Reaction reaction_;
    std::thread thread_;
    std::mutex sendLock_;
    mutable std::mutex lock_;
    std::vector<RecordedPacket> packets_;
};

}  // namespace testkit
