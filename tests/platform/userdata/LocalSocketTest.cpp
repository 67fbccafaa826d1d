#include "platform/userdata/LocalSocket.h"

#include "platform/userdata/FileChanges.h"
#include "platform/userdata/SocketAccount.h"
#include "platform/userdata/SocketFolder.h"
#include "tests/platform/userdata/ScopedVariable.h"
#include "tests/platform/userdata/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace platform::userdata {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

using test::ScopedVariable;

void MakeFile(const std::string& path) { std::ofstream(path) << "mine"; }

std::string Content(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t Mode(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// A socket's file at `path` that no program listens on any more.
void LeaveDeadSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
    close(fd);
}

// The view of a test that cannot be another account: every peer, or this
// account itself, seen as one more than it is.
struct Shifted : SocketAccount {
    explicit Shifted(bool peers) : peers(peers) {}
    uid_t Id() const override { return SocketAccount::Id() + (peers ? 0 : 1); }
    std::optional<uid_t> PeerOf(int fd) const override {
        const std::optional<uid_t> peer = SocketAccount::PeerOf(fd);
        return peer && peers ? std::optional<uid_t>(*peer + 1) : peer;
    }
    bool peers;
};

// The socket folder is the user data folder's "sockets", else "korvath" in a
// runtime folder of this account's own, else "korvath-<uid>" in the
// temporary folder: the first that is a private folder of this account's and
// keeps the path within a socket's bound.
TEST(AccountSocketPath, TheFirstFolderOfThisAccountsOwnServes) {
    const std::string uid = std::to_string(geteuid());
    const struct Case {
        const char* name;
        std::function<void(const TempFolder&)> setUp;
        bool runtime;         // XDG_RUNTIME_DIR set
        std::string folder;   // where the socket goes, below the test's folder; "" for nowhere
        std::string longer;   // added to the user data folder's path
    } cases[] = {
        {"a user data folder", {}, true, "data/sockets", ""},
        {"a file at the user data folder's sockets", [](const TempFolder& t) { MakeFile(t / "data/sockets"); }, true,
         "runtime/korvath", ""},
        {"a link there to a private folder of this account's",
         [](const TempFolder& t) {
             fs::create_directory(t / "elsewhere");
             fs::permissions(t / "elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(t / "elsewhere", t / "data/sockets");
         },
         true, "runtime/korvath", ""},
        {"a folder there that others may write",
         [](const TempFolder& t) {
             fs::create_directory(t / "data/sockets");
             fs::permissions(t / "data/sockets", fs::perms::all);
         },
         true, "runtime/korvath", ""},
        {"a user data folder too deep for a socket", {}, true, "runtime/korvath", "/" + std::string(80, 'd')},
        {"a runtime folder that others may write",
         [](const TempFolder& t) {
             MakeFile(t / "data/sockets");
             fs::permissions(t / "runtime", fs::perms::all);
         },
         true, "temporary/korvath-" + uid, ""},
        {"no runtime folder", [](const TempFolder& t) { MakeFile(t / "data/sockets"); }, false,
         "temporary/korvath-" + uid, ""},
        {"nowhere",
         [&](const TempFolder& t) {
             MakeFile(t / "data/sockets");
             MakeFile(t / ("temporary/korvath-" + uid));
         },
         false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        for (const char* folder : {"data", "runtime", "temporary"}) fs::create_directory(t / folder);
        fs::permissions(t / "runtime", fs::perms::owner_all);
        if (c.setUp) c.setUp(t);
        const ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime ? std::optional(t / "runtime") : std::nullopt);
        const ScopedVariable temporary("TMPDIR", t / "temporary");
        std::string error;
        const std::optional<std::string> path = AccountSocketPath(t / "data" + c.longer, "window-1", error);
        if (c.folder.empty()) {
            EXPECT_FALSE(path);
            EXPECT_EQ(error, "\"" + t / "data/sockets" + "\" is a file of this account's, not a folder; \"" +
                                 t / ("temporary/korvath-" + uid) + "\" is a file of this account's, not a folder");
            continue;
        }
        ASSERT_TRUE(path) << error;
        EXPECT_EQ(*path, t / c.folder + "/window-1");
        EXPECT_EQ(Mode(t / c.folder) & 07777, 0700u);
    }
}

// The door listens only in a private folder of this account's; a socket of
// its own that no program serves is taken over, anything else at the name
// stays as it is and is said; closing removes only the socket it made.
TEST(LocalSocket, ListensInAPrivateFolderAndReplacesOnlyItsOwnLeftovers) {
    TempFolder t;
    const std::string open = t / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    ListenResult refused = ListenOnLocalSocket(open + "/s", 4);
    EXPECT_EQ(refused.outcome, ListenOutcome::Failed);
    EXPECT_EQ(refused.said, "other accounts may make names in \"" + open + "\" (mode 0777)");
    EXPECT_FALSE(fs::exists(open + "/s"));

    std::string error;
    ASSERT_TRUE(MakePrivateFolder(t / "private", error)) << error;
    const std::string path = t / "private/s";
    ListenResult first = ListenOnLocalSocket(path, 4);
    ASSERT_EQ(first.outcome, ListenOutcome::Listening) << first.said;
    ListenResult second = ListenOnLocalSocket(path, 4);
    EXPECT_EQ(second.outcome, ListenOutcome::HeldByThisAccount);
    EXPECT_EQ(second.said, "a program of this account listens at \"" + path + "\"");
    // A newer socket that took the name is not the first one's to remove.
    ASSERT_TRUE(RemoveFile(path));
    ListenResult newer = ListenOnLocalSocket(path, 4);
    ASSERT_EQ(newer.outcome, ListenOutcome::Listening) << newer.said;
    CloseLocalListener(first.listener);
    EXPECT_TRUE(S_ISSOCK(Mode(path)));
    CloseLocalListener(newer.listener);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));

    LeaveDeadSocket(path);
    ListenResult taken = ListenOnLocalSocket(path, 4);
    EXPECT_EQ(taken.outcome, ListenOutcome::Listening) << taken.said;
    CloseLocalListener(taken.listener);

    MakeFile(path);
    ListenResult file = ListenOnLocalSocket(path, 4);
    EXPECT_EQ(file.outcome, ListenOutcome::Failed);
    EXPECT_EQ(file.said, "\"" + path + "\" is a file of this account's, not a socket");
    EXPECT_EQ(Content(path), "mine");
}

