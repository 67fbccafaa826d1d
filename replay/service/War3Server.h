#pragma once

#include "replay/service/GameServer.h"
#include "replay/support/ReplaySettings.h"
#include "replay/support/ThreadStarter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <thread>

namespace quillbay {

class War3GameIns;
struct SocketRecord;

// The replay service of War3 (game type 1): a LAN game host on this machine.
// Its UDP socket announces the active videos to War3's LAN port and answers
// War3's searches with their game information; War3 joins on the game
// listener, the game module inside War3 opens the control listener. While a
// game instance runs, a service thread serves all three at least every 10 ms
// and ticks the instances; it wakes earlier when a paced pack falls due
// before then. Without an instance it waits on the three sockets, up to the
// next announcement while a video is on offer and with no timeout when none
// is: a client that watched a video costs nothing once War3 has left it. A
// new active video or the stop wakes it at once.
//
// In announce mode 0, the client's only mode, the UDP socket listens on the
// loopback address and answers only searchers there; other modes listen on
// every address. The game and control listeners are always on loopback.
class War3Server final : public GameServer {
public:
    static constexpr int32_t kGameType = 1;
    static constexpr int32_t kPassIntervalMs = 10;
    static constexpr uint32_t kAnnounceIntervalMs = 500;
    static constexpr size_t kDatagramSize = 4096;
    // The service thread's name, as the system lists it.
    static constexpr const char* kThreadName = "quillbay-war3";

    enum StartResult : int32_t {
        kStarted = 0,
        kSocketFailed = 2,
        kThreadFailed = 4,
        kBindFailed = 64,
        kListenFailed = 128,
    };

    explicit War3Server(const ReplaySettings& settings, ThreadStarter startThread = StartSystemThread);
    ~War3Server() override;

    std::unique_ptr<PackContainer> CreateGameData(int32_t vid) override;
    int32_t StartServer() override;
    // Sends the cancels, waits for the service thread and only then closes
    // the sockets. The instances and the active list stay.
    void Stop() override;
    void CancelActiveVideos() override;
    void CancelVideo(int32_t vid) override;
    void WakeService() override;

    // One pass of the service thread: accepts a game and a control
    // connection, announces, answers one datagram of searches, ticks every
    // instance, frees the finished ones and withdraws the videos the local
    // War3 is done with. Takes the library lock, then the service lock.
    // Returns when the next paced pack of any instance is due on the
    // library's clock, none when no pack waits for the clock.
    std::optional<uint32_t> RunPass();
    // How many passes have run since the service was made.
    uint64_t PassCount() const { return passes_; }
    // How many datagrams the UDP socket has taken.
    uint64_t DatagramCount() const { return datagrams_; }
    // True while the service thread waits on its sockets with no timeout.
    bool Resting() const { return resting_; }
    // Enters an instance for an accepted game connection.
    War3GameIns& AdmitGame(SocketRecord* connection);

    // The port the control listener took; 0 without one. Nobody is told it:
    // the game module finds it by trying the range.
    uint16_t ControlPort() const;
    const ReplaySettings& Settings() const { return settings_; }

private:
    void ThreadMain();
    void WaitAfterPass(std::optional<uint32_t> due);
    // How long the thread may wait on its sockets alone (-1: no timeout);
    // none while an instance needs the passes.
    std::optional<int> SocketWaitMs() const;
    void WaitOnSockets(int timeoutMs);
    void AcceptGame();
    void AcceptControl();
    void ServicePass();
    void Announce();
    void AnswerSearches();
    void AnswerSearch(const sockaddr_in& searcher);
    void TickInstances();
    std::optional<uint32_t> NextDueTime();
    int32_t FailStart(int32_t result);
    void CloseSockets();
    SocketRecord* MakeControlListener();
    void SendTo(const uint8_t* bytes, size_t n, const sockaddr_in& to) const;

    const ReplaySettings settings_;
    const ThreadStarter startThread_;
    SocketRecord* udp_ = nullptr;
    SocketRecord* gameListener_ = nullptr;
    SocketRecord* controlListener_ = nullptr;
    uint16_t controlPort_ = 0;
    sockaddr_in announceTarget_{};
    bool loopbackOnly_ = true;
    std::thread thread_;
    std::atomic<bool> stop_ = false;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::atomic<uint64_t> passes_ = 0;
    // Readable while a wake-up waits for the thread; -1 when none could be
    // made, and the thread then keeps to its 10 ms passes.
    const int wakeFd_;
    std::atomic<bool> resting_ = false;
    std::atomic<uint64_t> datagrams_ = 0;
    uint32_t lastAnnounce_ = 0;
    uint8_t datagram_[kDatagramSize] = {};
};

}  // namespace quillbay
