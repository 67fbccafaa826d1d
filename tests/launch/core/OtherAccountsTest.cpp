// Two accounts on one install whose program folder everyone may write (with
// the sticky bit, as /tmp is, or without): what one account's updater makes
// and reads back is its own, and what another could have written is never
// released nor acted on.
#include "launch/core/StoredPackages.h"
#include "launch/core/Updater.h"
#include "launch/disk/DiskCalls.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/AccountView.h"
#include "tests/launch/core/AnotherAccount.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QTimer>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

// A package's bytes, and what its file list makes.
QByteArray BuildOne(const QString& file, const QByteArray& bytes, const QStringList& kill = {}) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{file, bytes};
    package.kill = kill;
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    EXPECT_TRUE(built.ok()) << built.error.toStdString();
    return built.bytes;
}

struct stat StatOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

class OtherAccounts : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        ASSERT_TRUE(patches_.Listen());
        // The user data folder in the program folder, a layout the README
        // names: the note of stored packages lies beside the program's files.
        platform::SetUserDataFolder(program_.path());
        // Of the test's own group, wherever the temporary folders are.
        ASSERT_EQ(::chown(QFile::encodeName(program_.path()).constData(), static_cast<uid_t>(-1), ::getegid()), 0);
        service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    }
    void TearDown() override {
        ::umask(umask_);
        UpdaterHarness::TearDown();
    }
    // A fresh install of 1.0.2.6 in a program folder of `mode`.
    void Fresh(mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 0755), 0);
        QDir(program_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program_.path()));
        ASSERT_EQ(::chown(QFile::encodeName(program_.path()).constData(), static_cast<uid_t>(-1), ::getegid()), 0);
        Install();
        Write(QStringLiteral("gamelist.xml"), {});
        Write(QStringLiteral("userconfig.xml"), "<config>four game paths</config>");
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), mode), 0);
    }
    // The service offers `bytes` as p_1_0_2_7.exe to 1.0.2.6.
    void Offer(const QByteArray& bytes) {
        patches_.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"),
                                    testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(),
                                                                         {patches_.Url(QStringLiteral("p_1_0_2_7.exe"))}));
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.7"), testkit::UpdateService::VersionReply(0, Md5({})));
    }
    // Runs an updater from its start until it ends or says something.
    FakeShell Run() {
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { updater.PatchTimer(); });
        ticker.start(20);
        if (updater.Load()) {
            updater.Init();
            RunUntil([&] { return updater.Ended() || !shell.messages.isEmpty(); });
        }
        return shell;
    }
    QString Version() const { return QString::fromLatin1(Read(QStringLiteral("ver.ini"))); }
    bool Logged(const QString& text) const { return !log_.filter(text).isEmpty(); }

    testkit::PatchHost patches_;
    mode_t umask_ = ::umask(022);
};

// After this account's update (which replaced a library and "ver.ini" that
// an earlier version left writable by everyone, and stored its package and
// its note of it), another account can change none of it, in a program
// folder everyone may write with the sticky bit or without: its writes into
// the package, the note, the library and "ver.ini", and a file it would
// make in the patch folder, are refused by the mode, and every file keeps
// its bytes. A file the other account may write shows that the refusals are
// the mode's, not the way to the folder.
TEST_F(OtherAccounts, TheirWritesIntoWhatAnUpdateMadeAreRefusedByTheMode) {
    for (const mode_t folder : {mode_t{01777}, mode_t{0777}}) {
        SCOPED_TRACE(folder == 01777 ? "a sticky folder everyone may write" : "a folder everyone may write");
        Fresh(folder);
        Write(QStringLiteral("libBrevane.so"), "the old library");
        ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("libBrevane.so"))).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("ver.ini"))).constData(), 0666), 0);
        testkit::PatchPackage package;
        package.version = QStringLiteral("1.0.2.7");
        package.files << testkit::PackageFile{QStringLiteral("libBrevane.so"), "the new library"}
                      << testkit::PackageFile{QStringLiteral("notes13.txt"), "notes"};
        Offer(testkit::BuildPatchPackage(package).bytes);
        const FakeShell shell = Run();
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
        ASSERT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        ASSERT_EQ(StoredPackages(Path(QStringLiteral("patch"))), QStringList{QStringLiteral("p_1_0_2_7.exe")});

        const AnotherAccount other(program_.path());
        Write(QStringLiteral("theirs.txt"), "open");
        ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("theirs.txt"))).constData(), 0666), 0);
        ASSERT_EQ(other.Write(Path(QStringLiteral("theirs.txt")), "written", 0), 0);
        const QStringList before = program_.Contents();
        for (const char* file : {"patch/p_1_0_2_7.exe", "launch.packages", "libBrevane.so", "ver.ini", "notes13.txt"}) {
            EXPECT_EQ(other.Write(Path(QLatin1String(file)), "theirs", 0), EACCES) << file;
            EXPECT_EQ(other.Write(Path(QLatin1String(file)), "\ntheirs", -1), EACCES) << file;
            EXPECT_EQ(StatOf(Path(QLatin1String(file))).st_mode & S_IWOTH, 0u) << file;
        }
        // The records are their owner's alone to write, whatever the group.
        for (const char* record : {"patch/p_1_0_2_7.exe", "launch.packages"}) {
            EXPECT_EQ(StatOf(Path(QLatin1String(record))).st_mode & 022, 0u) << record;
        }
        EXPECT_EQ(other.Write(Path(QStringLiteral("patch/p_1_0_2_8.exe")), "theirs", 0, O_CREAT), EACCES);
        EXPECT_EQ(program_.Contents(), before);
        EXPECT_EQ(StatOf(Path(QStringLiteral("patch"))).st_mode & 07777, folder == 01777 ? 01775u : 0775u);
        EXPECT_EQ(Read(QStringLiteral("libBrevane.so")), "the new library");
    }
}

