#include "testkit/common/TestApplication.h"
#include "testkit/net/EventWait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The client starts the stand-in War3 on the terminal it shares with the
// user: Qt's notes there, such as the one about a missing runtime folder, go
// to the client's log as the client's own do.
TEST(War3ProgramTest, QtsNotesGoToTheClientsLogNotToTheTerminal) {
    testkit::TestApplication();
    QTemporaryDir user;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KORVATH_USER_DATA"), user.path());
    environment.insert(QStringLiteral("KORVATH_LOG"), QStringLiteral("1"));
    QProcess war3;
    war3.setProcessEnvironment(environment);
    war3.start(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/war3files/War3.exe"), {});
    ASSERT_TRUE(war3.waitForStarted(30000));

    const QString log = user.filePath(QStringLiteral("korvath.log"));
    const QByteArray note = "Qt warning  default:  QStandardPaths: XDG_RUNTIME_DIR not set";
    EXPECT_TRUE(testkit::WaitUntil([&] { return FileBytes(log).contains(note); }, 30000))
        << FileBytes(log).constData();
    war3.terminate();
    ASSERT_TRUE(war3.waitForFinished(30000));
    EXPECT_FALSE(war3.readAllStandardError().contains("QStandardPaths")) << "the note reached the terminal";
}

}  // namespace
