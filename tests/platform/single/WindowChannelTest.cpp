#include "platform/paths/ProgramPaths.h"
#include "platform/single/InstanceLock.h"
#include "platform/single/WindowChannel.h"
#include "platform/userdata/SocketAccount.h"
#include "tests/platform/single/OtherAccount.h"
#include "tests/platform/userdata/ScopedVariable.h"

#include "testkit/common/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::test::OtherAccount;
using platform::test::ScopedVariable;
using ::testing::HasSubstr;

// A socket's file at `path` that no program listens on, as a program that
// was killed leaves it.
bool LeaveDeadSocket(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()) + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(user_.isValid());
        platform::SetUserDataFolder(user_.path());
    }
    void TearDown() override { platform::SetUserDataFolder(QString()); }
    static void RunUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir user_;
};

TEST_F(SingleInstance, AWindowIsFoundByItsExactTitleAndAskedToComeToTheFront) {
    const QString title = QStringLiteral(" Korvath对战平台 ");
    EXPECT_FALSE(platform::BringWindowToFront(title, 200));
    platform::WindowChannel window(title);
    ASSERT_TRUE(window.Listen());
    int asked = 0;
    QObject::connect(&window, &platform::WindowChannel::BringToFrontRequested, [&] { ++asked; });
    EXPECT_FALSE(platform::BringWindowToFront(QStringLiteral("Korvath对战平台"), 200));
    EXPECT_TRUE(platform::BringWindowToFront(title));
    EXPECT_TRUE(platform::BringWindowToFront(title));
    RunUntil([&] { return asked == 2; });
    EXPECT_EQ(asked, 2);
    // A second window of the same title is refused while the first lives.
    platform::WindowChannel second(title);
    EXPECT_FALSE(second.Listen());
}

TEST_F(SingleInstance, AFinderTellsAnAnsweringWindowFromASilentOne) {
    const QString title = QStringLiteral("answers");
    EXPECT_EQ(platform::AskWindowToFront(title, 200), platform::FrontAnswer::NoWindow);
    {
        platform::WindowChannel window(title);
        ASSERT_TRUE(window.Listen());
        EXPECT_EQ(platform::AskWindowToFront(title), platform::FrontAnswer::Raised);
    }
    // A program of this account that holds the channel but whose window
    // thread never answers.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(platform::WindowChannelPath(title)));
    EXPECT_EQ(platform::AskWindowToFront(title, 300), platform::FrontAnswer::NoAnswer);
    EXPECT_TRUE(platform::BringWindowToFront(title, 300));
}

