#include "platform/userdata/LocalSocket.h"

#include "platform/userdata/FileChanges.h"
#include "platform/userdata/SocketAccount.h"
#include "platform/userdata/SocketFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::userdata {
namespace {

std::string QuotedPath(const std::string& path) { return "\"" + path + "\""; }

std::string Account(uid_t uid) { return "another account (uid " + std::to_string(uid) + ")"; }

ListenResult Outcome(ListenOutcome outcome, std::string said) {
    ListenResult result;
    result.outcome = outcome;
    result.said = std::move(said);
    return result;
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

enum class Listens { Nobody, ThisAccount, Another, Unknown };

struct Heard {
    Listens who = Listens::Unknown;
    uid_t account = 0;
    int error = 0;
};

// Who listens at the socket `path`, whose file `owner` has: nobody (a program
// that ended left it there), a program of this account's or another's.
Heard WhoListens(const std::string& path, uid_t owner) {
    const int probe = NewSocket();
    if (probe < 0) return {Listens::Unknown, owner, errno};
    const sockaddr_un address = Address(path);
    const int connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int error = connected == 0 ? 0 : errno;
    uid_t peer = owner;
    const bool ours = connected == 0 && PeerIsThisAccount(probe, &peer);
    close(probe);
    if (connected == 0) return {ours ? Listens::ThisAccount : Listens::Another, peer, 0};
    if (error == ECONNREFUSED) return {Listens::Nobody, owner, error};
    // A listener whose queue is full, or whose socket this account may not
    // reach, is known by its file's owner.
    if (error == EAGAIN || error == EACCES) {
        return {owner == ThisSocketAccount().Id() ? Listens::ThisAccount : Listens::Another, owner, error};
    }
    return {Listens::Unknown, owner, error};
}

}  // namespace

ListenResult ListenOnLocalSocket(const std::string& path, int backlog) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return Outcome(ListenOutcome::Failed, QuotedPath(path) + " is not in a folder of its own");
    }
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        return Outcome(ListenOutcome::Failed, QuotedPath(path) + " is too long for a socket");
    }
    bool another = false;
    const std::string fault = PrivateFolderFault(path.substr(0, slash), &another);
    if (!fault.empty()) return Outcome(another ? ListenOutcome::HeldByAnother : ListenOutcome::Failed, fault);

    const sockaddr_un address = Address(path);
    // A second turn after a socket left by a program that ended is removed.
    for (int turn = 0; turn < 2; ++turn) {
        const int fd = NewSocket();
        if (fd < 0) return Outcome(ListenOutcome::Failed, std::string("no socket: ") + std::strerror(errno));
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            struct stat info {};
            if (listen(fd, backlog) != 0 || lstat(path.c_str(), &info) != 0) {
                const std::string why = std::strerror(errno);
                close(fd);
                return Outcome(ListenOutcome::Failed, QuotedPath(path) + " cannot be listened on: " + why);
            }
            ListenResult result = Outcome(ListenOutcome::Listening, {});
            result.listener = LocalListener{fd, path, info.st_dev, info.st_ino};
            return result;
        }
        const int error = errno;
        close(fd);
        if (error != EADDRINUSE) {
            return Outcome(ListenOutcome::Failed, QuotedPath(path) + " cannot be listened on: " + std::strerror(error));
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (!S_ISSOCK(info.st_mode)) {
            const bool others = info.st_uid != ThisSocketAccount().Id();
            return Outcome(others ? ListenOutcome::HeldByAnother : ListenOutcome::Failed,
                           QuotedPath(path) + " is " + NameHolder(info.st_mode, info.st_uid) + ", not a socket");
        }
        const Heard heard = WhoListens(path, info.st_uid);
        switch (heard.who) {
            case Listens::ThisAccount:
                return Outcome(ListenOutcome::HeldByThisAccount, "a program of this account listens at " + QuotedPath(path));
            case Listens::Another:
                return Outcome(ListenOutcome::HeldByAnother,
                               "a program of " + Account(heard.account) + " listens at " + QuotedPath(path));
            case Listens::Unknown:
                return Outcome(ListenOutcome::Failed, QuotedPath(path) + " cannot be reached: " + std::strerror(heard.error));
            case Listens::Nobody: break;
        }
        if (info.st_uid != ThisSocketAccount().Id()) {
            return Outcome(ListenOutcome::HeldByAnother,
                           QuotedPath(path) + " is " + NameHolder(info.st_mode, info.st_uid) + " that no program listens on");
        }
        if (!RemoveFile(path) && errno != ENOENT) {
            return Outcome(ListenOutcome::Failed,
                           "the socket left at " + QuotedPath(path) + " cannot be removed: " + std::strerror(errno));
        }
    }
    return Outcome(ListenOutcome::Failed, QuotedPath(path) + " was taken again as soon as it was free");
}

void CloseLocalListener(LocalListener& listener) {
    if (listener.fd < 0) return;
    close(listener.fd);
    listener.fd = -1;
    struct stat info {};
    if (lstat(listener.path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == listener.device &&
        info.st_ino == listener.inode) {
        RemoveFile(listener.path);
    }
}

bool PeerIsThisAccount(int fd, uid_t* peer) {
    const std::optional<uid_t> account = ThisSocketAccount().PeerOf(fd);
    if (account && peer) *peer = *account;
    return account && *account == ThisSocketAccount().Id();
}

}  // namespace platform::userdata
