// The staged `launch` program itself, run as the user would start it: from
// its own folder, against the update service on loopback.
#include "launch/core/Updater.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/UpdaterHarness.h"
#include "tests/platform/paths/AccountReach.h"

#include "platform/paths/SystemWords.h"
#include "platform/single/LockProbe.h"

#include <QDirIterator>
#include <QProcess>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

class LaunchProgram : public UpdaterHarness {
protected:
    // Copies the staged updater into the test's program folder.
    void StageUpdater() {
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/launch"),
                                Path(QStringLiteral("launch"))));
    }
    // Writes a shell script that notes its arguments, one a line, in `notes`.
    void Script(const QString& name, const QString& notes) {
        Write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + notes.toLatin1() + "\n");
        QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Starts the updater copied to `folder`.
    void StartUpdater(QProcess& launch, const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVATH_WEB_HOST"), service_.WebHostName());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user_.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launch.setProcessEnvironment(environment);
        launch.start(folder + QStringLiteral("/launch"), {});
        ASSERT_TRUE(launch.waitForStarted());
    }
    // The service offers `package` from `patches` to the installed version,
    // whose catalogue is current.
    void OfferPackage(testkit::PatchHost& patches, const testkit::PatchPackage& package) {
        const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
        ASSERT_TRUE(patches.Listen());
        patches.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
        Write(QStringLiteral("gamelist.xml"), {});
        service_.SetVersionReply(testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(),
                                                                      {patches.Url(QStringLiteral("p_1_0_2_7.exe"))}));
    }
    // Runs the updater copied to `folder` (the program folder) until it ends.
    void RunUpdater(const QString& folder = {}) {
        QProcess launch;
        StartUpdater(launch, folder.isEmpty() ? program_.path() : folder);
        RunUntil([&] { return launch.state() == QProcess::NotRunning; });
        ASSERT_EQ(launch.state(), QProcess::NotRunning) << launch.readAllStandardError().toStdString();
        EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launch.exitCode(), 0);
    }
};

TEST_F(LaunchProgram, UpdatesTheCatalogueAndStartsTheClientWithItsArgument) {
    const QByteArray g1 = "<game id=\"1\"/>";
    const QByteArray list = GameListXml(1, {{1, g1, {Base()}}});
    service_.PutFile(QStringLiteral("gamelist.xml"), list);
    service_.PutFile(QStringLiteral("g1/1.xml"), g1);

    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    Script(QStringLiteral("Korvath"), QStringLiteral("started.txt"));
    RunUpdater();
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("started.txt"))); });

    EXPECT_EQ(service_.Requests(), (QStringList{Query(), Get(QStringLiteral("gamelist.xml")), Get(QStringLiteral("g1/1.xml"))}));
    EXPECT_EQ(Read(QStringLiteral("gamelist.xml")), list);
    EXPECT_EQ(Read(QStringLiteral("g1/1.xml")), g1);
    EXPECT_EQ(Read(QStringLiteral("started.txt")), QByteArray("launch\n"));
}

TEST_F(LaunchProgram, APackageWithANewUpdaterIsReleasedWholeAndTheNewUpdaterStarts) {
    // The new updater only notes that it ran.
    const QByteArray newUpdater = "#!/bin/sh\necho \"restarted $#\" > restarted.txt\n";
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("launch"), newUpdater}
                  << testkit::PackageFile{QStringLiteral("skin\\new.txt"), "new"};
    package.folders << QStringLiteral("skin");
    testkit::PatchHost patches;
    OfferPackage(patches, package);
    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    Script(QStringLiteral("Korvath"), QStringLiteral("started.txt"));
    RunUpdater();
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("restarted.txt"))); });

    EXPECT_EQ(Read(QStringLiteral("restarted.txt")), QByteArray("restarted 0\n"));
    EXPECT_EQ(Read(QStringLiteral("launch")), newUpdater);
    EXPECT_EQ(Read(QStringLiteral("skin/new.txt")), QByteArray("new"));
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("started.txt"))));
    EXPECT_EQ(service_.Requests().filter(QStringLiteral("version.php")).size(), 1);
}

