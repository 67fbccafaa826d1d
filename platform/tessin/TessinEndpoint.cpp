#include "platform/tessin/TessinEndpoint.h"

#include "platform/tessin/TessinSocketFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::tessin {
namespace {

// How often a missing listening socket, or a client not there yet, is tried again.
constexpr int kRetryMs = 100;

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

TessinEndpoint::~TessinEndpoint() { Stop(); }

void TessinEndpoint::SetRole(Role role) {
    if (!thread_.joinable()) role_ = role;
}

void TessinEndpoint::Start(Callback callback) {
    if (callback) callback_ = callback;
    std::call_once(started_, [this] {
        reader_ = TessinFrameReader(role_ == kClient ? kMaxToClient : kMaxToModule);
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            Log(std::string("no wake-up pipe: ") + std::strerror(errno));
            return;
        }
        thread_ = std::thread([this] { Run(); });
    });
}

void TessinEndpoint::Stop() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    CloseFd(peer_);
    userdata::CloseLocalListener(listener_);
    CloseFd(wake_[0]);
    CloseFd(wake_[1]);
    connected_ = false;
}

void TessinEndpoint::Write(int32_t type, int32_t a, int32_t b, const std::string& text) {
    const size_t limit = role_ == kClient ? kMaxToModule : kMaxToClient;
    {
        const std::lock_guard lock(lock_);
        if (outgoing_.size() >= kMaxWaiting) {
            Log("a waiting message of type " + std::to_string(outgoing_.front().type) + " was dropped: " +
                std::to_string(kMaxWaiting) + " wait already");
            outgoing_.pop_front();
        }
        outgoing_.push_back(TessinFrame{type, a, b, text.substr(0, limit)});
    }
    Wake();
}

void TessinEndpoint::ClearWrites() {
    const std::lock_guard lock(lock_);
    outgoing_.clear();
}

bool TessinEndpoint::Read(TessinFrame& frame) {
    const std::lock_guard lock(lock_);
    if (incoming_.empty()) return false;
    frame = std::move(incoming_.front());
    incoming_.pop_front();
    return true;
}

size_t TessinEndpoint::Waiting() const {
    const std::lock_guard lock(lock_);
    return outgoing_.size();
}

void TessinEndpoint::Wake() {
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
    }
}

void TessinEndpoint::Log(const std::string& line) const {
    std::fprintf(stderr, "Tessin (%s): %s\n", role_ == kClient ? "client" : "module", line.c_str());
}

void TessinEndpoint::SayListenFailure(const std::string& why) {
    if (why == listenFailure_) return;
    listenFailure_ = why;
    Log(why);
}

// Tried again every 100 ms until it listens; each cause of a failure is said
// once, not at every try.
bool TessinEndpoint::Listen() {
    ++listenTries_;
    std::string error;
    const auto path = TessinSocketPath(error);
    if (!path) {
        SayListenFailure(error);
        return false;
    }
    const userdata::ListenResult listening = userdata::ListenOnLocalSocket(*path, 4);
    if (listening.outcome != userdata::ListenOutcome::Listening) {
        SayListenFailure(listening.said);
        return false;
    }
    listener_ = listening.listener;
    listenFailure_.clear();
    return true;
}

bool TessinEndpoint::ConnectToClient() {
    std::string error;
    const auto path = TessinSocketPath(error);
    if (!path) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_un address = Address(*path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || !userdata::PeerIsThisAccount(fd)) {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    peer_ = fd;
    connected_ = true;
    return true;
}

void TessinEndpoint::AcceptPeer() {
    const int fd = accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!userdata::PeerIsThisAccount(fd)) {
        Log("a game module of another user was turned away");
        close(fd);
        return;
    }
    // The newest module is the one War3 runs now.
    DropPeer({});
    peer_ = fd;
    connected_ = true;
}

void TessinEndpoint::DropPeer(const std::string& why) {
    if (!why.empty()) Log("the link dropped: " + why);
    CloseFd(peer_);
    connected_ = false;
    reader_.Clear();
    sending_.clear();
}

bool TessinEndpoint::ReceiveFromPeer(std::string& why) {
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = recv(peer_, buffer, sizeof(buffer), 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        // The module closes its end when War3 ends, and a peer that ends with
        // messages of ours unread resets it: after a whole message either is
        // the link's normal end.
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            if (reader_.Holding()) why = "the peer closed the link in the middle of a message";
            return false;
        }
        if (got < 0) {
            why = std::string("the link failed: ") + std::strerror(errno);
            return false;
        }
        reader_.Append(buffer, static_cast<size_t>(got));
        TessinFrame frame;
        for (;;) {
            const TessinFrameReader::Result result = reader_.Next(frame);
            if (result == TessinFrameReader::Result::kNeedMore) break;
            if (result == TessinFrameReader::Result::kOversized) {
                why = "a message longer than the link takes arrived";
                return false;
            }
            {
                const std::lock_guard lock(lock_);
                if (incoming_.size() >= kMaxWaiting) {
                    Log("an unread message of type " + std::to_string(incoming_.front().type) + " was dropped");
                    incoming_.pop_front();
                }
                incoming_.push_back(std::move(frame));
            }
            if (const Callback callback = callback_.load()) callback();
        }
    }
}

bool TessinEndpoint::SendToPeer(std::string& why) {
    for (;;) {
        if (sending_.empty()) {
            const std::lock_guard lock(lock_);
            if (outgoing_.empty()) return true;
            sending_ = outgoing_.front().Encode();
            outgoing_.pop_front();
        }
        const ssize_t sent = send(peer_, sending_.data(), sending_.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        // A peer that has gone (War3 ended) takes nothing more; that is no fault.
        if (sent < 0) {
            if (errno != EPIPE && errno != ECONNRESET) why = std::string("the link failed: ") + std::strerror(errno);
            return false;
        }
        sending_.erase(sending_.begin(), sending_.begin() + sent);
    }
}

void TessinEndpoint::Run() {
    while (!stop_) {
        if (role_ == kClient && listener_.fd < 0) Listen();
        if (role_ == kModule && peer_ < 0) ConnectToClient();
        std::string why;
        if (peer_ >= 0 && !SendToPeer(why)) DropPeer(why);

        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {listener_.fd, POLLIN, 0}, {peer_, POLLIN, 0}};
        if (peer_ >= 0 && !sending_.empty()) fds[2].events |= POLLOUT;
        // Everything else comes on a descriptor (writes and Stop through the
        // wake-up pipe), so the thread sleeps until it does.
        const bool retrying = (role_ == kClient && listener_.fd < 0) || (role_ == kModule && peer_ < 0);
        if (poll(fds, 3, retrying ? kRetryMs : -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (peer_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !ReceiveFromPeer(why)) DropPeer(why);
        if (listener_.fd >= 0 && (fds[1].revents & POLLIN)) AcceptPeer();
    }
}

}  // namespace platform::tessin
