#include "platform/dunmere/DatagramReceiver.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

DatagramReceiver::DatagramReceiver(int socket, size_t maxDatagram, size_t maxQueuedBytes, int ready)
    : socket_(socket),
      wake_(eventfd(0, EFD_CLOEXEC)),
      maxDatagram_(maxDatagram),
      maxQueuedBytes_(maxQueuedBytes),
      ready_(ready) {
    if (wake_ < 0) return;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        close(wake_);
        wake_ = -1;
    }
}

DatagramReceiver::~DatagramReceiver() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (wake_ >= 0) close(wake_);
    if (!queue_.empty()) SetReady(false);
}

void DatagramReceiver::SetReady(bool waiting) {
    if (ready_ < 0) return;
    uint64_t count = 1;
    ssize_t done = 0;
    do {
        done = waiting ? write(ready_, &count, sizeof count) : read(ready_, &count, sizeof count);
    } while (done < 0 && errno == EINTR);
}

int32_t DatagramReceiver::Take(unsigned char* buffer) {
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) return 0;
    const std::vector<unsigned char> datagram = std::move(queue_.front());
    queue_.pop_front();
    queuedBytes_ -= datagram.size();
    if (queue_.empty()) SetReady(false);
    if (!datagram.empty()) std::memcpy(buffer, datagram.data(), datagram.size());
    return static_cast<int32_t>(datagram.size());
}

void DatagramReceiver::Run() {
    std::vector<unsigned char> scratch(maxDatagram_);
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        if (watched[0].revents & POLLNVAL) return;
        if (watched[0].revents != 0) Drain(scratch);
    }
}

void DatagramReceiver::Drain(std::vector<unsigned char>& scratch) {
    for (;;) {
        // Held from the receive on: a datagram gone from the socket is one
        // `Take` finds, never one on its way between the two.
        const std::lock_guard lock(mutex_);
        const ssize_t got = recv(socket_, scratch.data(), maxDatagram_, MSG_DONTWAIT);
        if (got < 0) {
            // An earlier datagram that the server's host refused shows up as
            // an error of the next receive; it is no datagram, so look again.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return;
        }
        const auto length = static_cast<size_t>(got);
        if (queuedBytes_ + length > maxQueuedBytes_) continue;
        if (queue_.empty()) SetReady(true);
        queue_.emplace_back(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(length));
        queuedBytes_ += length;
    }
}

}  // namespace platform
