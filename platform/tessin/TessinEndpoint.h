#pragma once

#include "platform/tessin/TessinFrame.h"
#include "platform/userdata/LocalSocket.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::tessin {

// One end of the game link. The client (role 0) listens on the per-user
// socket and serves one game module at a time; the module (role 1) connects
// to it and connects again whenever the link drops. Messages written while
// no peer is there wait, at most kMaxWaiting of them (the oldest is dropped);
// received messages wait for a read, and each one is announced through the
// callback on the endpoint's own thread.
class TessinEndpoint {
public:
    enum Role : int32_t { kClient = 0, kModule = 1 };
    using Callback = int32_t (*)();

    static constexpr size_t kMaxWaiting = 1024;
    // Text of a message to the module, and of one to the client (whose read
    // buffer holds 256 bytes with the terminating zero).
    static constexpr size_t kMaxToModule = 4096;
    static constexpr size_t kMaxToClient = 255;

    TessinEndpoint() = default;
    ~TessinEndpoint();
    TessinEndpoint(const TessinEndpoint&) = delete;
    TessinEndpoint& operator=(const TessinEndpoint&) = delete;

    // The role is fixed by the first call that starts the endpoint.
    void SetRole(Role role);
    // Starts the endpoint's thread (once) and registers the callback.
    void Start(Callback callback);
    void Stop();

    // Queues a message for the peer; its text is cut to the peer's limit.
    void Write(int32_t type, int32_t a, int32_t b, const std::string& text);
    // Drops the messages that no peer has taken yet.
    void ClearWrites();
    // Takes the oldest received message; false when none waits.
    bool Read(TessinFrame& frame);

    bool PeerConnected() const { return connected_; }
    size_t Waiting() const;
    // How many times the client has tried to listen, once every 100 ms while
    // it cannot (a user data folder on a disk that is away).
    int ListenTries() const { return listenTries_; }

private:
    void Run();
    void Wake();
    bool Listen();
    bool ConnectToClient();
    void AcceptPeer();
    // Each false when the link ended; `why` then says what went wrong, and
    // stays empty when the peer simply ended between messages.
    bool ReceiveFromPeer(std::string& why);
    bool SendToPeer(std::string& why);
    // Ends the link with the current peer; a reason is logged, none is not.
    void DropPeer(const std::string& why);
    void Log(const std::string& line) const;
    // Says why the client cannot listen, once for each cause in a row.
    void SayListenFailure(const std::string& why);

    Role role_ = kClient;
    std::atomic<Callback> callback_ = nullptr;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> connected_ = false;
    std::atomic<int> listenTries_ = 0;
    std::string listenFailure_;  // what was said last of a failed listen; empty once it listens
    std::thread thread_;
    std::once_flag started_;
    int wake_[2] = {-1, -1};
    userdata::LocalListener listener_;
    int peer_ = -1;

    mutable std::mutex lock_;
    std::deque<TessinFrame> outgoing_;
    std::deque<TessinFrame> incoming_;
    std::vector<uint8_t> sending_;  // the part of a taken message not yet sent
    TessinFrameReader reader_{kMaxToModule};
};

}  // namespace platform::tessin
