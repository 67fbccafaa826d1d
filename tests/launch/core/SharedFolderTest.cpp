// A program folder that more than the updater's own user works in: one shared
// with a group, one whose client runs, one that cannot take the package.
#include "launch/core/FailedRelease.h"
#include "launch/core/Updater.h"
#include "launch/core/UpdaterSwap.h"
#include "platform/single/FolderLock.h"
#include "platform/userdata/LinkRule.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/AccountView.h"
#include "tests/launch/core/DiskFault.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QHash>
#include <QTimer>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

const QString kClientRuns = QStringLiteral("另一个用户正在运行此文件夹中的Korvath对战平台，请等它退出后再启动。");

class SharedFolder : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        ASSERT_TRUE(patches_.Listen());
        Install();
        Write(QStringLiteral("gamelist.xml"), {});
        service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    }
    void TearDown() override {
        ::umask(umask_);
        UpdaterHarness::TearDown();
    }
    // The service offers `package` as version 1.0.2.7.
    QByteArray Offer(testkit::PatchPackage package) {
        package.version = QStringLiteral("1.0.2.7");
        const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
        patches_.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"),
                                    testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(),
                                                                         {patches_.Url(QStringLiteral("p_1_0_2_7.exe"))}));
        return bytes;
    }
    // A package with a folder of its own, a file in it and the updater.
    QByteArray Offer() {
        testkit::PatchPackage package;
        package.folders << QStringLiteral("data8");
        package.files << testkit::PackageFile{QStringLiteral("data8\\a.bin"), "a"}
                      << testkit::PackageFile{QStringLiteral("launch"), "new updater"};
        return Offer(package);
    }
    // A package of one file, a.bin.
    QByteArray OfferOneFile() {
        testkit::PatchPackage package;
        package.files << testkit::PackageFile{QStringLiteral("a.bin"), "a"};
        return Offer(package);
    }
    // Runs `updater` from its start until it ends or says something.
    static void Run(Updater& updater, const FakeShell& shell) {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { updater.PatchTimer(); });
        ticker.start(20);
        if (!updater.Load()) return;
        updater.Init();
        RunUntil([&] { return updater.Ended() || !shell.messages.isEmpty(); });
    }
    QString Version() const { return QString::fromLatin1(Read(QStringLiteral("ver.ini"))); }
    mode_t Mode(const QString& relative) const {
        struct stat info {};
        return ::lstat(QFile::encodeName(Path(relative)).constData(), &info) == 0 ? info.st_mode : 0;
    }

    testkit::PatchHost patches_;
    mode_t umask_ = ::umask(022);
};