// A package stored where another account could write it (every account, as
// an earlier version stored it, or a group of others) is the other account's
// for all this one can tell: rewritten in place at the same length (its own
// package, which deletes this account's settings), it is passed over, said
// in the log, fetched again whole into a new file only its owner may write
// (what the other holds open on the old one reaches it no more), and the
// service's package is released; nothing of the other's is.
TEST_F(OtherAccounts, APackageAnotherAccountCouldHaveWrittenIsFetchedAgainAndNotReleased) {
    const QByteArray good = BuildOne(QStringLiteral("a.bin"), "good");
    const QByteArray theirs = BuildOne(QStringLiteral("b.bin"), "evil", {QStringLiteral("userconfig.xml")});
    ASSERT_EQ(theirs.size(), good.size());
    const struct {
        const char* name;
        mode_t mode;
        const char* logged;
    } cases[] = {{"every account may write it", 0666, "every account may write it"},
                 {"a group of others may write it", 0664, "the accounts of its group"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(01777);
        Offer(good);
        const QString stored = Path(QStringLiteral("patch/p_1_0_2_7.exe"));
        Write(QStringLiteral("patch/p_1_0_2_7.exe"), good);
        const struct stat made = StatOf(stored);
        ASSERT_TRUE(NoteStoredPackage(Path(QStringLiteral("patch")), QStringLiteral("p_1_0_2_7.exe"),
                                      {made.st_dev, made.st_ino, made.st_size}));
        ASSERT_EQ(::chmod(QFile::encodeName(stored).constData(), c.mode), 0);
        const AnotherAccount other(program_.path());
        ASSERT_EQ(other.Write(stored, theirs, 0, 0, made.st_gid), 0);
        ASSERT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), theirs);
        // The test's group is no group of this account's alone.
        auto view = std::make_shared<AccountView>();
        view->ownGroups = QList<gid_t>{};
        const ActingAs account(view);
        // What the other account holds open on the file it could write.
        const int held = ::open(QFile::encodeName(stored).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        log_.clear();
        const qsizetype fetched = patches_.Requests().size();
        const FakeShell shell = Run();
        EXPECT_EQ(::pwrite(held, "theirs", 6, 0), 6);
        ::close(held);
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
        EXPECT_TRUE(Logged(QStringLiteral("passed over what %1 holds: %2").arg(stored, QLatin1String(c.logged))))
            << log_.join('\n').toStdString();
        EXPECT_EQ(patches_.Requests().size(), fetched + 1);
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.7\r\n"));
        EXPECT_EQ(Read(QStringLiteral("a.bin")), "good");
        EXPECT_EQ(Read(QStringLiteral("b.bin")), "<missing>");
        EXPECT_EQ(Read(QStringLiteral("userconfig.xml")), "<config>four game paths</config>");
        EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), good);
        EXPECT_EQ(StatOf(stored).st_mode & 022, 0u);
    }
}

