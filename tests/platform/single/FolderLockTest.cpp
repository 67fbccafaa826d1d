#include "platform/single/FolderLock.h"
#include "platform/single/LockProbe.h"

#include "testkit/common/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

using State = platform::FolderLock::State;

// A process of its own that takes the lock on `path` and holds it until its
// input closes or it is killed.
class Holder {
public:
    explicit Holder(const QString& path) {
        process_.start(QStringLiteral(KORVATH_FOLDER_LOCK_HOLDER), {path});
        if (process_.waitForStarted() && process_.waitForReadyRead(30000)) said_ = process_.readLine().trimmed();
    }
    ~Holder() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) process_.kill();
    }
    QByteArray said() const { return said_; }
    void Kill() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
    QByteArray said_;
};

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(folder_.isValid());
    }
    QString Lock() const { return folder_.filePath(QStringLiteral("program.lock")); }

    QTemporaryDir folder_;
};

TEST_F(FolderLockTest, OneHolderAtATimeAcrossProcessesAndAKilledHolderLeavesNothingBehind) {
    // Made under a strict umask, the file still lets other users lock it.
    const mode_t umaskBefore = umask(077);
    auto first = std::make_unique<Holder>(Lock());
    umask(umaskBefore);
    ASSERT_EQ(first->said(), "Acquired");
    EXPECT_EQ(QFileInfo(Lock()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(platform::FolderLock(Lock()).state(), State::Held);
    EXPECT_EQ(Holder(Lock()).said(), "Held");

    first->Kill();
    {
        platform::FolderLock mine(Lock());
        EXPECT_EQ(mine.state(), State::Acquired);
        EXPECT_EQ(Holder(Lock()).said(), "Held");
    }
    EXPECT_EQ(Holder(Lock()).said(), "Acquired");
}

TEST_F(FolderLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock) {
    auto mine = std::make_unique<platform::FolderLock>(Lock());
    ASSERT_EQ(mine->state(), State::Acquired);
    const Holder child(folder_.filePath(QStringLiteral("other.lock")));
    ASSERT_EQ(child.said(), "Acquired");
    mine.reset();
    // The child still runs.
    EXPECT_EQ(Holder(Lock()).said(), "Acquired");
}

TEST_F(FolderLockTest, WhereNoLockCanBeMadeItSaysSo) {
    ASSERT_TRUE(QFile::link(folder_.filePath(QStringLiteral("elsewhere.lock")), Lock()));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a folder that does not exist", folder_.filePath(QStringLiteral("missing/program.lock"))},
        {"a symbolic link in the lock's place", Lock()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::FolderLock lock(c.path);
        EXPECT_EQ(lock.state(), State::Unavailable);
        EXPECT_FALSE(lock.ErrorString().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(folder_.filePath(QStringLiteral("elsewhere.lock"))));
}

// What is in the lock's place and is not a regular file is not a lock of
// ours: it is neither followed nor waited on, and it stays as it is. A pipe
// is tried in a process of its own, so that one that waits fails the test
// rather than hanging it.
TEST_F(FolderLockTest, NothingButARegularFileInTheLocksPlaceIsTakenOrChanged) {
    const QString target = folder_.filePath(QStringLiteral("target.lock"));
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = folder_.filePath(QStringLiteral("link.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString folder = folder_.filePath(QStringLiteral("launch.lock"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& path : {link, folder}) {
        SCOPED_TRACE(path.toStdString());
        const platform::FolderLock lock(path);
        EXPECT_EQ(lock.state(), State::Unavailable);
        // Nothing was locked through the link.
        EXPECT_EQ(platform::FolderLock(target).state(), State::Acquired);
    }
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString fifo = folder_.filePath(QStringLiteral("Korvath.lock"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_EQ(Holder(fifo).said(), "Unavailable");
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A look at the lock sees a holder in another process and keeps none out:
// the lock can be taken right after it. No lock file, or something else in
// its place, is held by no one.
TEST_F(FolderLockTest, ALookSeesAHolderAndTakesNothing) {
    EXPECT_FALSE(platform::LockHeldByAnyone(Lock()));
    EXPECT_FALSE(QFile::exists(Lock()));
    {
        Holder holder(Lock());
        ASSERT_EQ(holder.said(), "Acquired");
        EXPECT_TRUE(platform::LockHeldByAnyone(Lock()));
    }
    EXPECT_FALSE(platform::LockHeldByAnyone(Lock()));
    EXPECT_EQ(platform::FolderLock(Lock()).state(), State::Acquired);

    const QString fifo = folder_.filePath(QStringLiteral("Korvath.lock"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_FALSE(platform::LockHeldByAnyone(fifo));
}

}  // namespace
