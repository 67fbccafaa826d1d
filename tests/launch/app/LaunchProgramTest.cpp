// The staged `launch` program itself, run as the user would start it: from
// its own folder, against the update service on loopback.
#include "launch/core/Updater.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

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

// What an updater may leave for a moment in the folders it writes.
QStringList Temporaries(const QString& folder) {
    static const QRegularExpression temporary(
        QStringLiteral("(\\.launch-tmp|\\.xxx|\\.tmp|^tmpb\\.ini|\\.korvath-save-[A-Za-z0-9]{6}|\\.xml\\.part.*|"
                       "^launch\\.new)$"));
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (temporary.match(QFileInfo(path).fileName()).hasMatch()) found << path;
    }
    return found;
}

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
    const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
    testkit::PatchHost patches;
    ASSERT_TRUE(patches.Listen());
    patches.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
    Write(QStringLiteral("gamelist.xml"), {});
    service_.SetVersionReply(testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(),
                                                                  {patches.Url(QStringLiteral("p_1_0_2_7.exe"))}));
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

TEST_F(LaunchProgram, AKilledReleaseLeavesWholeFilesAndTheNextStartRemovesItsTemporaries) {
    // Thirty files, a third of them compressed, each installed in an old form.
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.folders << QStringLiteral("data");
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        QByteArray bytes;
        while (bytes.size() < 96 * 1024) bytes += "file " + QByteArray::number(i) + " line " + QByteArray::number(bytes.size()) + "\r\n";
        package.files << testkit::PackageFile{QStringLiteral("data\\f%1.bin").arg(i), bytes, i % 3 == 0};
        names << QStringLiteral("data/f%1.bin").arg(i);
    }
    const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
    const auto oldFile = [](int i) { return "old " + QByteArray::number(i); };
    testkit::PatchHost patches;
    ASSERT_TRUE(patches.Listen());
    patches.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
    const QByteArray offer =
        testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(), {patches.Url(QStringLiteral("p_1_0_2_7.exe"))});
    const QByteArray nothing = testkit::UpdateService::VersionReply(0, Md5({}));
    service_.SetVersionReply(nothing);
    const QByteArray oldVersion = "[ver]\r\nver=1.0.2.6\r\n";
    const QByteArray newVersion = "[ver]\r\nver=1.0.2.7\r\n";

    // A program folder of its own for every run, installed at the old version
    // with the whole package already downloaded, so the run goes straight to
    // the release.
    int runs = 0;
    const auto install = [&] {
        const QString folder = Path(QStringLiteral("run%1").arg(++runs));
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/patch")));
        EXPECT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/launch"),
                                folder + QStringLiteral("/launch")));
        program_.Write(QStringLiteral("run%1/ver.ini").arg(runs), oldVersion);
        program_.Write(QStringLiteral("run%1/gamelist.xml").arg(runs), {});
        program_.Write(QStringLiteral("run%1/patch/p_1_0_2_7.exe").arg(runs), bytes);
        for (int i = 0; i < names.size(); ++i) program_.Write(QStringLiteral("run%1/").arg(runs) + names[i], oldFile(i));
        Script(QStringLiteral("run%1/Korvath").arg(runs), folder + QStringLiteral("/started.txt"));
        return folder;
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // Every file is old or new, never a part; the version is new only once
    // every file is.
    const auto expectWhole = [&](const QString& folder) {
        const QByteArray version = read(folder + QStringLiteral("/ver.ini"));
        EXPECT_TRUE(version == oldVersion || version == newVersion) << version.toStdString();
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray file = read(folder + QLatin1Char('/') + names[i]);
            const bool isNew = file == package.files[i].bytes;
            EXPECT_TRUE(isNew || file == oldFile(i)) << names[i].toStdString() << ": " << file.size() << " bytes";
            if (version == newVersion) {
                EXPECT_TRUE(isNew) << names[i].toStdString();
            }
        }
    };

    // One whole run gives the time a run takes.
    service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"), offer);
    const QString whole = install();
    QElapsedTimer clock;
    clock.start();
    RunUpdater(whole);
    const qint64 runTime = clock.elapsed();
    RunUntil([&] { return QFile::exists(whole + QStringLiteral("/started.txt")); });
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(read(whole + QLatin1Char('/') + names[i]), package.files[i].bytes);
    EXPECT_EQ(read(whole + QStringLiteral("/ver.ini")), newVersion);
    EXPECT_EQ(Temporaries(whole), QStringList());

    // Killed at moments spread over the second half of such a run, where
    // the release is (the first half starts the program and asks).
    constexpr int kKills = 8;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE(k);
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"), offer);
        const QString folder = install();
        QProcess launch;
        StartUpdater(launch, folder);
        clock.restart();
        RunUntil([&] { return clock.elapsed() >= runTime / 2 + runTime * (2 * k + 1) / (4 * kKills); });
        launch.kill();
        launch.waitForFinished();
        expectWhole(folder);

        // The next start finds its temporaries and removes them; offered
        // nothing, it releases nothing more.
        service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"), nothing);
        RunUpdater(folder);
        RunUntil([&] { return QFile::exists(folder + QStringLiteral("/started.txt")); });
        EXPECT_EQ(Temporaries(folder), QStringList());
        expectWhole(folder);
    }
}

}  // namespace
}  // namespace launcher::test
