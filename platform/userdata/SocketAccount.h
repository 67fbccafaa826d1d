#pragma once

#include <memory>
#include <optional>
#include <sys/types.h>

namespace platform::userdata {

// Who this account is to the local sockets the programs make: the owner the
// folders of their names must have, and the account a program at the other
// end must run as for its word to count. The system answers for the
// process's effective user; a test puts a view of its own in its place, as a
// test cannot be another account without root.
class SocketAccount {
public:
    virtual ~SocketAccount() = default;
    // This account's user id.
    virtual uid_t Id() const;
    // The account of the program at the other end of the connected local
    // socket `fd` (for a listener, the one it listened as); none when the
    // system does not say.
    virtual std::optional<uid_t> PeerOf(int fd) const;
};

// The view in use: the process's own unless a test set another.
const SocketAccount& ThisSocketAccount();
// Puts `view` in use; nullptr goes back to the process's own.
void SetThisSocketAccount(std::shared_ptr<const SocketAccount> view);

}  // namespace platform::userdata