// "patch" is the user's own link to his downloads, where other programs'
// installers have the shape of a package: over two updates the updater
// stores its packages there and, at the second finish, removes only its
// first package; every installer keeps its bytes.
TEST_F(LaunchProgram, APatchFolderLinkedToTheDownloadsLosesOnlyTheUpdatersOldPackage) {
    const TempFolder downloads;
    const QStringList installers{QStringLiteral("Setup_1_0_0_1.exe"), QStringLiteral("setup_2_0_1_3.exe"),
                                 QStringLiteral("tool_0_9_9_9.exe"), QStringLiteral("MyGame_1_0_1_0.exe"),
                                 QStringLiteral("backup_3000_1_1_1.exe")};
    for (const QString& name : installers) downloads.Write(name, "an installer: " + name.toUtf8());
    ASSERT_TRUE(QFile::link(downloads.path(), Path(QStringLiteral("patch"))));
    testkit::PatchHost patches;
    ASSERT_TRUE(patches.Listen());
    const auto offer = [&](const QString& from, const QString& version) {
        testkit::PatchPackage package;
        package.version = version;
        package.files << testkit::PackageFile{QStringLiteral("a.bin"), version.toUtf8()};
        const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
        const QString name = QStringLiteral("p_%1.exe").arg(QString(version).replace(QLatin1Char('.'), QLatin1Char('_')));
        patches.PutPackage(name, bytes);
        service_.SetVersionReplyFor(from, testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(), {patches.Url(name)}));
        service_.SetVersionReplyFor(version, testkit::UpdateService::VersionReply(0, Md5({})));
    };
    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    Write(QStringLiteral("gamelist.xml"), {});
    Script(QStringLiteral("Korvath"), QStringLiteral("started.txt"));
    const QStringList before = downloads.Contents();

    offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"));
    RunUpdater();
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_TRUE(QFile::exists(downloads.Path(QStringLiteral("p_1_0_2_7.exe"))));

    offer(QStringLiteral("1.0.2.7"), QStringLiteral("1.0.2.8"));
    RunUpdater();
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("started.txt"))); });
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.8\r\n"));
    EXPECT_EQ(Read(QStringLiteral("a.bin")), QByteArray("1.0.2.8"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("patch"))).isSymLink());
    QStringList after = downloads.Contents();
    const QStringList kept = after.filter(QStringLiteral("p_1_0_2_8.exe="));
    ASSERT_EQ(kept.size(), 1);
    after.removeAll(kept.first());
    // Compared whole, not printed: a package's bytes are long.
    EXPECT_TRUE(after == before) << after.size() << " entries, " << before.size() << " before";
    EXPECT_FALSE(QFile::exists(downloads.Path(QStringLiteral("p_1_0_2_7.exe"))));
}