// What an update makes in a folder opened to its group (group-writable and
// setgid, as a shared install is set up) is the group's to write too, under
// the umask 022 a user's session has: folders setgid like theirs. In a
// folder opened to everyone it is the folder's group's alike, and never
// everyone's to write; a folder made in a sticky one is sticky. In a folder
// its group may not write, nothing more is given. The records the updater
// reads back (the package it stores, its journal, the INI block it
// releases, the new updater while it waits, a note of a failed release) are
// written by their owner alone, wherever they are.
TEST_F(SharedFolder, WhatAnUpdateMakesTakesTheGroupAccessOfTheFolderAndNeverEveryonesWrite) {
    const struct {
        const char* name;
        mode_t folder;
        mode_t madeFolder;
        mode_t file;     // what a file it makes gets
        mode_t program;  // what the updater it puts in place gets
    } cases[] = {{"shared", 02775, 02775, 0664, 0775},
                 {"open to everyone", 0777, 0775, 0664, 0775},
                 {"open to everyone, sticky", 01777, 01775, 0664, 0775},
                 {"not shared", 0755, 0755, 0644, 0755}};
    // Of the user's own group, wherever the temporary folders are.
    ASSERT_EQ(::chown(QFile::encodeName(program_.path()).constData(), static_cast<uid_t>(-1), ::getegid()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* made : {"patch", "data8", "launch.lock", "launch"}) {
            QFileInfo(Path(QLatin1String(made))).isDir() ? QDir(Path(QLatin1String(made))).removeRecursively()
                                                         : QFile::remove(Path(QLatin1String(made)));
        }
        Install();
        Write(QStringLiteral("launch"), "old updater");
        QFile::setPermissions(Path(QStringLiteral("ver.ini")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                                   QFile::ReadOther);
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), c.folder), 0);
        Offer();
        started_.clear();
        // The mode of each file as the release writes it, the journal, the
        // INI block and the new updater among them, which go or move.
        QHash<QString, mode_t> written;
        Disk().write = [&written, system = SystemDiskCalls()](int fd, const void* data, size_t size) {
            struct stat info {};
            const QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))).fileName();
            if (::fstat(fd, &info) == 0) written[name] |= info.st_mode & 07777;
            return system.write(fd, data, size);
        };
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        Run(updater, shell);
        Disk() = SystemDiskCalls();
        EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
        ASSERT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
        for (const char* record : {"launch.journal", "tmpb.ini", "launch.new.launch-tmp"}) {
            ASSERT_TRUE(written.contains(QLatin1String(record))) << record << ": " << written.keys().join(' ').toStdString();
            EXPECT_EQ(written.value(QLatin1String(record)) & 022, 0u) << record;
        }
        for (auto file = written.cbegin(); file != written.cend(); ++file) {
            EXPECT_EQ(file.value() & S_IWOTH, 0u) << file.key().toStdString();
        }
        for (const char* made : {"patch", "data8"}) {
            EXPECT_EQ(Mode(QLatin1String(made)) & 07777, c.madeFolder) << made;
        }
        EXPECT_EQ(Mode(QStringLiteral("patch/p_1_0_2_7.exe")) & 07777, mode_t{0644});
        EXPECT_EQ(Mode(QStringLiteral("data8/a.bin")) & 07777, c.file);
        EXPECT_EQ(Mode(QStringLiteral("ver.ini")) & 07777, c.file);
        EXPECT_EQ(Mode(QStringLiteral("launch")) & 07777, c.program);
        EXPECT_EQ(Mode(QStringLiteral("launch.lock")) & 07777, c.file);
        // A note of a failed release, should one be written.
        ASSERT_TRUE(NoteFailedRelease(program_.path(), QStringLiteral("p.exe"), 1));
        EXPECT_EQ(Mode(QStringLiteral("launch.failed")) & 07777, mode_t{0644});
        QFile::remove(Path(QStringLiteral("launch.failed")));
    }
}

// A file an update rewrites keeps the group of the one it replaces, which
// may differ from the one a file this account makes gets (the folder opened
// to a group without setgid, its files the group's): the group is asked for
// whatever account runs the test, the group the file stands in being the
// disk's word, seen through its calls.
TEST_F(SharedFolder, AFileAnUpdateRewritesKeepsItsGroup) {
    const gid_t other = getegid() + 1;
    QList<gid_t> asked;
    struct Restore {
        ~Restore() { Disk() = SystemDiskCalls(); }
    } restore;
    const DiskCalls system = SystemDiskCalls();
    Disk().lstat = [system, other](const char* path, struct stat* info) {
        const int result = system.lstat(path, info);
        if (result == 0 && QFile::decodeName(path).endsWith(QStringLiteral("/ver.ini"))) info->st_gid = other;
        return result;
    };
    Disk().fchown = [&asked](int, uid_t, gid_t group) {
        asked << group;
        return 0;
    };
    Install();
    Offer();
    FakeShell shell;
    Updater updater(shell, Config(), Services());
    Run(updater, shell);
    ASSERT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    EXPECT_TRUE(asked.contains(other)) << asked.size();
}

