#pragma once

#include "platform/userdata/SocketAccount.h"
#include "tests/platform/paths/AccountReach.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::test {

// Another account at the names the programs use, played by child processes.
// Run as root where that account (nobody) reaches the folder `reach` (when
// one is given), each child becomes nobody before it acts: a real other
// account. Elsewhere the
// children stay this account and the socket account's view makes what they
// do another account's all the same, as `seen` says: this account seen as
// another uid (what the test and its children make is then not this
// account's), or every peer seen as another account.
class OtherAccount {
public:
    enum class Seen { ByOwner, ByPeer };

    explicit OtherAccount(Seen seen, const QString& reach = {})
        : real_(::geteuid() == 0 && (reach.isEmpty() || AccountReaches(kNobody, kNogroup, reach))) {
        if (real_) return;
        struct View : userdata::SocketAccount {
            explicit View(Seen seen) : seen(seen) {}
            uid_t Id() const override { return SocketAccount::Id() + (seen == Seen::ByOwner ? 1 : 0); }
            std::optional<uid_t> PeerOf(int fd) const override {
                const std::optional<uid_t> peer = SocketAccount::PeerOf(fd);
                return peer && seen == Seen::ByPeer ? std::optional<uid_t>(*peer + 1) : peer;
            }
            Seen seen;
        };
        userdata::SetThisSocketAccount(std::make_shared<View>(seen));
        uid_ = ::geteuid() + (seen == Seen::ByPeer ? 1 : 0);
    }
    ~OtherAccount() {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (!real_) userdata::SetThisSocketAccount(nullptr);
    }
    OtherAccount(const OtherAccount&) = delete;
    OtherAccount& operator=(const OtherAccount&) = delete;

    bool Real() const { return real_; }
    // The other account's uid as the programs see it.
    uid_t Uid() const { return uid_; }

    // A plain file, and a folder the account's own (0755), at `path`.
    bool MakeFile(const QString& path) { return Play(path, Act::File); }
    bool MakeFolder(const QString& path) { return Play(path, Act::Folder); }
    // Listens at `path` until the test ends, answering "restored" to every
    // connection or never saying a word. `boundFirst`: the name is bound
    // before the child becomes the other account (in a folder only this
    // account may write), which then listens.
    bool Listen(const QString& path, bool answers, bool boundFirst = false) {
        return Play(path, answers ? Act::Answer : Act::Silent, boundFirst);
    }

private:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNogroup = 65534;
    enum class Act { File, Folder, Answer, Silent };

    // Runs `act` in a child; true once it is done (for a listener: listens).
    bool Play(const QString& path, Act act, bool boundFirst = false) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path)) return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()) + 1);
        int ready[2];
        if (::pipe(ready) != 0) return false;
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(ready[0]);
            const bool listens = act == Act::Answer || act == Act::Silent;
            const int fd = listens ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
            if (listens && boundFirst && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(2);
            if (real_ && (::setgroups(1, &kNogroup) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
                          ::setresuid(kNobody, kNobody, kNobody) != 0)) {
                _exit(3);
            }
            if (act == Act::File) {
                const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                _exit(file >= 0 && ::write(ready[1], "", 1) == 1 ? 0 : 4);
            }
            if (act == Act::Folder) _exit(::mkdir(name.constData(), 0755) == 0 && ::write(ready[1], "", 1) == 1 ? 0 : 4);
            if (!boundFirst && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(5);
            if (::listen(fd, 8) != 0 || ::write(ready[1], "", 1) != 1) _exit(6);
            for (;;) {
                if (act == Act::Silent) {
                    ::pause();
                    continue;
                }
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0) continue;
                char byte = 0;
                while (::read(peer, &byte, 1) == 1 && byte != '\n') {
                }
                // A finder that left without a word does not end the child.
                [[maybe_unused]] const ssize_t sent = ::send(peer, "restored\n", 9, MSG_NOSIGNAL);
                ::close(peer);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        const bool done = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (act == Act::File || act == Act::Folder) {
            ::waitpid(child, nullptr, 0);
        } else {
            children_.push_back(child);
        }
        return done;
    }

    bool real_;
    uid_t uid_ = kNobody;
    std::vector<pid_t> children_;
};

}  // namespace platform::test