// Another user's updater (a process of its own, with a user data folder of
// its own) works on the program folder: until it ends, the folder's
// temporaries and its release are its own. This user's updater says so, or
// hands the user to this user's running client, and ends.
TEST_F(LaunchProgram, AnUpdaterOfAnotherUserOnTheSameFolderLeavesTheFolderToIt) {
    StageUpdater();
    Install();
    service_.SetFault(QStringLiteral("version.php"), testkit::UpdateService::Fault::Slow);
    service_.SetSlowDelay(600000);
    QProcess other;
    StartUpdater(other, program_.path());
    RunUntil([&] { return service_.WaitingClients() == 1; });
    ASSERT_EQ(service_.WaitingClients(), 1) << "the other updater asks the service";

    // What the other updater's release has under way.
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("data\\x.bin"), "x"};
    Write(QStringLiteral("tmpb.ini"), testkit::BuildPatchPackage(package).bytes.mid(300 * 1024, 100 * 1024));
    Write(QStringLiteral("data/x.bin.launch-tmp"), "x");

    const struct {
        const char* name;
        bool clientRuns;
    } cases[] = {{"no client of this user runs", false}, {"this user's client runs", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        platform::WindowChannel client(QStringLiteral(" Korvath对战平台 "));
        int asked = 0;
        QObject::connect(&client, &platform::WindowChannel::BringToFrontRequested, [&] { ++asked; });
        if (c.clientRuns) {
            ASSERT_TRUE(client.Listen());
        }
        FakeShell shell;
        Updater mine(shell, Config(), Services());
        EXPECT_FALSE(mine.Load());
        RunUntil([&] { return !c.clientRuns || asked > 0; });
        EXPECT_EQ(asked, c.clientRuns ? 1 : 0);
        if (c.clientRuns) {
            EXPECT_TRUE(shell.messages.isEmpty());
        } else {
            ASSERT_EQ(shell.messages.size(), 1);
            EXPECT_EQ(shell.messages[0].text, QStringLiteral("更新程序已经运行！"));
            EXPECT_EQ(shell.messages[0].icon, UpdaterShell::Icon::Information);
            EXPECT_EQ(shell.messages[0].title, QStringLiteral("Korvath对战平台"));
        }
        EXPECT_EQ(shell.ended, 1);
        EXPECT_FALSE(log_.filter(QStringLiteral("another updater works on the program folder")).isEmpty());
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("tmpb.ini"))));
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("data/x.bin.launch-tmp"))));
        EXPECT_EQ(service_.Requests().size(), 1);
        EXPECT_TRUE(started_.isEmpty());
    }
    other.kill();
    other.waitForFinished();
}

// Pipes in the places of the updater's two locks and of the new updater's
// record are not the updater's: it neither waits on them nor removes them,
// says so in the log and updates as it does where no lock can be made.
TEST_F(LaunchProgram, PipesInTheLocksPlacesNeitherHoldTheUpdaterUpNorGo) {
    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    Script(QStringLiteral("Korvath"), QStringLiteral("started.txt"));
    Write(QStringLiteral("launch.new"), "user's file");
    // The user data folder of a run with XDG_CONFIG_HOME set.
    const QString userData = user_.path() + QStringLiteral("/korvath");
    ASSERT_TRUE(QDir().mkpath(userData));
    const QStringList pipes{userData + QStringLiteral("/launch.lock"), Path(QStringLiteral("launch.lock")),
                            Path(QStringLiteral("launch.new.md5"))};
    for (const QString& pipe : pipes) ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

    QProcess launch;
    StartUpdater(launch, program_.path());
    RunUntil([&] { return launch.state() == QProcess::NotRunning; });
    ASSERT_EQ(launch.state(), QProcess::NotRunning) << "the updater waits";
    EXPECT_EQ(launch.exitCode(), 0);
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("started.txt"))); });
    EXPECT_EQ(Read(QStringLiteral("started.txt")), QByteArray("launch\n"));

    for (const QString& pipe : pipes) {
        struct stat info {};
        ASSERT_EQ(lstat(QFile::encodeName(pipe).constData(), &info), 0) << pipe.toStdString();
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << pipe.toStdString();
    }
    EXPECT_EQ(Read(QStringLiteral("launch.new")), QByteArray("user's file"));
    const QString log = QString::fromLocal8Bit(launch.readAllStandardError());
    for (const QString& said : {QStringLiteral("cannot lock %1: not a regular file").arg(pipes[0]),
                                QStringLiteral("cannot lock %1: not a regular file").arg(pipes[1]),
                                QStringLiteral("leaves %1 alone").arg(Path(QStringLiteral("launch.new")))}) {
        EXPECT_TRUE(log.contains(said)) << said.toStdString() << "\n" << log.toStdString();
    }
}

