/*
 * Wraps the POSIX IPv4 socket calls and keeps each socket in a record whose pointer callers pass
 * back as their reference. A record begins in Create or Accept, a made one may go through Bind and
 * Listen, and it ends in Close or the destructor. Methods given a record look it up in the list
 * under the lock first, so a pointer that is not listed is never dereferenced.
 */
#include "replay/service/SocketManager.h"

#include "replay/support/Library.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace quillbay {
namespace {

void SetNonBlocking(int handle, bool nonBlocking)
{
    // The current flags are read first so that only O_NONBLOCK changes; if they cannot be read,
    // the mode stays as it was.
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0) return;
    fcntl(handle, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

}  // namespace

sockaddr_in MakeAddress(const char* dotted, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, dotted, &address.sin_addr);
    return address;
}

std::string DottedAddress(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

SocketManager::~SocketManager()
{
    std::lock_guard guard(lock_);
    for (auto& record : records_) {
        // A handle of -1 was already closed by CloseInPlace.
        if (record->handle >= 0) ::close(record->handle);
    }
    records_.clear();
}

bool SocketManager::Holds(const SocketRecord* record) const
{
    // Expects the caller to hold lock_, which is not recursive and so must not be taken again
    // here.
    return std::any_of(records_.begin(), records_.end(), [record](const auto& r) { return r.get() == record; });
}

SocketRecord* SocketManager::Create(int32_t protocol, const sockaddr_in& address, bool nonBlocking)
{
    int handle = -1;
    if (protocol == kUdp) {
        handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    } else if (protocol == kTcp) {
        handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    } else {
        // No system call has failed here, so errno is set by hand to give the shared error branch
        // below a reason to log.
        errno = EPROTONOSUPPORT;
    }
    if (handle < 0) {
        LogLine("Error at socket(): %ld\n", static_cast<long>(errno));
        return nullptr;
    }
    SetNonBlocking(handle, nonBlocking);
    // A listener must be able to take its port again while connections it
    // accepted earlier are still open (a service that stops and starts).
    if (protocol == kTcp) {
        const int on = 1;
        setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    auto record = std::make_unique<SocketRecord>(SocketRecord{handle, address, protocol});
    // Needed only from here on: until the record is listed, no other thread can know the socket.
    std::lock_guard guard(lock_);
    return records_.emplace_back(std::move(record)).get();
}

bool SocketManager::Bind(SocketRecord* record)
{
    if (record == nullptr) return false;
    std::lock_guard guard(lock_);
    if (!Holds(record)) return false;
    if (::bind(record->handle, reinterpret_cast<const sockaddr*>(&record->address), sizeof record->address) != 0) {
        LogLine("bind error:%ld\n", static_cast<long>(errno));
        return false;
    }
    return true;
}

bool SocketManager::Listen(SocketRecord* record, int backlog)
{
    if (record == nullptr) return false;
    std::lock_guard guard(lock_);
    if (!Holds(record)) return false;
    if (::listen(record->handle, backlog) != 0) {
        LogLine("Error listening on socket:%ld\n", static_cast<long>(errno));
        return false;
    }
    return true;
}

SocketRecord* SocketManager::Accept(SocketRecord* listener)
{
    if (listener == nullptr) return nullptr;
    std::lock_guard guard(lock_);
    if (!Holds(listener)) return nullptr;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int handle = ::accept4(listener->handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    // A non-blocking listener with no connection waiting also ends here, so this is not logged as
    // an error.
    if (handle < 0) return nullptr;
    // An accepted socket keeps the listener's blocking mode, as it does elsewhere.
    int listenerFlags = fcntl(listener->handle, F_GETFL, 0);
    // Linux does not pass O_NONBLOCK on to an accepted socket, so it is copied by hand.
    SetNonBlocking(handle, listenerFlags >= 0 && (listenerFlags & O_NONBLOCK) != 0);
    SocketRecord* record = records_.emplace_back(std::make_unique<SocketRecord>(SocketRecord{handle, peer, 0})).get();
    LogLine("received a connection from %s\n", DottedAddress(peer).c_str());
    return record;
}

SocketRecord* SocketManager::Close(SocketRecord* record)
{
    std::lock_guard guard(lock_);
    // A null record matches no entry, so closing an empty reference is harmless.
    auto it = std::find_if(records_.begin(), records_.end(), [record](const auto& r) { return r.get() == record; });
    if (it == records_.end()) return nullptr;
    if ((*it)->handle >= 0) ::close((*it)->handle);
    records_.erase(it);
    return nullptr;
}

void SocketManager::CloseInPlace(SocketRecord* record)
{
    std::lock_guard guard(lock_);
    if (record == nullptr || !Holds(record) || record->handle < 0) return;
    ::close(record->handle);
    // Marks the handle as spent, so that a later Close or the destructor does not close a number
    // the system may have given to another socket.
    record->handle = -1;
}

size_t SocketManager::Count() const
{
    std::lock_guard guard(lock_);
    // Records closed in place still count.
    return records_.size();
}

}  // namespace quillbay
