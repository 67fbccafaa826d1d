#pragma once

#include "replay/ping/PingTarget.h"
#include "replay/support/ThreadStarter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <thread>

namespace quillbay {

struct SocketRecord;

// Measures the delay to a server with three 10-byte UDP probes to its ping
// port. Requests that name a target are queued for the ping thread, which
// measures them one at a time and hands each result to its target; requests
// without one are measured at once on the caller's thread. The lock guards the
// request queue and the result list; a second lock keeps two measurements
// from sharing the probe and the socket.
class Ping {
public:
    static constexpr int32_t kDefaultTimeoutMs = 500;
    static constexpr int32_t kDefaultDataSize = 32;

    Ping(uint16_t port, ThreadStarter startThread);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // Clears the stop flag and starts the ping thread; false when it cannot.
    bool Start();
    // Sets the stop flag, which also ends a measurement in flight without
    // handing out its result, waits for the thread and closes the socket.
    void Stop();
    bool ThreadRunning() const { return threadRunning_; }

    // With a target: queued (a queued request for the same address takes the
    // new values in place) and 0; the target is copied, so the caller's
    // struct may go once the call returns. Without: the delay, measured now.
    int32_t PingHost(const char* ip, int32_t dataSize, const KSW_PingTarget* target, bool block, int32_t timeout);
    // The stored result for ip, removed from the store; -1 when none.
    int32_t GetPingTime(const char* ip);

    // The delay of one measurement: the mean of three answers, a missing one
    // counting kMissingAnswerMs; -1 without any answer.
    static int32_t Result(uint32_t total, int32_t count);
    static constexpr uint32_t kMissingAnswerMs = 80;

private:
    struct Record {
        uint32_t ip = 0;
        int32_t result = 0;
        int32_t timeout = 0;
        // A copy of the caller's target, taken when the request is queued.
        std::optional<KSW_PingTarget> target;
    };

    int32_t PingHost3(uint32_t ip, bool wait, int32_t timeout, uint32_t start);
    void ThreadLogic();
    void Step();
    static void Store(std::deque<Record>& list, const Record& record);

    // Tells the ping thread of a queued request or of the stop.
    void Wake();

    const ThreadStarter startThread_;
    std::mutex lock_;
    // The ping thread sleeps on it while no request is queued.
    std::condition_variable queued_;
    std::deque<Record> requests_;
    std::deque<Record> results_;
    std::mutex measureLock_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> threadRunning_ = false;
    std::thread thread_;
    uint8_t probe_[10] = {0xFF, 0xFF, 0x0A, 0x00, 0, 0, 0, 0, 0, 0};
    SocketRecord* socket_ = nullptr;
    sockaddr_in target_{};
    uint8_t buffer_[1024] = {};
};

}  // namespace quillbay