// A sub-folder of the program folder that the account running the updater
// may enter and write but not list (mode 0333), as the account itself
// finds it: an account without root, which is nobody's (uid 65534) where
// the tests run as root. The deletion the package lists there cannot be
// looked for: the version stays, and so does what the folder holds; the
// client starts and the log says why.
TEST_F(LaunchProgram, ADeletionInAFolderThatCannotBeListedKeepsTheOldVersion) {
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("a.bin"), "new a"};
    package.kill << QStringLiteral("sub\\old*.dat");
    testkit::PatchHost patches;
    OfferPackage(patches, package);
    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    Write(QStringLiteral("Korvath"), "#!/bin/sh\ntouch started.txt\n");
    QFile::setPermissions(Path(QStringLiteral("Korvath")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(QStringLiteral("sub/old1.dat"), "old");
    if (root) {
        // Root lists any folder: the updater runs as another account, which
        // must reach the test's folders.
        for (const QString& folder : {program_.path(), user_.path()}) {
            const QString above = QFileInfo(folder).path();
            if (!platform::test::AccountReaches(kNobody, kNobody, above)) {
                GTEST_SKIP() << "the account " << kNobody << " may not pass through " << above.toStdString()
                             << ", where the test's folders are (a TMPDIR of this account's own)";
            }
        }
        for (const QString& folder : {program_.path(), user_.path()}) {
            QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
            while (entries.hasNext()) ASSERT_EQ(::chown(QFile::encodeName(entries.next()).constData(), kNobody, kNobody), 0);
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("sub"))).constData(), 0333), 0);

    QProcess launch;
    if (root) {
        launch.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0) {
                _exit(126);
            }
        });
    }
    StartUpdater(launch, program_.path());
    RunUntil([&] { return launch.state() == QProcess::NotRunning; });
    const QString log = QString::fromLocal8Bit(launch.readAllStandardError());
    ASSERT_EQ(launch.state(), QProcess::NotRunning) << log.toStdString();
    EXPECT_EQ(launch.exitCode(), 0) << log.toStdString();
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("started.txt"))); });
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("started.txt"))));
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.6\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("sub"))).constData(), 0755), 0);
    EXPECT_EQ(Read(QStringLiteral("sub/old1.dat")), QByteArray("old"));
    const QString said = QStringLiteral("cannot look for old*.dat in %1: %2").arg(Path(QStringLiteral("sub")), platform::SystemWords(EACCES));
    EXPECT_TRUE(log.contains(said)) << log.toStdString();
}

// A version file that claims 2 GiB (sparse: it holds nothing) is not read at
// all: the updater says at once that it cannot read it, asks nothing, shows
// its box, and the system's request to end ends it meanwhile.
TEST_F(LaunchProgram, AVersionFileThatClaimsGigabytesIsSaidAtOnceAndTheEndRequestEndsTheUpdater) {
    constexpr qint64 kClaimed = qint64{2} << 30;
    StageUpdater();
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    ASSERT_TRUE(QFile::resize(Path(QStringLiteral("ver.ini")), kClaimed));
    Write(QStringLiteral("gamelist.xml"), {});
    QProcess launch;
    StartUpdater(launch, program_.path());
    const QString said = QStringLiteral("cannot read %1: it holds more than 16777216 bytes; nothing is asked")
                             .arg(Path(QStringLiteral("ver.ini")));
    QString log;
    RunUntil([&] {
        log += QString::fromLocal8Bit(launch.readAllStandardError());
        return log.contains(said) || launch.state() == QProcess::NotRunning;
    });
    EXPECT_TRUE(log.contains(said)) << log.toStdString();
    EXPECT_EQ(launch.state(), QProcess::Running) << "it shows its box";
    launch.terminate();  // SIGTERM
    RunUntil([&] { return launch.state() == QProcess::NotRunning; });
    EXPECT_EQ(launch.state(), QProcess::NotRunning);
    EXPECT_TRUE(service_.Requests().isEmpty());
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("ver.ini"))).size(), kClaimed);
}

