// The staged `launch` program itself, run as the user would start it: from
// its own folder, against the update service on loopback.
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QProcess>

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
    // Runs the copied updater until it ends.
    void RunUpdater() {
        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVATH_WEB_HOST"), service_.WebHostName());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), user_.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        launch.setProcessEnvironment(environment);
        launch.start(Path(QStringLiteral("launch")), {});
        ASSERT_TRUE(launch.waitForStarted());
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

}  // namespace
}  // namespace launcher::test
