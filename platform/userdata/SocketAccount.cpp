#include "platform/userdata/SocketAccount.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::userdata {
namespace {

std::shared_ptr<const SocketAccount>& View() {
    static std::shared_ptr<const SocketAccount> view;
    return view;
}

}  // namespace

uid_t SocketAccount::Id() const { return geteuid(); }

std::optional<uid_t> SocketAccount::PeerOf(int fd) const {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
    return credentials.uid;
}

const SocketAccount& ThisSocketAccount() {
    static const SocketAccount process;
    const std::shared_ptr<const SocketAccount>& view = View();
    return view ? *view : process;
}

void SetThisSocketAccount(std::shared_ptr<const SocketAccount> view) { View() = std::move(view); }

}  // namespace platform::userdata
