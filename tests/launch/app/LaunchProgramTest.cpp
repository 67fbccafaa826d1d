// The staged `launch` program itself, run as the user would start it: from
// its own folder, against the update service on loopback.
#include "tests/launch/core/UpdaterHarness.h"

#include <QProcess>

namespace launcher::test {
namespace {

class LaunchProgram : public UpdaterHarness {};

TEST_F(LaunchProgram, UpdatesTheCatalogueAndStartsTheClientWithItsArgument) {
    const QByteArray g1 = "<game id=\"1\"/>";
    const QByteArray list = GameListXml(1, {{1, g1, {Base()}}});
    service_.PutFile(QStringLiteral("gamelist.xml"), list);
    service_.PutFile(QStringLiteral("g1/1.xml"), g1);

    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/launch"),
                            Path(QStringLiteral("launch"))));
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    // A client that notes its arguments, one a line.
    Write(QStringLiteral("Korvath"), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > started.txt\n");
    QFile::setPermissions(Path(QStringLiteral("Korvath")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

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
    RunUntil([&] { return QFile::exists(Path(QStringLiteral("started.txt"))); });

    EXPECT_EQ(service_.Requests(), (QStringList{Query(), Get(QStringLiteral("gamelist.xml")), Get(QStringLiteral("g1/1.xml"))}));
    EXPECT_EQ(Read(QStringLiteral("gamelist.xml")), list);
    EXPECT_EQ(Read(QStringLiteral("g1/1.xml")), g1);
    EXPECT_EQ(Read(QStringLiteral("started.txt")), QByteArray("launch\n"));
}

}  // namespace
}  // namespace launcher::test
