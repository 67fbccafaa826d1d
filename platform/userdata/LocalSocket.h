#pragma once

#include <string>
#include <sys/types.h>

namespace platform::userdata {

// The named local sockets the programs listen on. A socket's name is made
// here only, in a folder of this account's own (SocketFolder), so that no
// other account can take the name first, listen in the programs' place or
// remove it; and a program at the other end counts only when it runs as
// this account (SocketAccount).

// A socket this program listens on, and the identity of its name's file, so
// that only that file is ever removed.
struct LocalListener {
    int fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

enum class ListenOutcome {
    Listening,          // `listener` serves
    HeldByThisAccount,  // a program of this account listens there already
    HeldByAnother,      // another account's socket or file has the name, or its folder is another's
    Failed,             // `said` says why
};

struct ListenResult {
    ListenOutcome outcome = ListenOutcome::Failed;
    LocalListener listener;
    // What has the name, or why it cannot be listened on; "" while listening.
    std::string said;
};

// Listens on the socket `path` (not blocking, closed on exec), whose folder
// must be a private folder of this account's. A socket of this account's
// that no program listens on any more, left by one that ended, is replaced;
// whatever else has the name stays as it is.
ListenResult ListenOnLocalSocket(const std::string& path, int backlog);

// Closes the listener, and removes its socket's name unless another file has
// it by now.
void CloseLocalListener(LocalListener& listener);

// Whether the program at the other end of the connected local socket `fd`
// runs as this account; `peer`, when given, is set to the account it runs
// as (or left as it is when the system does not say).
bool PeerIsThisAccount(int fd, uid_t* peer = nullptr);

}  // namespace platform::userdata