// Two Linux accounts of one group take turns on one install whose program
// folder an administrator opened to that group (group-writable, setgid),
// each with the umask 022 of a Debian session and a user data folder of its
// own. Each turn is the staged updater run as that account.
class TwoAccounts : public LaunchProgram {
protected:
    static constexpr gid_t kGroup = 64040;
    static constexpr uid_t kAlice = 64041;
    static constexpr uid_t kBob = 64042;

    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "running as other accounts needs root (setresuid); running as uid " << geteuid();
        }
        for (const QString& folder : {program_.path(), homes_.path()}) {
            const QString above = QFileInfo(folder).path();
            if (!platform::test::AccountReaches(kAlice, kGroup, above)) {
                GTEST_SKIP() << "the other accounts may not pass through " << above.toStdString()
                             << ", where the test's folders are (a TMPDIR of this account's own)";
            }
        }
        LaunchProgram::SetUp();
        ASSERT_TRUE(homes_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(homes_.path()).constData(), 0755), 0);
        for (const uid_t uid : {kAlice, kBob}) {
            const QByteArray home = QFile::encodeName(Home(uid));
            ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
            ASSERT_EQ(::chown(home.constData(), uid, kGroup), 0);
        }
        StageUpdater();
        Install();
        Write(QStringLiteral("gamelist.xml"), {});
        // The client notes who started it.
        Write(QStringLiteral("Korvath"), "#!/bin/sh\nid -u > started.txt\n");
        QFile::setPermissions(Path(QStringLiteral("Korvath")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                                   QFile::ExeOther);
        ASSERT_EQ(::chown(QFile::encodeName(program_.path()).constData(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 02775), 0);
        ASSERT_TRUE(patches_.Listen());
    }
    QString Home(uid_t uid) const { return homes_.filePath(QString::number(uid)); }

    // Starts `program` with `arguments` as the account `uid`.
    void StartAs(QProcess& process, uid_t uid, const QString& program, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVATH_WEB_HOST"), service_.WebHostName());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            environment.insert(QLatin1String(name), Home(uid));
        }
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(program_.path());
        // Every account's group is kGroup, or one of its own with kGroup beside it.
        const gid_t primary = groups_ == Groups::kShared ? kGroup : uid;
        const std::vector<gid_t> groups{primary, kGroup};
        process.setChildProcessModifier([uid, primary, groups] {
            if (setgroups(groups.size(), groups.data()) != 0 || setresgid(primary, primary, primary) != 0 ||
                setresuid(uid, uid, uid) != 0) {
                _exit(126);
            }
            ::umask(022);
        });
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
    }
    // The service offers `name`, the package of `version` with `file` in
    // the folder `folder`, to an installation of `from`, and nothing to one
    // of `version`.
    void Offer(const QString& from, const QString& version, const QString& folder, const QString& file) {
        testkit::PatchPackage package;
        package.version = version;
        package.folders << folder;
        package.files << testkit::PackageFile{folder + QLatin1Char('\\') + file, version.toUtf8()};
        const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
        const QString name = QStringLiteral("p_%1.exe").arg(QString(version).replace(QLatin1Char('.'), QLatin1Char('_')));
        patches_.PutPackage(name, bytes);
        service_.SetVersionReplyFor(from, testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(), {patches_.Url(name)}));
        service_.SetVersionReplyFor(version, testkit::UpdateService::VersionReply(0, Md5({})));
    }
    // Runs the updater as `uid` until it ends; what it logged.
    QString Turn(uid_t uid) {
        QFile::remove(Path(QStringLiteral("started.txt")));
        QProcess launch;
        StartAs(launch, uid, Path(QStringLiteral("launch")));
        RunUntil([&] { return launch.state() == QProcess::NotRunning; });
        const QString log = QString::fromLocal8Bit(launch.readAllStandardError());
        EXPECT_EQ(launch.state(), QProcess::NotRunning) << "the updater of uid " << uid << " waits:\n" << log.toStdString();
        if (launch.state() != QProcess::NotRunning) {
            launch.kill();
            launch.waitForFinished();
        }
        EXPECT_EQ(launch.exitCode(), 0) << log.toStdString();
        return log;
    }
    mode_t Mode(const QString& relative) const {
        struct stat info {};
        return ::lstat(QFile::encodeName(Path(relative)).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // The program folder becomes `owner`'s with `mode`, and the client notes
    // who started it in that account's home, as the folder may not take it.
    void HandOver(uid_t owner, mode_t mode) {
        Write(QStringLiteral("Korvath"), "#!/bin/sh\nid -u > \"$HOME/started.txt\"\n");
        for (const QString& name : QDir(program_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            ASSERT_EQ(::chown(QFile::encodeName(Path(name)).constData(), owner, kGroup), 0) << name.toStdString();
        }
        ASSERT_EQ(::chown(QFile::encodeName(program_.path()).constData(), owner, kGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), mode), 0);
    }
    // Who the client the last turn started says it runs as: in the program
    // folder (Started) or, once the folder is handed over, in the account's
    // home (StartedBy). The client runs on after the updater ends, so its
    // whole line is waited for.
    static QByteArray Noted(const QString& path) {
        QByteArray noted;
        RunUntil([&] {
            QFile file(path);
            noted = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return noted.endsWith('\n');
        });
        return noted.trimmed();
    }
    QByteArray Started() const { return Noted(Path(QStringLiteral("started.txt"))); }
    QByteArray StartedBy(uid_t uid) const { return Noted(Home(uid) + QStringLiteral("/started.txt")); }

    // Which groups the accounts are of.
    enum class Groups {
        kShared,  // kGroup, as their primary group
        kOwn,     // each one of its own, with kGroup beside it
    };

    QTemporaryDir homes_;
    testkit::PatchHost patches_;
    Groups groups_ = Groups::kShared;
};

// Bob's updater releases a package that makes "patch" and a folder of its
// own; Alice's, offered the next package, stores it in that "patch",
// releases it into that folder and starts her client. Bob's package, older
// than the version now, is his: it stays at Alice's finish, and goes at his
// next, which keeps her package.
TEST_F(TwoAccounts, TheSecondAccountUpdatesWhatTheFirstReleased) {
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"), QStringLiteral("data8"), QStringLiteral("a.bin"));
    Turn(kBob);
    ASSERT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_EQ(Started(), QByteArray::number(kBob));
    for (const char* folder : {"patch", "data8"}) EXPECT_EQ(Mode(QLatin1String(folder)), mode_t{02775}) << folder;
    EXPECT_EQ(Mode(QStringLiteral("data8/a.bin")), mode_t{0664});

    Offer(QStringLiteral("1.0.2.7"), QStringLiteral("1.0.2.8"), QStringLiteral("data8"), QStringLiteral("b.bin"));
    Turn(kAlice);
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.8\r\n"));
    EXPECT_EQ(Read(QStringLiteral("data8/b.bin")), QByteArray("1.0.2.8"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_8.exe"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
    EXPECT_EQ(Started(), QByteArray::number(kAlice));

    Turn(kBob);
    EXPECT_EQ(Started(), QByteArray::number(kBob));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_8.exe"))));
}

// The folder is opened without setgid, to the group (chgrp -R; chmod -R g+w)
// or to everyone as well (chmod -R a+w), and each account makes files of a
// group of its own: what Bob's release makes takes the folder's group and
// the access the folder gives that group, never everyone's write, and what
// it rewrites keeps its group, so that Alice's updater, offered the next
// package, stores it in Bob's "patch" and releases it into Bob's folder.
// The package Bob stored is his alone to write.
TEST_F(TwoAccounts, WhatOneAccountReleasesInAFolderOpenedWithoutSetgidTheOtherUpdates) {
    groups_ = Groups::kOwn;
    const struct {
        const char* name;
        mode_t folder;
        mode_t made;  // what a folder made there gets
        mode_t file;  // what a file gets
    } cases[] = {{"opened to the group", 0775, 0775, 0664}, {"opened to everyone", 0777, 0775, 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* made : {"patch", "data8"}) QDir(Path(QLatin1String(made))).removeRecursively();
        QFile::remove(Path(QStringLiteral("launch.lock")));
        Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
        // The folder and its files as the administrator's chgrp and chmod
        // leave them.
        for (const char* file : {"", "ver.ini", "gamelist.xml", "launch", "Korvath"}) {
            const QByteArray path = QFile::encodeName(Path(QLatin1String(file)));
            const mode_t mode = (Mode(QLatin1String(file)) & ~S_ISGID) | (c.folder & 0022);
            ASSERT_EQ(::chown(path.constData(), 0, kGroup), 0) << file;
            ASSERT_EQ(::chmod(path.constData(), mode), 0) << file;
        }
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"), QStringLiteral("data8"), QStringLiteral("a.bin"));
        Turn(kBob);
        ASSERT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
        // His client's note comes before Alice's turn, which takes its name.
        EXPECT_EQ(Started(), QByteArray::number(kBob));
        for (const char* folder : {"patch", "data8"}) EXPECT_EQ(Mode(QLatin1String(folder)), c.made) << folder;
        for (const char* file : {"data8/a.bin", "ver.ini"}) EXPECT_EQ(Mode(QLatin1String(file)), c.file) << file;
        EXPECT_EQ(Mode(QStringLiteral("patch/p_1_0_2_7.exe")), mode_t{0644});
        EXPECT_EQ(QFileInfo(Path(QStringLiteral("ver.ini"))).groupId(), kGroup);

        Offer(QStringLiteral("1.0.2.7"), QStringLiteral("1.0.2.8"), QStringLiteral("data8"), QStringLiteral("b.bin"));
        const QString log = Turn(kAlice);
        EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.8\r\n")) << log.toStdString();
        EXPECT_EQ(Read(QStringLiteral("data8/b.bin")), QByteArray("1.0.2.8"));
        // Bob's package is his to remove.
        EXPECT_TRUE(QFile::exists(Path(QStringLiteral("patch/p_1_0_2_7.exe"))));
        EXPECT_EQ(Started(), QByteArray::number(kAlice));
    }
}

// Alice's client runs from the folder (it holds "Korvath.lock", as the
// client does, here held by flock(1) as her): Bob's updater releases
// nothing into it, says why and waits for his word; once her client has
// ended, his updater releases.
TEST_F(TwoAccounts, AClientOfAnotherAccountKeepsTheReleaseOut) {
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"), QStringLiteral("data8"), QStringLiteral("a.bin"));
    const QString lock = Path(QStringLiteral("Korvath.lock"));
    QProcess client;
    // One process that holds the lock for as long as it runs.
    StartAs(client, kAlice, QStringLiteral("flock"), {QStringLiteral("--no-fork"), lock, QStringLiteral("sleep"), QStringLiteral("600")});
    RunUntil([&] { return platform::LockHeldByAnyone(lock); });
    ASSERT_TRUE(platform::LockHeldByAnyone(lock)) << "Alice's client holds its lock";

    QProcess launch;
    StartAs(launch, kBob, Path(QStringLiteral("launch")));
    QString log;
    RunUntil([&] {
        log += QString::fromLocal8Bit(launch.readAllStandardError());
        return log.contains(QStringLiteral("a client runs from the program folder")) ||
               launch.state() == QProcess::NotRunning;
    });
    EXPECT_TRUE(log.contains(QStringLiteral("a client runs from the program folder"))) << log.toStdString();
    // It waits for Bob to read its box.
    EXPECT_EQ(launch.state(), QProcess::Running);
    launch.kill();
    launch.waitForFinished();
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.6\r\n"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("data8"))));
    EXPECT_TRUE(service_.Requests().filter(QStringLiteral("version.php")).isEmpty());
    EXPECT_TRUE(platform::LockHeldByAnyone(lock)) << "the lock stays Alice's";

    client.kill();
    client.waitForFinished();
    Turn(kBob);
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_EQ(Started(), QByteArray::number(kBob));
}

// Alice's install, which Bob may only read (755, as any install owned by
// another account or by root), against a service whose list has a game more:
// Bob's updater asks for no list it could not keep, and says why in its box
// before it starts his client, whose windows would hide the box; it waits on
// the box, which the user sees.
TEST_F(TwoAccounts, AnAccountThatMayNotWriteTheFolderSaysWhyBeforeItStartsItsClient) {
    HandOver(kAlice, 0755);
    const QByteArray list = GameListXml(1, {{1, "<game id=\"1\"/>", {Base()}}});
    service_.PutFile(QStringLiteral("gamelist.xml"), list);
    service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5(list)));
    QProcess launch;
    StartAs(launch, kBob, Path(QStringLiteral("launch")));
    const QString box = QStringLiteral("tells the user: 无法保存游戏配置：gamelist.xml（当前用户无权写入此文件夹），"
                                       "Korvath对战平台将使用现有的游戏配置。");
    // Lines come through a pipe: read until the box's has come, however
    // many reads that takes.
    QString log;
    RunUntil([&] {
        log += QString::fromLocal8Bit(launch.readAllStandardError());
        return log.contains(box) || launch.state() == QProcess::NotRunning;
    });
    log += QString::fromLocal8Bit(launch.readAllStandardError());
    EXPECT_TRUE(log.contains(box)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("cannot store %1: this account may not write in %2")
                                 .arg(Path(QStringLiteral("gamelist.xml")), program_.path())))
        << log.toStdString();
    // The client is started once the box is answered, so its start is not
    // in the log before the box's line.
    EXPECT_FALSE(log.contains(QStringLiteral("started %1").arg(Path(QStringLiteral("Korvath"))))) << log.toStdString();
    EXPECT_EQ(launch.state(), QProcess::Running) << "it shows its box";
    launch.kill();
    launch.waitForFinished();
    EXPECT_EQ(service_.Requests(), QStringList{Query()});
    EXPECT_EQ(Read(QStringLiteral("gamelist.xml")), QByteArray());
}