// The package is looked at before any source is asked, and opened again to
// be released: should what has its name change hands in between (another
// account's package put in its place, or the package opened to every
// account), the release finds it out on what it opened and releases
// nothing; the user is told why, and the client starts with the files as
// they are.
TEST_F(OtherAccounts, APackageThatChangesHandsBeforeItsReleaseIsNotReleased) {
    const QByteArray good = BuildOne(QStringLiteral("a.bin"), "good");
    const QByteArray theirs = BuildOne(QStringLiteral("b.bin"), "evil", {QStringLiteral("userconfig.xml")});
    const QString stored = Path(QStringLiteral("patch/p_1_0_2_7.exe"));
    auto view = std::make_shared<AccountView>();
    const struct {
        const char* name;
        std::function<void()> change;
        const char* words;
    } cases[] = {
        {"another account's package put in its place",
         [&] {
             Write(QStringLiteral("patch/theirs.exe"), theirs);
             ASSERT_EQ(std::rename(QFile::encodeName(Path(QStringLiteral("patch/theirs.exe"))).constData(),
                                   QFile::encodeName(stored).constData()),
                       0);
             view->others << QDir::cleanPath(stored);
         },
         "另一个帐户的文件"},
        {"the package opened to every account",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(stored).constData(), 0666), 0); }, "其他帐户可以写入的文件"},
    };
    struct Restore {
        ~Restore() { Disk() = SystemDiskCalls(); }
    } restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(01777);
        Offer(good);
        Write(QStringLiteral("patch/p_1_0_2_7.exe"), good);
        view->others.clear();
        const ActingAs account(view);
        bool changed = false;
        Disk().open = [&, system = SystemDiskCalls()](const char* path, int flags, mode_t mode) {
            if (!changed && (flags & O_ACCMODE) == O_RDONLY && QFile::decodeName(path) == stored) {
                changed = true;
                c.change();
            }
            return system.open(path, flags, mode);
        };
        log_.clear();
        const FakeShell shell = Run();
        Disk() = SystemDiskCalls();
        EXPECT_TRUE(changed);
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text,
                  QStringLiteral("无法读取更新包：patch\\p_1_0_2_7.exe（%1），请到官网下载最新版本！").arg(QString::fromUtf8(c.words)));
        EXPECT_TRUE(Logged(QStringLiteral("passed over %1").arg(stored))) << log_.join('\n').toStdString();
        EXPECT_EQ(Version(), QStringLiteral("[ver]\r\nver=1.0.2.6\r\n"));
        EXPECT_EQ(Read(QStringLiteral("userconfig.xml")), "<config>four game paths</config>");
        EXPECT_EQ(Read(QStringLiteral("b.bin")), "<missing>");
        ASSERT_EQ(started_.size(), 1);
        started_.clear();
    }
}

// Where another account could write this account's note of stored packages
// (as an earlier version left it, everyone's to write), names it appends,
// files of the user's in the patch folder with what they are, count for
// nothing: the note is passed over, said in the log, and the clean-up at the
// end removes none of them, nor the package the note named before.
TEST_F(OtherAccounts, ANoteAnotherAccountCouldHaveWrittenRemovesNothing) {
    Fresh(01777);
    const QStringList users{QStringLiteral("Setup_1_0_0_1.exe"), QStringLiteral("tool_0_9_9_9.exe")};
    for (const QString& name : users) Write(QStringLiteral("patch/") + name, name.toUtf8());
    Write(QStringLiteral("patch/p_1_0_2_5.exe"), "an old package");
    const struct stat old = StatOf(Path(QStringLiteral("patch/p_1_0_2_5.exe")));
    ASSERT_TRUE(NoteStoredPackage(Path(QStringLiteral("patch")), QStringLiteral("p_1_0_2_5.exe"),
                                  {old.st_dev, old.st_ino, old.st_size}));
    ASSERT_EQ(::chmod(QFile::encodeName(StoredPackagesPath()).constData(), 0666), 0);
    const AnotherAccount other(program_.path());
    for (const QString& name : users) {
        const QString path = QFileInfo(Path(QStringLiteral("patch/") + name)).canonicalFilePath();
        const struct stat info = StatOf(path);
        const QByteArray line = QByteArray::number(quint64{info.st_dev}) + ' ' + QByteArray::number(quint64{info.st_ino}) +
                                ' ' + QByteArray::number(qint64{info.st_size}) + ' ' + QFile::encodeName(path) + '\n';
        ASSERT_EQ(other.Write(StoredPackagesPath(), line, -1), 0);
    }
    const QStringList before = QDir(Path(QStringLiteral("patch"))).entryList(QDir::Files);
    log_.clear();
    const FakeShell shell = Run();
    EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
    EXPECT_EQ(QDir(Path(QStringLiteral("patch"))).entryList(QDir::Files), before);
    EXPECT_TRUE(Logged(QStringLiteral("passed over %1: every account may write it").arg(StoredPackagesPath())))
        << log_.join('\n').toStdString();
    ASSERT_EQ(started_.size(), 1);
}

}  // namespace
}  // namespace launcher::test
