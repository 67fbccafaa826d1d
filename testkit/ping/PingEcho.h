#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <thread>
#include <vector>

namespace testkit {

// The platform's ping echo on loopback: every datagram that reaches its UDP
// port goes back to the sender unchanged, which is the answer the library's
// ping counts. Answers can be delayed (per probe of a burst of three) or held
// until a test releases them one by one.
class PingEcho {
public:
    struct Options {
        // 0: a free port chosen by the system.
        uint16_t port = 1512;
        // The delay of the n-th probe's answer, cycling; empty: at once.
        std::vector<std::chrono::milliseconds> delays;
        // Hold every answer until Release().
        bool manual = false;
    };

    explicit PingEcho(Options options);
    ~PingEcho();
    PingEcho(const PingEcho&) = delete;
    PingEcho& operator=(const PingEcho&) = delete;

    // Binds 127.0.0.1 at the port and starts answering; false when the port
    // cannot be had.
    bool Start();
    void Stop();
    uint16_t Port() const { return port_; }

    size_t ProbesReceived() const;
    bool WaitForProbes(size_t count, std::chrono::milliseconds limit) const;
    // Sends the oldest held answer (manual mode); false when none is held.
    bool Release();
    // Forgets every held answer.
    void DropHeld();
    // Sends `bytes` to the sender of the last probe.
    void Reply(const std::vector<uint8_t>& bytes);

private:
    struct Held {
        std::chrono::steady_clock::time_point due;
        sockaddr_in from{};
        std::vector<uint8_t> bytes;
    };

    void Run();
    // How long the echo may sleep before a held answer is due; -1: until a
    // probe comes.
    int MillisecondsToNextAnswer() const;
    void Send(const Held& answer) const;

    Options options_;
    int handle_ = -1;
    int wake_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::deque<Held> held_;
    size_t received_ = 0;
    sockaddr_in lastSender_{};
};

}  // namespace testkit
