#pragma once

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace platform::test {

// What a default Linux machine allows a socket's receive buffer
// (net.core.rmem_max); the kernel doubles what it grants.
constexpr int kDefaultReceiveBufferMax = 212992;

// Asks `socket` for a receive buffer of `bytes` and returns what the system
// granted, or -1.
inline int GrantReceiveBuffer(int socket, int bytes) {
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) return -1;
    int granted = -1;
    socklen_t size = sizeof granted;
    return getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &granted, &size) == 0 ? granted : -1;
}

// Waits until no datagram waits in `socket`, that is, until a receiving
// thread has taken every one; false when that has not happened in 10 s.
inline bool WaitUntilEmptied(int socket) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int next = 0;
        if (ioctl(socket, FIONREAD, &next) != 0) return false;
        if (next == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
}

}  // namespace platform::test
