#include "client/game/StartUserFiles.h"

#include "FolderFiles.h"

#include "client/game/ProcessLookup.h"
#include "client/game/start/War3Folder.h"
#include "client/game/RoomConfigFile.h"
#include "client/game/start/SwapJournal.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/registry/FileRegistry.h"
#include "tests/platform/paths/KilledSave.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath {
namespace {

using test::FolderFiles;
using test::WriteFile;

// The client's start before the login window, after a run killed while
// War3's folder was swapped and while it wrote its files; on every road a
// rename that never replaces can take.
class StartUserFilesTest : public ::testing::TestWithParam<platform::test::RenameRoad> {
protected:
    void SetUp() override {
        platform::SetUserDataFolder(user_);
        platform::SetProgramFolder(program_);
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
        platform::SetProgramFolder(QString());
    }

    platform::test::RenameRoadScope road_{GetParam()};
    QTemporaryDir dir_;
    QString user_ = dir_.filePath(QStringLiteral("user"));
    QString war3_ = dir_.filePath(QStringLiteral("Warcraft III/"));
    QString program_ = dir_.filePath(QStringLiteral("program"));
    QString files_ = dir_.filePath(QStringLiteral("program/war3files/"));
    QString noProcesses_ = dir_.filePath(QStringLiteral("proc"));
    QMap<QString, QByteArray> before_;
    QStringList log_;
};

std::string FileNames(const QMap<QString, QByteArray>& files) { return files.keys().join(QLatin1Char(' ')).toStdString(); }

// The user's own files beside the stores survive the start, whatever their
// names look like; only what a killed save of the program left goes.
TEST_P(StartUserFilesTest, RestoresTheSwappedFolderAndSweepsOnlyTheProgramsOwnLeftovers) {
    const QStringList usersOwn{QStringLiteral("registry.json.backup"), QStringLiteral("RoomConfig.dat.mine01"),
                               QStringLiteral("RoomConfig.dat.bak"), QStringLiteral("registry.json.unreadable-20260101-000000")};
    for (const QString& name : usersOwn + QStringList{QStringLiteral("registry.json"), QStringLiteral("RoomConfig.dat")}) {
        WriteFile(user_ + QLatin1Char('/') + name, "{}");
    }
    WriteFile(program_ + QStringLiteral("/userconfig.xml.backup"), "<root/>");
    // War3's folder comes back, so its record goes.
    QMap<QString, QByteArray> users = FolderFiles(user_);
    users.remove(QStringLiteral("war3swap.json"));
    const QMap<QString, QByteArray> programs = FolderFiles(program_);
    for (const QString& store : {platform::FileRegistry::UserFile(), ConfigFileName(), SwapJournal::UserFile(),
                                 program_ + QStringLiteral("/userconfig.xml")}) {
        ASSERT_FALSE(platform::test::LeaveKilledSave(store).isEmpty()) << store.toStdString();
    }
    ASSERT_NE(FolderFiles(war3_), before_);

    StartUserFiles();
    InitCfg(2);
    EXPECT_EQ(FolderFiles(war3_), before_);
    QMap<QString, QByteArray> usersLeft = FolderFiles(user_);
    usersLeft.remove(QStringLiteral("registry.json.lock"));
    EXPECT_EQ(FileNames(usersLeft), FileNames(users));
    QMap<QString, QByteArray> programsLeft = FolderFiles(program_);
    EXPECT_TRUE(programsLeft.contains(QStringLiteral("userconfig.xml"))) << "made new by the start";
    programsLeft.remove(QStringLiteral("userconfig.xml"));
    EXPECT_EQ(FileNames(programsLeft), FileNames(programs));
}

TEST_P(StartUserFilesTest, AWar3ThatRunsKeepsItsFolderUntilItEnds) {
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

TEST_P(StartUserFilesTest, TheRegistryStoreLogsThroughTheClientsLog) {
    WriteFile(platform::FileRegistry::UserFile(), "not json");
    StartUserFiles();
    platform::FileRegistry store(platform::FileRegistry::UserFile());
    ASSERT_TRUE(store.CreateKey(QStringLiteral("Software")));
    EXPECT_EQ(log_.filter(QStringLiteral("cannot be read")).size(), 1) << log_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, StartUserFilesTest, platform::test::EveryRenameRoad(), platform::test::RenameRoadName);

}  // namespace
}  // namespace korvath
