#pragma once

#include "testkit/war3/PacketStream.h"
#include "testkit/war3/RecordedPacket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// The War3 of a test: War3's side of the LAN game. Its UDP socket on the LAN
// port (127.0.0.1) takes announcements, cancels and search answers and sends
// searches; its game connection joins a host on 127.0.0.1 and records every
// packet with its arrival time. Everything it sends has the shape War3's own
// packets have (the public W3GS layouts). It acknowledges what a host waits for: the
// map check with its map size (byte 8 = 1 and the size when it has the map,
// size 0 otherwise) and the end of the countdown, after its loading time,
// with "loaded".
class StandInWar3 {
public:
    struct Options {
        // 0: a free port chosen by the system.
        uint16_t lanPort = 6112;
        bool hasMap = true;
        std::chrono::milliseconds loadTime{0};
        bool reportLoaded = true;
        std::string playerName = "Watcher";
    };

    explicit StandInWar3(Options options);
    ~StandInWar3();
    StandInWar3(const StandInWar3&) = delete;
    StandInWar3& operator=(const StandInWar3&) = delete;

    // Binds the LAN port and starts listening; false when it cannot be had.
    bool Start();
    void Stop();
    uint16_t LanPort() const { return lanPort_; }

    // One datagram holding `packets` searches, to the host's UDP port.
    void Search(uint16_t hostPort, int packets = 1);
    std::vector<RecordedPacket> Datagrams() const;
    // The first search answer (game information) received, if any.
    std::optional<RecordedPacket> FirstGameInfo() const;

    // Connects to the host's game port on 127.0.0.1.
    bool Connect(uint16_t gamePort);
    void Join(uint32_t hostCounter);
    // Connects to the port the game information names and joins with its
    // host counter, as War3 does with a game picked from its LAN list.
    bool JoinListed(const RecordedPacket& gameInfo);
    void Send(const std::vector<uint8_t>& packet);
    void Leave();
    void Disconnect() { game_.Close(); }
    bool Connected() const { return game_.Open(); }
    std::vector<RecordedPacket> GamePackets() const { return game_.Packets(); }
    size_t CountGamePackets(uint8_t type) const;
    // Every packet this War3 sent, searches and game packets, in order.
    std::vector<std::vector<uint8_t>> Sent() const;

    // Waits (in real time) until `done` holds; false after `limit`.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

private:
    void RunLan();
    void React(const RecordedPacket& packet);
    void Record(const std::vector<uint8_t>& packet);

    Options options_;
    int udp_ = -1;
    uint16_t lanPort_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread lanThread_;
    PacketStream game_;
    mutable std::mutex lock_;
    std::vector<RecordedPacket> datagrams_;
    std::vector<std::vector<uint8_t>> sent_;
    std::optional<std::chrono::steady_clock::time_point> loadedDue_;
};

}  // namespace testkit
