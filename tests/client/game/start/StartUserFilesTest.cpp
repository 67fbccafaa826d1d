#include "client/game/StartUserFiles.h"

#include "FolderFiles.h"

#include "client/game/ProcessLookup.h"
#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/registry/FileRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using test::FolderFiles;
using test::WriteFile;

// The client's start before the login window, after a run killed while
// War3's folder was swapped and while it wrote its files.
class StartUserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetUserDataFolder(user_);
        QDir().mkpath(noProcesses_);
        SetProcessFolder(noProcesses_);
        SetLogSink([this](const QString& line) { log_ << line; });
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq"}) WriteFile(war3_ + name, QByteArray("own ") + name);
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "msvcp80.dll"}) {
            WriteFile(files_ + name, QByteArray("client ") + name);
        }
        before_ = FolderFiles(war3_);
        const War3Folder folder(war3_ + QStringLiteral("War3.exe"), files_);
        folder.Swap({});
        ASSERT_TRUE(folder.KeepArchive());
        WriteFile(war3_ + QStringLiteral("War3Patch.mpq"), "patched");
    }
    void TearDown() override {
        platform::SetRegistryLog(nullptr);
        SetLogSink(nullptr);
        SetProcessFolder(QString());
        platform::SetUserDataFolder(QString());
    }

    QTemporaryDir dir_;
    QString user_ = dir_.filePath(QStringLiteral("user"));
    QString war3_ = dir_.filePath(QStringLiteral("Warcraft III/"));
    QString files_ = dir_.filePath(QStringLiteral("program/war3files/"));
    QString noProcesses_ = dir_.filePath(QStringLiteral("proc"));
    QMap<QString, QByteArray> before_;
    QStringList log_;
};

TEST_F(StartUserFilesTest, RestoresTheSwappedFolderAndSweepsHalfWrittenCopies) {
    const QStringList stale{QStringLiteral("registry.json.Ab12Cd"), QStringLiteral("RoomConfig.dat.x1y2Z3"),
                            QStringLiteral("war3swap.json.QwErTy")};
    const QStringList kept{QStringLiteral("registry.json"), QStringLiteral("RoomConfig.dat"),
                           QStringLiteral("RoomConfig.dat.bak"), QStringLiteral("registry.json.unreadable-20260101-000000")};
    for (const QString& name : stale + kept) WriteFile(user_ + QLatin1Char('/') + name, "{}");
    ASSERT_NE(FolderFiles(war3_), before_);

    StartUserFiles();
    EXPECT_EQ(FolderFiles(war3_), before_);
    QStringList left = QDir(user_).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("registry.json.lock"));
    QStringList expected = kept;
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(StartUserFilesTest, AWar3ThatRunsKeepsItsFolderUntilItEnds) {
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    const QString process = noProcesses_ + QStringLiteral("/77");
    WriteFile(process + QStringLiteral("/stat"), "77 (War3.exe) S 1");
    WriteFile(process + QStringLiteral("/cmdline"), QByteArray("C:/games/War3.exe\0", 18));
    StartUserFiles();
    EXPECT_EQ(FolderFiles(war3_), swapped);

    QDir(process).removeRecursively();
    StartUserFiles();
    EXPECT_EQ(FolderFiles(war3_), before_);
}

TEST_F(StartUserFilesTest, TheRegistryStoreLogsThroughTheClientsLog) {
    WriteFile(platform::FileRegistry::UserFile(), "not json");
    StartUserFiles();
    platform::FileRegistry store(platform::FileRegistry::UserFile());
    ASSERT_TRUE(store.CreateKey(QStringLiteral("Software")));
    EXPECT_EQ(log_.filter(QStringLiteral("cannot be read")).size(), 1) << log_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace korvath