// The same install, with no "patch" folder yet, offered a package: Bob's
// updater asks no source for a package it could not keep, and says why in
// its box, which it waits on.
TEST_F(TwoAccounts, AnAccountThatMayNotWriteTheFolderAsksNoSourceForAPackage) {
    HandOver(kAlice, 0755);
    Offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"), QStringLiteral("data8"), QStringLiteral("a.bin"));
    QProcess launch;
    StartAs(launch, kBob, Path(QStringLiteral("launch")));
    const QString said = QStringLiteral("cannot store the package %1: this account may not write in %2")
                             .arg(Path(QStringLiteral("patch/p_1_0_2_7.exe")), program_.path());
    QString log;
    RunUntil([&] {
        log += QString::fromLocal8Bit(launch.readAllStandardError());
        return log.contains(said) || launch.state() == QProcess::NotRunning;
    });
    log += QString::fromLocal8Bit(launch.readAllStandardError());
    EXPECT_TRUE(log.contains(said)) << log.toStdString();
    EXPECT_EQ(launch.state(), QProcess::Running) << "it shows its box";
    launch.kill();
    launch.waitForFinished();
    EXPECT_TRUE(patches_.Requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("patch"))));
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.6\r\n"));
}

// A program folder Bob may enter but not list: his own at 333, or root's at
// 711. His updater reads the version, finds and releases the package where
// it may, and starts his client.
TEST_F(TwoAccounts, AFolderTheAccountCannotListStartsItsClient) {
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        const char* version;  // after the update
    } cases[] = {{"his own, 333", kBob, 0333, "1.0.2.7"}, {"root's, 711", 0, 0711, "1.0.2.6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 0755), 0);
        Install();
        Offer(QStringLiteral("1.0.2.6"), QStringLiteral("1.0.2.7"), QStringLiteral("data8"), QStringLiteral("a.bin"));
        if (c.owner != kBob) {
            service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"), testkit::UpdateService::VersionReply(0, Md5({})));
        }
        QFile::remove(Home(kBob) + QStringLiteral("/started.txt"));
        HandOver(c.owner, c.mode);
        const QString log = Turn(kBob);
        ASSERT_EQ(::chmod(QFile::encodeName(program_.path()).constData(), 0755), 0);
        EXPECT_EQ(Read(QStringLiteral("ver.ini")), "[ver]\r\nver=" + QByteArray(c.version) + "\r\n") << log.toStdString();
        EXPECT_EQ(StartedBy(kBob), QByteArray::number(kBob)) << log.toStdString();
    }
}

}  // namespace
}  // namespace launcher::test