// A client runs from the program folder, whoever started it (it holds
// "Korvath.lock" beside "userconfig.xml"): an updater changes nothing under
// it, at its start or when a package arrives after the client started, and
// says why. The lock stays the client's.
TEST_F(SharedFolder, AClientRunningFromTheFolderKeepsEveryReleaseOut) {
    const QByteArray bytes = Offer();
    for (const bool startedLater : {false, true}) {
        SCOPED_TRACE(startedLater ? "the client starts while the package comes" : "the client runs at the start");
        const qsizetype asked = service_.Requests().filter(QStringLiteral("version.php")).size();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        std::unique_ptr<platform::FolderLock> client;
        const auto startClient = [&] {
            client = std::make_unique<platform::FolderLock>(Path(QStringLiteral("Korvath.lock")));
            ASSERT_EQ(client->state(), platform::FolderLock::State::Acquired);
        };
        if (!startedLater) startClient();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (startedLater && !client && UpdateRun().PatchState != UpdateState::kPatchIdle) startClient();
            updater.PatchTimer();
        });
        ticker.start(20);
        if (updater.Load()) {
            updater.Init();
            RunUntil([&] { return updater.Ended(); });
        }
        ASSERT_TRUE(updater.Ended());
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, kClientRuns);
        EXPECT_EQ(shell.messages[0].title, QStringLiteral("Korvath对战平台"));
        EXPECT_EQ(service_.Requests().filter(QStringLiteral("version.php")).size(), asked + (startedLater ? 1 : 0));
        EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), startedLater ? bytes : QByteArray("<missing>"));
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("data8"))));
        EXPECT_TRUE(started_.isEmpty());
        // The client keeps its lock: no second one gets it.
        EXPECT_EQ(platform::FolderLock(Path(QStringLiteral("Korvath.lock"))).state(), platform::FolderLock::State::Held);
    }
}

// The client's lock is the file of whichever account first ran a client
// here. One of another account, which this one may read (every lock is saved
// so), keeps the release out as this account's own does. One this account
// may not read cannot be looked at: the log says so, and the update goes on
// as where no lock can be made.
TEST_F(SharedFolder, AClientLockOfAnotherAccountKeepsTheReleaseOut) {
    Offer();
    const QString lock = Path(QStringLiteral("Korvath.lock"));
    const platform::FolderLock client(lock);
    ASSERT_EQ(client.state(), platform::FolderLock::State::Acquired);
    const struct {
        const char* name;
        bool readable;
        const char* logged;
    } cases[] = {{"another account's lock", true, "a file of another account"},
                 {"a lock this account may not read", false, "cannot tell whether a client runs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<AccountView>();
        view->others = {lock};
        if (!c.readable) view->unreadable = {lock};
        const ActingAs account(view);
        log_.clear();
        started_.clear();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        Run(updater, shell);
        EXPECT_FALSE(log_.filter(QLatin1String(c.logged)).isEmpty()) << log_.join('\n').toStdString();
        if (c.readable) {
            ASSERT_EQ(shell.messages.size(), 1);
            EXPECT_EQ(shell.messages[0].text, kClientRuns);
            EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
            EXPECT_TRUE(started_.isEmpty());
        } else {
            EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
            EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
        }
    }
}

// A program folder this account may enter but not list (0333 of its own,
// 0711 of another account): each file of it is looked up by its path, so the
// version is read, the package found and released, and the client started.
TEST_F(SharedFolder, AFolderThatCannotBeListedIsUpdatedAndStartsTheClient) {
    OfferOneFile();
    const DiskFault unlisted({{DiskFault::Call::List, program_.path(), EACCES},
                              {DiskFault::Call::List, program_.path() + QStringLiteral("/patch"), EACCES}});
    FakeShell shell;
    Updater updater(shell, Config(), Services());
    Run(updater, shell);
    EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
    EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
    EXPECT_EQ(Read(QStringLiteral("a.bin")), QByteArray("a"));
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
    EXPECT_GT(unlisted.failed(), 0) << "the folders were never listed";
}

// A package that cannot be kept in the patch folder is no fault of its
// source: the user is told which file and why, in his words, and the client
// starts. Where something else has the folder's name, this account may not
// write the folder the package goes in (or, while there is none, the program
// folder that is to hold it), or the disk takes no writes, no source is
// asked for it.
TEST_F(SharedFolder, APackageThatCannotBeStoredIsSaidAsSuchAndTheClientStarts) {
    Offer();
    const QString mayNotWrite = QStringLiteral("当前用户无权写入此文件夹");
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* readOnly;  // the folder this account may not write in, if any
        bool readOnlyDisk;
        QString words;
        int asked;  // requests for the package
    } cases[] = {
        {"a file where the patch folder goes", [this] { Write(QStringLiteral("patch"), "user's"); }, "", false,
         QStringLiteral("路径中有不是文件夹的项"), 0},
        {"a full disk", [] {}, "", false, QStringLiteral("磁盘空间不足"), 1},
        {"an install this account may not write, without a patch folder", [] {}, ".", false, mayNotWrite, 0},
        {"a patch folder this account may not write", [this] { ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("patch")))); },
         "patch", false, mayNotWrite, 0},
        {"a disk that takes no writes", [] {}, ".", true, QStringLiteral("磁盘是只读的"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path(QStringLiteral("patch")));
        QDir(Path(QStringLiteral("patch"))).removeRecursively();
        c.prepare();
        started_.clear();
        auto view = std::make_shared<AccountView>();
        if (*c.readOnly) view->readOnly << QDir::cleanPath(Path(QLatin1String(c.readOnly)));
        const ActingAs account(view);
        const qsizetype fetched = patches_.Requests().size();
        // Nothing else is written while the package comes.
        QList<DiskFault::Rule> rules{{DiskFault::Call::Write, QString(), ENOSPC}};
        if (c.readOnlyDisk) rules << DiskFault::Rule{DiskFault::Call::ReadOnlyDisk, program_.path(), 0};
        const DiskFault full(rules);
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        Run(updater, shell);
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, QStringLiteral("无法保存更新包：patch\\p_1_0_2_7.exe（%1），请到官网下载最新版本！").arg(c.words));
        EXPECT_EQ(shell.messages[0].status, QStringLiteral("更新未完成，正在启动Korvath对战平台..."));
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        EXPECT_EQ(shell.ended, 1);
        EXPECT_EQ(patches_.Requests().size(), fetched + c.asked) << "no source is asked again";
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
        // A package not asked for leaves no file.
        if (c.asked == 0) {
            EXPECT_FALSE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
        }
    }
}

