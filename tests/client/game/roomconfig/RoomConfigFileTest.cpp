/*
 * Checks that SetConfigInfo writes its four values to RoomConfig.dat as lines ending in CR LF, and
 * that a failure to open the file gives false and one log line. Each test gets its own temporary
 * user data folder, and TearDown puts back the process-wide folder and log sink.
 */
#include "client/game/RoomConfigFile.h"
#include "client/shellmain/SysDir.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RoomConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The closing slash is added on purpose: the first test expects GetSysDir to drop it.
        platform::SetUserDataFolder(dir_.path() + QStringLiteral("/"));
    }
    void TearDown() override {
        korvath::SetLogSink(nullptr);
        platform::SetUserDataFolder(QString());
    }
    QByteArray File() const {
        QFile file(dir_.filePath(QStringLiteral("RoomConfig.dat")));
        // A missing file and an empty one both come back as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(RoomConfigFileTest, EachEntryReplacesTheFourLinesWhole) {
    EXPECT_EQ(korvath::GetSysDir(), dir_.path()) << "no closing slash";
    EXPECT_EQ(korvath::ConfigFileName(), dir_.filePath(QStringLiteral("RoomConfig.dat")));
    EXPECT_TRUE(korvath::SetConfigInfo(QStringLiteral("192.168.100.200"), 40000, QStringLiteral("10.0.0.1"), -5));
    EXPECT_EQ(File(), QByteArray("192.168.100.200\r\n40000\r\n10.0.0.1\r\n-5\r\n"));
    // The second entry is shorter, 20 bytes against 38, so any rest of the first would show up in
    // the comparison.
    EXPECT_TRUE(korvath::SetConfigInfo(QStringLiteral("1.2.3.4"), 8888, QString(), 0));
    EXPECT_EQ(File(), QByteArray("1.2.3.4\r\n8888\r\n\r\n0\r\n"));
}

TEST_F(RoomConfigFileTest, AnUnwritableFolderIsLoggedAndAnswersFalse) {
    // The folder's path is taken by a plain file, so nothing can be opened beneath it.
    platform::SetUserDataFolder(dir_.filePath(QStringLiteral("plain-file")));
    QFile blocker(dir_.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList log;
    korvath::SetLogSink([&log](const QString& line) { log << line; });
    EXPECT_FALSE(korvath::SetConfigInfo(QStringLiteral("1.2.3.4"), 8888, QString(), 0));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("SetConfigInfo: "))) << log[0].toStdString();
}

}  // namespace