// What another account holds is never listened over nor removed, and is said
// as that account's: its folder, its program at the name (a test's own seen
// as another's), its socket that no program serves (for real as root).
TEST(LocalSocket, AnotherAccountsNameIsHeldByAnother) {
    TempFolder t;
    std::string error;
    ASSERT_TRUE(MakePrivateFolder(t / "private", error)) << error;
    const std::string path = t / "private/s";
    const uid_t me = geteuid();
    {
        SetThisSocketAccount(std::make_shared<Shifted>(false));
        const ListenResult result = ListenOnLocalSocket(path, 4);
        SetThisSocketAccount(nullptr);
        EXPECT_EQ(result.outcome, ListenOutcome::HeldByAnother);
        EXPECT_EQ(result.said, "\"" + t / "private" + "\" is a folder of another account's (uid " + std::to_string(me) + ")");
        EXPECT_FALSE(fs::exists(path));
    }
    {
        ListenResult mine = ListenOnLocalSocket(path, 4);
        ASSERT_EQ(mine.outcome, ListenOutcome::Listening) << mine.said;
        SetThisSocketAccount(std::make_shared<Shifted>(true));
        const ListenResult result = ListenOnLocalSocket(path, 4);
        SetThisSocketAccount(nullptr);
        EXPECT_EQ(result.outcome, ListenOutcome::HeldByAnother);
        EXPECT_EQ(result.said, "a program of another account (uid " + std::to_string(me + 1) + ") listens at \"" + path + "\"");
        CloseLocalListener(mine.listener);
    }
    if (me == 0) {
        LeaveDeadSocket(path);
        ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
        const ListenResult result = ListenOnLocalSocket(path, 4);
        EXPECT_EQ(result.outcome, ListenOutcome::HeldByAnother);
        EXPECT_EQ(result.said, "\"" + path + "\" is a socket of another account's (uid 65534) that no program listens on");
        EXPECT_TRUE(S_ISSOCK(Mode(path)));
    }
}

}  // namespace
}  // namespace platform::userdata
