// Every test runs without the displays of whoever started the run, and in the
// run's own home, so that a test run leaves the desktop it is started from
// alone; a test that needs a display starts its own. The run's own checks
// start these tests with the caller's displays and home named.
#include <QByteArray>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

TEST(TestRunDisplays, CarriesNoDisplayOfTheCaller) {
    EXPECT_FALSE(qEnvironmentVariableIsSet("DISPLAY")) << qgetenv("DISPLAY").constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) << qgetenv("WAYLAND_DISPLAY").constData();
}

// What Qt keeps for a user lands in the run's home: the file dialog's history
// in "QtProject.conf", data, caches, the runtime folder.
TEST(TestRunHome, KeepsUserFilesInTheRunsOwnHome) {
    const QString home = qEnvironmentVariable("KORVATH_TEST_HOME");
    if (home.isEmpty()) GTEST_SKIP() << "run through ctest, which names the run's own home";
    const auto inHome = [&home](const QString& path) { return path == home || path.startsWith(home + QLatin1Char('/')); };
    for (const auto location : {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation,
                                QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::RuntimeLocation})
        EXPECT_TRUE(inHome(QStandardPaths::writableLocation(location)))
            << location << " " << QStandardPaths::writableLocation(location).toStdString();

    QSettings history(QSettings::UserScope, QStringLiteral("QtProject"));
    history.setValue(QStringLiteral("TestEnvironment/written"), true);
    history.sync();
    EXPECT_EQ(history.status(), QSettings::NoError);
    EXPECT_TRUE(inHome(QFileInfo(history.fileName()).absoluteFilePath())) << history.fileName().toStdString();
}

}  // namespace