// In a program folder others may write, what has the package's name or the
// patch folder's is taken by the link rule: a link this account (or root)
// made is the user's own and the package is written through it; another
// account's link, a link to nothing, a loop and what is no regular file are
// refused before any source is asked, with the box of a package that cannot
// be kept naming what holds the name; the client starts, and the files the
// links lead to (the first account's) are unchanged.
TEST_F(SharedFolder, ThePackageAndItsFolderAreTakenByTheLinkRule) {
    const QByteArray package = OfferOneFile();
    const TempFolder home;
    const QString bashrc = home.Path(QStringLiteral(".bashrc"));
    const QString aliases = home.Path(QStringLiteral(".bash_aliases"));
    const QString stored = home.Path(QStringLiteral("downloads/p_1_0_2_7.exe"));
    const QString patch = Path(QStringLiteral("patch"));
    const QString name = Path(QStringLiteral("patch/p_1_0_2_7.exe"));
    enum class Owner { This, Another, Root };
    const struct {
        const char* what;
        std::function<void()> plant;
        QString linkAt;  // the link whose owner the row sets
        Owner owner;
        QString refused;  // what the box names; empty: the package is written
        QString words;
    } cases[] = {
        {"this account's link to its own partial package",
         [&] {
             home.Write(QStringLiteral("downloads/p_1_0_2_7.exe"), package.left(1000));
             QFile::link(stored, name);
         },
         name, Owner::This, {}, {}},
        {"root's link to the account's partial package",
         [&] {
             home.Write(QStringLiteral("downloads/p_1_0_2_7.exe"), package.left(1000));
             QFile::link(stored, name);
         },
         name, Owner::Root, {}, {}},
        {"another account's link to the account's file", [&] { QFile::link(bashrc, name); }, name, Owner::Another,
         QStringLiteral("patch\\p_1_0_2_7.exe"), QStringLiteral("另一个帐户建立的符号链接")},
        {"another account's link to nothing", [&] { QFile::link(aliases, name); }, name, Owner::Another,
         QStringLiteral("patch\\p_1_0_2_7.exe"), QStringLiteral("另一个帐户建立的符号链接")},
        {"a link to nothing", [&] { QFile::link(aliases, name); }, name, Owner::This,
         QStringLiteral("patch\\p_1_0_2_7.exe"), QStringLiteral("指向不存在位置的符号链接")},
        {"a loop", [&] { QFile::link(name, name); }, name, Owner::This, QStringLiteral("patch\\p_1_0_2_7.exe"),
         QStringLiteral("符号链接无法使用")},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0); }, QString(), Owner::This,
         QStringLiteral("patch\\p_1_0_2_7.exe"), QStringLiteral("不是普通文件")},
        {"a folder", [&] { QDir().mkpath(name); }, QString(), Owner::This, QStringLiteral("patch\\p_1_0_2_7.exe"),
         QStringLiteral("不是普通文件")},
        {"a patch folder that is this account's link to its downloads",
         [&] {
             QDir(patch).removeRecursively();
             QFile::link(home.Path(QStringLiteral("downloads")), patch);
         },
         patch, Owner::This, {}, {}},
        {"a patch folder that is another account's link to the account's folder",
         [&] {
             QDir(patch).removeRecursively();
             QFile::link(home.Path(QStringLiteral("downloads")), patch);
         },
         patch, Owner::Another, QStringLiteral("patch"), QStringLiteral("另一个帐户建立的符号链接")},
        {"a patch folder that is a link to nothing",
         [&] {
             QDir(patch).removeRecursively();
             QFile::link(home.Path(QStringLiteral("away")), patch);
         },
         patch, Owner::This, QStringLiteral("patch"), QStringLiteral("指向不存在位置的符号链接")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner == Owner::Root && ::geteuid() != 0) continue;  // only root's own links are root's
        Install();
        QFile::remove(patch);
        QDir(patch).removeRecursively();
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.Path(QStringLiteral("downloads")));
        QDir().mkpath(patch);
        home.Write(QStringLiteral(".bashrc"), "the first account's shell settings");
        c.plant();
        // Another account's, by its real owner as root, else through the seam.
        std::optional<platform::userdata::LinkAccountForTests> seam;
        if (c.owner == Owner::Another && ::geteuid() == 0) {
            ASSERT_EQ(::lchown(QFile::encodeName(c.linkAt).constData(), 65534, 65534), 0);
        } else if (c.owner == Owner::Another) {
            seam.emplace(::geteuid() + 1, false);
        } else if (c.owner == Owner::Root) {
            seam.emplace(65534, true);
        }
        const QStringList before = home.Contents();
        const qsizetype fetched = patches_.Requests().size();
        started_.clear();
        UpdateRun() = {};
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        Run(updater, shell);
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
            EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.7")));
            EXPECT_TRUE(QFileInfo(c.linkAt).isSymLink());
            EXPECT_EQ(home.Read(QStringLiteral("downloads/p_1_0_2_7.exe")), package);
            EXPECT_EQ(home.Read(QStringLiteral(".bashrc")), "the first account's shell settings");
            continue;
        }
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, QStringLiteral("无法保存更新包：%1（%2），请到官网下载最新版本！").arg(c.refused, c.words));
        EXPECT_EQ(shell.messages[0].status, QStringLiteral("更新未完成，正在启动Korvath对战平台..."));
        EXPECT_EQ(patches_.Requests().size(), fetched) << "no source is asked";
        EXPECT_TRUE(Version().contains(QStringLiteral("ver=1.0.2.6")));
        EXPECT_EQ(home.Contents(), before);
    }
}

