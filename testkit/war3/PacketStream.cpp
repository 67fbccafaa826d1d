#include "testkit/war3/PacketStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {

PacketStream::~PacketStream() { Close(); }

bool PacketStream::Connect(uint16_t port, Reaction reaction)
{
    Close();
    handle_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(handle_);
        handle_ = -1;
        return false;
    }
    const int on = 1;
    setsockopt(handle_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    reaction_ = std::move(reaction);
    stop_ = false;
    open_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void PacketStream::Close()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
    open_ = false;
}

void PacketStream::Send(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(sendLock_);
    if (handle_ < 0) return;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(handle_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::vector<RecordedPacket> PacketStream::Packets() const
{
    std::lock_guard guard(lock_);
    return packets_;
}

void PacketStream::Run()
{
    std::vector<uint8_t> pending;
    uint8_t buffer[4096];
    while (!stop_ && open_) {
        pollfd ready{handle_, POLLIN, 0};
        if (::poll(&ready, 1, 1) <= 0) continue;
        const ssize_t n = ::recv(handle_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            open_ = false;
            break;
        }
        if (n < 0) continue;
        const auto arrival = std::chrono::steady_clock::now();
        pending.insert(pending.end(), buffer, buffer + n);
        while (pending.size() >= 4) {
            const size_t length = pending[2] | (pending[3] << 8);
            if (length < 4) {
                open_ = false;
                break;
            }
            if (pending.size() < length) break;
            RecordedPacket packet{arrival, std::vector<uint8_t>(pending.begin(), pending.begin() + length)};
            pending.erase(pending.begin(), pending.begin() + length);
            {
                std::lock_guard guard(lock_);
                packets_.push_back(packet);
            }
            if (reaction_) reaction_(packet);
        }
    }
}

}  // namespace testkit
