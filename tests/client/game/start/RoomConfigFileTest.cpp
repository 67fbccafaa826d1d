#include "client/game/RoomConfigFile.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath {
namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(RoomConfigFileTest, WritesFourCrLfLinesAndReplacesTheWholeFile) {
    QTemporaryDir dir;
    platform::SetUserDataFolder(dir.path());
    EXPECT_EQ(ConfigFileName(), dir.filePath(QStringLiteral("RoomConfig.dat")));
    EXPECT_TRUE(SetConfigInfo(QStringLiteral("10.0.0.5"), 40000, QString(), 0));
    EXPECT_EQ(Read(ConfigFileName()).toHex(' '),
              QByteArray::fromHex("31302E302E302E350D0A34303030300D0A0D0A300D0A").toHex(' '));
    EXPECT_TRUE(SetConfigInfo(QStringLiteral("1.2.3.4"), 80, QStringLiteral("5.6.7.8"), -7));
    EXPECT_EQ(Read(ConfigFileName()), QByteArray("1.2.3.4\r\n80\r\n5.6.7.8\r\n-7\r\n"));
    platform::SetUserDataFolder(QString());
}

TEST(RoomConfigFileTest, AFolderThatIsAFileGivesFalseAndALogLine) {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("user"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::SetUserDataFolder(notAFolder);
    QStringList lines;
    SetLogSink([&](const QString& line) { lines << line; });
    EXPECT_FALSE(SetConfigInfo(QStringLiteral("10.0.0.5"), 40000, QString(), 0));
    SetLogSink(nullptr);
    platform::SetUserDataFolder(QString());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("RoomConfig.dat")));
}

}  // namespace
}  // namespace korvath