// Makes `path` another account's: as root by its real owner, else through
// the account seam `view`.
void GiveToAnotherAccount(const QString& path, AccountView& view) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    } else {
        view.others << QDir::cleanPath(path);
    }
}

// In a program folder others may write (open to everyone, sticky), another
// account's journal counts for nothing, and of what this account's (or
// root's) journal names only this account's files of the form of a temporary
// a release makes go: the rest is said in the log and kept, the user's
// settings above all; root's journal stays root's.
// Every file of the install and of the user keeps its bytes, but the
// temporaries removed.
TEST_F(SharedFolder, AJournalRemovesOnlyThisAccountsTemporaries) {
    const QByteArray mark = "korvath launch journal\n";
    const struct {
        const char* name;
        bool anotherAccountsJournal;
        bool rootsJournal;
        QByteArray journal;
        QStringList removed;
        const char* logged;
    } cases[] = {
        {"another account's journal naming this account's settings", true, false,
         "+userconfig.xml\n+gamelist.xml\n+mine.bin.launch-tmp\n", {}, "it belongs to another account"},
        {"this account's journal naming its settings", false, false, "+userconfig.xml\n+gamelist.xml\n", {},
         "it is no temporary the updater makes"},
        {"this account's journal naming another account's temporary", false, false, "+theirs.bin.launch-tmp\n", {},
         "kept %1/theirs.bin.launch-tmp, which a journal names: it belongs to another account"},
        {"root's journal naming this account's temporary", false, true, "+mine.bin.launch-tmp\n",
         {QStringLiteral("mine.bin.launch-tmp")}, "kept %1/launch.journal: it is root's journal"},
        {"this account's journal naming its own temporaries", false, false,
         "+mine.bin.launch-tmp\n+tmpb.ini-2\n+data/x.bin.tmp\n",
         {QStringLiteral("mine.bin.launch-tmp"), QStringLiteral("tmpb.ini-2"), QStringLiteral("data/x.bin.tmp")},
         "removed %1/mine.bin.launch-tmp, left by an updater that was stopped"},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 01777), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(QStringLiteral("userconfig.xml"), "<config>the user's settings</config>");
        QFile::setPermissions(Path(QStringLiteral("userconfig.xml")), QFile::ReadOwner | QFile::WriteOwner);
        Write(QStringLiteral("gamelist.xml"), "<gamelist/>");
        Write(QStringLiteral("mine.bin.launch-tmp"), "a temporary of this account's");
        Write(QStringLiteral("theirs.bin.launch-tmp"), "a temporary of another account's");
        Write(QStringLiteral("tmpb.ini-2"), "[file]");
        Write(QStringLiteral("data/x.bin.tmp"), "an expansion");
        Write(QStringLiteral("launch.journal"), mark + c.journal);
        auto view = std::make_shared<AccountView>();
        GiveToAnotherAccount(Path(QStringLiteral("theirs.bin.launch-tmp")), *view);
        if (c.anotherAccountsJournal) GiveToAnotherAccount(Path(QStringLiteral("launch.journal")), *view);
        // Root's, through the seam: no other account can make a file root's.
        if (c.rootsJournal) view->roots << QDir::cleanPath(Path(QStringLiteral("launch.journal")));
        const ActingAs account(view);
        const auto unlocked = [](QStringList entries) {
            entries.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("launch.lock")); });
            return entries;
        };
        QStringList expected = unlocked(program_.Contents());
        for (const QString& removed : c.removed) {
            expected.removeIf([&](const QString& entry) { return entry.startsWith(removed + QLatin1Char('=')); });
        }
        // A journal goes once what it names of this account's is gone.
        if (!c.anotherAccountsJournal && !c.rootsJournal) {
            expected.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("launch.journal=")); });
        }
        log_.clear();
        {
            FakeShell shell;
            Updater updater(shell, Config(), Services());
            ASSERT_TRUE(updater.Load());
        }
        EXPECT_EQ(unlocked(program_.Contents()), expected);
        QString logged = QString::fromUtf8(c.logged);
        if (logged.contains(QStringLiteral("%1"))) logged = logged.arg(program_.path());
        EXPECT_FALSE(log_.filter(logged).isEmpty()) << log_.join('\n').toStdString();
        EXPECT_TRUE(log_.filter(QStringLiteral("userconfig.xml")).filter(QStringLiteral("removed")).isEmpty());
        QFile::remove(Path(QStringLiteral("launch.journal")));
    }
}