// A socket of this account's that no program serves is a channel left by a
// program that ended; anything else of this account's at the name stays as
// it is and is said. A channel that ends frees its name.
TEST_F(SingleInstance, AChannelLeftByAProgramThatEndedIsTakenOverAndNothingElseIs) {
    const QString title = QStringLiteral("left behind");
    const QString path = platform::WindowChannelPath(title);
    ASSERT_TRUE(LeaveDeadSocket(path));
    {
        platform::WindowChannel window(title);
        EXPECT_TRUE(window.Listen());
        EXPECT_TRUE(platform::BringWindowToFront(title));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    file.close();
    platform::WindowChannel window(title);
    EXPECT_FALSE(window.Listen());
    EXPECT_FALSE(window.Unavailable());
    EXPECT_EQ(window.Failure(), QLatin1Char('"') + path + QStringLiteral("\" is a file of this account's, not a socket"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine");
}

// Each user data folder has a channel of its own, in a folder of this
// account's that no one else may enter; two clients side by side are each
// found by their own second start.
TEST_F(SingleInstance, EachUserDataFolderHasItsOwnChannelInAPrivateFolder) {
    const QString title = QStringLiteral("t");
    const QString mine = platform::WindowChannelPath(title);
    EXPECT_EQ(QFileInfo(mine).absolutePath(), user_.path() + QStringLiteral("/sockets"));
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(QFileInfo(mine).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    platform::WindowChannel first(title);
    ASSERT_TRUE(first.Listen());
    int firstAsked = 0;
    QObject::connect(&first, &platform::WindowChannel::BringToFrontRequested, [&] { ++firstAsked; });

    QTemporaryDir other;
    platform::SetUserDataFolder(other.path());
    EXPECT_NE(platform::WindowChannelPath(title), mine);
    EXPECT_FALSE(platform::BringWindowToFront(title, 200));
    platform::WindowChannel second(title);
    ASSERT_TRUE(second.Listen());
    int secondAsked = 0;
    QObject::connect(&second, &platform::WindowChannel::BringToFrontRequested, [&] { ++secondAsked; });
    EXPECT_TRUE(platform::BringWindowToFront(title));
    RunUntil([&] { return secondAsked == 1; });
    EXPECT_EQ(secondAsked, 1);
    EXPECT_EQ(firstAsked, 0);
}

// A program of another account at the channel's very name (a real one as
// root: bound there, then become nobody) is not this account's window: no
// finder takes its answer, and no window of this account takes its request.
TEST_F(SingleInstance, OnlyAProgramOfThisAccountCountsOnTheChannel) {
    const QString title = QStringLiteral("t");
    const QString path = platform::WindowChannelPath(title);
    {
        OtherAccount other(OtherAccount::Seen::ByPeer);
        ASSERT_TRUE(other.Listen(path, true, true));
        const QString stranger = QStringLiteral("a program of another account (uid %1)").arg(other.Uid());
        QString said;
        EXPECT_EQ(platform::AskWindowToFront(title, 3000, &said), platform::FrontAnswer::NoWindow);
        EXPECT_EQ(said, stranger + QStringLiteral(" at \"%1\" holds the window channel; it is not this account's window").arg(path));
        platform::WindowChannel window(title);
        EXPECT_FALSE(window.Listen());
        EXPECT_TRUE(window.Unavailable());
        EXPECT_EQ(window.Failure(), stranger + QStringLiteral(" listens at \"%1\"").arg(path));
    }
    // What that account left there is this account's own (root bound it) and
    // no longer served: taken over.
    struct StrangePeers : platform::userdata::SocketAccount {
        std::optional<uid_t> PeerOf(int fd) const override { return *SocketAccount::PeerOf(fd) + 1; }
    };
    platform::WindowChannel window(title);
    ASSERT_TRUE(window.Listen());
    int asked = 0;
    QStringList turned;
    QObject::connect(&window, &platform::WindowChannel::BringToFrontRequested, [&] { ++asked; });
    QObject::connect(&window, &platform::WindowChannel::TurnedAway, [&](const QString& what) { turned << what; });
    platform::userdata::SetThisSocketAccount(std::make_shared<StrangePeers>());
    QLocalSocket stranger;
    stranger.connectToServer(path);
    ASSERT_TRUE(stranger.waitForConnected(3000));
    stranger.write(platform::kBringToFrontMessage);
    stranger.flush();
    RunUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; });
    platform::userdata::SetThisSocketAccount(nullptr);
    EXPECT_EQ(stranger.state(), QLocalSocket::UnconnectedState);
    EXPECT_TRUE(stranger.readAll().isEmpty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(turned, QStringList{QStringLiteral("a program of another account (uid %1) at \"%2\" reached the window channel and was sent away")
                                      .arg(geteuid() + 1)
                                      .arg(path)});
}

// Where no folder of this account's own serves (a file at the user data
// folder's "sockets", no runtime folder), the channel goes to the temporary
// folder's "korvath-<uid>": there another account may have made the name
// first (for real as root). Whatever it put there is said as what it is; no
// program of it is asked or counted, and it stays as it is.
TEST_F(SingleInstance, AnotherAccountsNameWhereTheChannelWouldLiveIsSaidNeverUsed) {
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const ScopedVariable temporary("TMPDIR", QFile::encodeName(shared.path()).toStdString());
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    QFile blocker(user_.filePath(QStringLiteral("sockets")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString title = QStringLiteral("t");

    enum class Put { File, AnsweringInItsFolder, SilentInItsFolder, SocketAtTheName };
    const struct {
        const char* name;
        Put put;
        QString kind;
    } cases[] = {
        {"a plain file", Put::File, QStringLiteral("a file")},
        {"its folder, a program answering at the channel's name", Put::AnsweringInItsFolder, QStringLiteral("a folder")},
        {"its folder, a silent program at the channel's name", Put::SilentInItsFolder, QStringLiteral("a folder")},
        {"an answering program at the folder's name", Put::SocketAtTheName, QStringLiteral("a socket")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OtherAccount other(OtherAccount::Seen::ByOwner, shared.path());
        const QString folder =
            shared.filePath(QStringLiteral("korvath-%1").arg(platform::userdata::ThisSocketAccount().Id()));
        switch (c.put) {
            case Put::File: ASSERT_TRUE(other.MakeFile(folder)); break;
            case Put::AnsweringInItsFolder:
            case Put::SilentInItsFolder:
                ASSERT_TRUE(other.MakeFolder(folder));
                ASSERT_TRUE(other.Listen(folder + QLatin1Char('/') + platform::WindowChannelName(title),
                                         c.put == Put::AnsweringInItsFolder));
                break;
            case Put::SocketAtTheName: ASSERT_TRUE(other.Listen(folder, true)); break;
        }
        const QString held = QStringLiteral("\"%1\" is %2 of another account's (uid %3)").arg(folder, c.kind).arg(other.Uid());
        QString said;
        EXPECT_EQ(platform::AskWindowToFront(title, 3000, &said), platform::FrontAnswer::NoWindow);
        EXPECT_THAT(said.toStdString(), HasSubstr(held.toStdString()));
        platform::WindowChannel window(title);
        EXPECT_FALSE(window.Listen());
        EXPECT_TRUE(window.Unavailable());
        EXPECT_THAT(window.Failure().toStdString(), HasSubstr(held.toStdString()));
        struct stat info {};
        ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, other.Uid());
        EXPECT_TRUE(c.put == Put::File ? S_ISREG(info.st_mode) : c.put == Put::SocketAtTheName ? S_ISSOCK(info.st_mode) : S_ISDIR(info.st_mode));
        if (QFileInfo(folder).isDir()) {
            QDir(folder).removeRecursively();
        } else {
            QFile::remove(folder);
        }
    }
}

TEST_F(SingleInstance, OnlyTheFirstInstanceGetsTheLockUntilItEnds) {
    {
        platform::InstanceLock first(QStringLiteral("launch"));
        EXPECT_TRUE(first.Acquired());
        platform::InstanceLock second(QStringLiteral("launch"));
        EXPECT_FALSE(second.Acquired());
        platform::InstanceLock other(QStringLiteral("other"));
        EXPECT_TRUE(other.Acquired());
    }
    platform::InstanceLock again(QStringLiteral("launch"));
    EXPECT_TRUE(again.Acquired());
}

}  // namespace
