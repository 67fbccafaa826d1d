#include "platform/dunmere/DunmereExports.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace {

constexpr int kMaxDatagram = 6001;

std::mutex socketMutex;
int udpSocket = -1;

void CloseLocked() {
    if (udpSocket >= 0) close(udpSocket);
    udpSocket = -1;
}

// A connected UDP socket to host:port, or -1. A connected socket takes
// datagrams from that address only.
int OpenConnected(const char* host, int32_t port) {
    if (!host || port <= 0 || port > 65535) return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found) return -1;
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t UDP_Connect(const char* host, int32_t port) {
    const std::lock_guard lock(socketMutex);
    CloseLocked();
    udpSocket = OpenConnected(host, port);
    return udpSocket >= 0 ? 0 : -1;
}

__attribute__((visibility("default"))) int32_t UDP_Send(const unsigned char* bytes, int32_t length) {
    const std::lock_guard lock(socketMutex);
    if (udpSocket < 0 || (!bytes && length > 0) || length < 0) return -1;
    const ssize_t sent = send(udpSocket, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
    return sent < 0 ? -1 : static_cast<int32_t>(sent);
}

__attribute__((visibility("default"))) int32_t UDP_Recv(unsigned char* buffer) {
    const std::lock_guard lock(socketMutex);
    if (udpSocket < 0 || !buffer) return 0;
    for (;;) {
        const ssize_t got = recv(udpSocket, buffer, kMaxDatagram, MSG_DONTWAIT);
        if (got >= 0) return static_cast<int32_t>(got);
        // An earlier datagram that the server's host refused shows up as an
        // error of the next receive; it is no datagram, so look again.
        if (errno == EINTR || errno == ECONNREFUSED) continue;
        return 0;
    }
}

__attribute__((visibility("default"))) int32_t UDP_Close() {
    const std::lock_guard lock(socketMutex);
    CloseLocked();
    return 0;
}
}