// The temporaries a start removes by their form alone (a save's copy, a
// game file's download) go only where they are this account's: another
// account's updater or client may still be writing them.
TEST_F(SharedFolder, AStartKeepsAnotherAccountsTemporaries) {
    const QStringList names{QStringLiteral("ver.ini.korvath-save-AbC123"), QStringLiteral("g1/1.xml.part"),
                            QStringLiteral("g2/2.xml.part")};
    for (const QString& name : names) Write(name, "being written");
    auto view = std::make_shared<AccountView>();
    GiveToAnotherAccount(Path(names[0]), *view);
    GiveToAnotherAccount(Path(names[1]), *view);
    const ActingAs account(view);
    {
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        ASSERT_TRUE(updater.Load());
    }
    EXPECT_EQ(Read(names[0]), QByteArray("being written"));
    EXPECT_EQ(Read(names[1]), QByteArray("being written"));
    EXPECT_FALSE(QFileInfo::exists(Path(names[2]))) << "this account's own goes";
}

// Where no journal is there, a whole "tmpb.ini" tells what a release of an
// earlier version left: only this account's (or root's) counts, and of what
// it lists only this account's temporaries go.
TEST_F(SharedFolder, AnotherAccountsTmpbIniRemovesNothing) {
    QByteArray block = "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=1\r\n1=a.bin\r\n[filelong]\r\n1=1\r\n";
    block.append(QByteArray(100 * 1024 - block.size(), '\0'));
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another account's" : "this account's");
        Write(QStringLiteral("tmpb.ini"), block);
        Write(QStringLiteral("a.bin.launch-tmp"), "a temporary");
        auto view = std::make_shared<AccountView>();
        if (another) GiveToAnotherAccount(Path(QStringLiteral("tmpb.ini")), *view);
        const ActingAs account(view);
        {
            FakeShell shell;
            Updater updater(shell, Config(), Services());
            ASSERT_TRUE(updater.Load());
        }
        EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("a.bin.launch-tmp"))), another);
        EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("tmpb.ini"))), another);
        QFile::remove(Path(QStringLiteral("tmpb.ini")));
    }
}

