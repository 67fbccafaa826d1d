#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>

namespace quillbay {

// One socket of the library, owned by the manager.
struct SocketRecord {
    // The system socket; -1 once a user closed it in place.
    int handle = -1;
    // The local address of a made socket, the peer's of an accepted one.
    sockaddr_in address{};
    // 17 (UDP) or 6 (TCP) for a made socket; 0 for an accepted one.
    int32_t protocol = 0;
};

// The library's one registry of sockets: makes non-blocking IPv4 UDP and TCP
// sockets, binds, listens, accepts and closes them, and closes whatever is
// left when it goes. Every operation takes the manager's lock, the innermost
// lock of the library. Making, binding, listening and closing are virtual so
// that a test can refuse or watch them.
class SocketManager {
public:
    static constexpr int32_t kUdp = 17;
    static constexpr int32_t kTcp = 6;

    SocketManager() = default;
    virtual ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    virtual SocketRecord* Create(int32_t protocol, const sockaddr_in& address, bool nonBlocking);
    virtual bool Bind(SocketRecord* record);
    virtual bool Listen(SocketRecord* record, int backlog);
    SocketRecord* Accept(SocketRecord* listener);
    // Closes and forgets the record; returns nullptr for the caller to store
    // in place of its reference. A record not in the list is left alone.
    virtual SocketRecord* Close(SocketRecord* record);
    // Closes the socket but keeps the record until Close or destruction.
    void CloseInPlace(SocketRecord* record);

    size_t Count() const;

private:
    bool Holds(const SocketRecord* record) const;

    mutable std::mutex lock_;
    std::list<std::unique_ptr<SocketRecord>> records_;
};

// An IPv4 address for the manager; `dotted` must be a dotted address.
sockaddr_in MakeAddress(const char* dotted, uint16_t port);
// The dotted text of an address.
std::string DottedAddress(const sockaddr_in& address);

}  // namespace quillbay