// A new updater is put in place only where both it and the record that
// vouches for it are this account's: another account's record vouches for
// nothing, and another account's program is never moved over this account's
// updater nor started. What is not this account's stays, and the updater
// goes on with its own.
TEST_F(SharedFolder, OnlyThisAccountsNewUpdaterAndRecordPutItInPlace) {
    const struct {
        const char* name;
        bool recordOfAnother;
        bool updaterOfAnother;
    } cases[] = {
        {"another account's record and program", true, true},
        {"another account's record for this account's program", true, false},
        {"this account's record for another account's program", false, true},
        {"this account's record and program", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(QStringLiteral("launch"), "this account's updater");
        Write(QStringLiteral("launch.new"), "a new program");
        ASSERT_TRUE(RecordStagedUpdater(program_.path(), Path(QStringLiteral("launch.new")), nullptr));
        auto view = std::make_shared<AccountView>();
        if (c.updaterOfAnother) GiveToAnotherAccount(Path(QStringLiteral("launch.new")), *view);
        if (c.recordOfAnother) GiveToAnotherAccount(Path(QStringLiteral("launch.new.md5")), *view);
        const ActingAs account(view);
        const bool ours = !c.recordOfAnother && !c.updaterOfAnother;
        started_.clear();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        EXPECT_EQ(updater.Load(), !ours);
        if (ours) {
            EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("a new program"));
            ASSERT_EQ(started_.size(), 1);
            EXPECT_EQ(started_[0].first, Path(QStringLiteral("launch")));
        } else {
            EXPECT_EQ(Read(QStringLiteral("launch")), QByteArray("this account's updater"));
            EXPECT_EQ(Read(QStringLiteral("launch.new")), QByteArray("a new program"));
            EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("launch.new.md5"))));
            EXPECT_TRUE(started_.isEmpty());
        }
        QFile::remove(Path(QStringLiteral("launch.new")));
        QFile::remove(Path(QStringLiteral("launch.new.md5")));
    }
}

// A note of a failed release that another account wrote neither counts as
// this account's failure nor is removed by it.
TEST_F(SharedFolder, AnotherAccountsNoteOfAFailedReleaseIsItsOwn) {
    ASSERT_TRUE(NoteFailedRelease(program_.path(), QStringLiteral("p_1_0_2_7.exe"), 1000));
    const QString note = FailedReleasePath(program_.path());
    EXPECT_TRUE(FailedBefore(program_.path(), QStringLiteral("p_1_0_2_7.exe"), 1000));
    auto view = std::make_shared<AccountView>();
    GiveToAnotherAccount(note, *view);
    const ActingAs account(view);
    EXPECT_FALSE(FailedBefore(program_.path(), QStringLiteral("p_1_0_2_7.exe"), 1000));
    ForgetFailedRelease(program_.path());
    EXPECT_TRUE(QFileInfo::exists(note));
}

}  // namespace
}  // namespace launcher::test
