#include "client/game/start/War3Folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file under `folder` with its bytes, by name.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QFileInfo(path).fileName(), file.readAll());
    }
    return files;
}

// War3's folder and the client's "war3files" in a temporary folder.
class War3FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(war3_) && QDir().mkpath(files_));
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq", "msvcr80.dll"}) {
            Write(war3_ + name, QByteArray("war3's ") + name);
        }
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "Microsoft.VC80.CRT.manifest", "msvcm80.dll",
                                 "msvcp80.dll", "msvcr80.dll"}) {
            Write(files_ + name, QByteArray("client's ") + name);
        }
    }
    QStringList Missing() const { return missing_; }
    War3Folder::MissingBox Box() {
        return [this] { missing_ << QStringLiteral("文件丢失，无法启动游戏"); };
    }

    QTemporaryDir dir_;
    QString war3_ = dir_.filePath(QStringLiteral("Warcraft III/"));
    QString files_ = dir_.filePath(QStringLiteral("program/war3files/"));
    QStringList missing_;
};

TEST_F(War3FolderTest, SwapsOnceAndRestoresWar3sOwnBytesKeepingTheRunTimeFiles) {
    const QMap<QString, QByteArray> before = Snapshot(war3_);
    const War3Folder folder(war3_ + QStringLiteral("War3.exe"), files_);
    folder.Swap(Box());
    QMap<QString, QByteArray> swapped = Snapshot(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe.bak")), "war3's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("Storm.dll.bak")), "war3's Storm.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll.bak")), "war3's Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll")), "client's Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("msvcr80.dll")), "war3's msvcr80.dll") << "present: untouched";
    EXPECT_EQ(swapped.value(QStringLiteral("msvcp80.dll")), "client's msvcp80.dll");
    EXPECT_EQ(swapped.size(), 11);
    EXPECT_TRUE(Missing().isEmpty());

    folder.Swap(Box());
    EXPECT_EQ(Snapshot(war3_), swapped) << "a swapped folder stays as it is";

    folder.Restore();
    QMap<QString, QByteArray> restored = Snapshot(war3_);
    for (const char* runTime : {"Microsoft.VC80.CRT.manifest", "msvcm80.dll", "msvcp80.dll"}) {
        EXPECT_TRUE(restored.remove(QString::fromLatin1(runTime))) << runTime;
    }
    EXPECT_EQ(restored, before);
}

TEST_F(War3FolderTest, AConfiguredLowerCaseNameGetsItsOwnBackupAndComesBack) {
    QFile::rename(war3_ + QStringLiteral("War3.exe"), war3_ + QStringLiteral("war3.exe"));
    const War3Folder folder(war3_ + QStringLiteral("war3.exe"), files_);
    folder.Swap(Box());
    const QMap<QString, QByteArray> swapped = Snapshot(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("war3.exe.bak")), "war3's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
    EXPECT_FALSE(swapped.contains(QStringLiteral("war3.exe")));
    folder.Restore();
    const QMap<QString, QByteArray> restored = Snapshot(war3_);
    EXPECT_EQ(restored.value(QStringLiteral("war3.exe")), "war3's War3.exe");
    EXPECT_FALSE(restored.contains(QStringLiteral("War3.exe")));
    EXPECT_FALSE(restored.contains(QStringLiteral("war3.exe.bak")));
}

TEST_F(War3FolderTest, MissingCopiesShowTheBoxThreeTimesAndLeaveWar3sFilesInPlace) {
    QDir(files_).removeRecursively();
    QDir().mkpath(files_);
    const QMap<QString, QByteArray> before = Snapshot(war3_);
    War3Folder(war3_ + QStringLiteral("War3.exe"), files_).Swap(Box());
    EXPECT_EQ(Missing().size(), 3);
    EXPECT_EQ(Snapshot(war3_), before) << "no backup without the client's copy";
}

TEST_F(War3FolderTest, WithoutWar3sOwnGameDllTheCopyStaysAfterTheRestore) {
    QFile::remove(war3_ + QStringLiteral("Game.dll"));
    const War3Folder folder(war3_ + QStringLiteral("War3.exe"), files_);
    folder.Swap(Box());
    folder.Restore();
    const QMap<QString, QByteArray> restored = Snapshot(war3_);
    EXPECT_EQ(restored.value(QStringLiteral("Game.dll")), "client's Game.dll");
    EXPECT_EQ(restored.value(QStringLiteral("War3.exe")), "war3's War3.exe");
}

// A run killed between any two steps leaves one of these folders; the next
// run's restore gives back War3's own bytes and no temporary.
TEST_F(War3FolderTest, TheRestoreMendsAFolderLeftByARunKilledAtAnyStep) {
    const QMap<QString, QByteArray> before = Snapshot(war3_);
    const QString exe = war3_ + QStringLiteral("War3.exe");
    const struct {
        const char* step;
        std::function<void()> leave;
    } kills[] = {
        {"after the program's backup", [&] { QFile::rename(exe, exe + ".bak"); }},
        {"during the program's copy",
         [&] {
             QFile::rename(exe, exe + ".bak");
             Write(exe + War3Folder::TemporarySuffix(), "client's War3");
         }},
        {"after the program's copy",
         [&] {
             QFile::rename(exe, exe + ".bak");
             QFile::copy(files_ + "War3.exe", exe);
             QFile::rename(war3_ + "Storm.dll", war3_ + "Storm.dll.bak");
         }},
        {"during the archive's backup", [&] { Write(war3_ + "War3Patch.mpq.bak" + War3Folder::TemporarySuffix(), "war3"); }},
        {"during the archive's update",
         [&] {
             QFile::copy(war3_ + "War3Patch.mpq", war3_ + "War3Patch.mpq.bak");
             Write(war3_ + "War3Patch.mpq", "half patched");
         }},
    };
    const War3Folder folder(exe, files_);
    for (const auto& kill : kills) {
        kill.leave();
        folder.Restore();
        EXPECT_EQ(Snapshot(war3_), before) << kill.step;
    }
}

TEST(War3FolderNameTest, TheGameFolderEndsAtTheLastSeparator) {
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("C:\\Games\\W3\\war3.exe")), QStringLiteral("C:\\Games\\W3\\"));
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("/g/w/Frozen Throne.exe")), QStringLiteral("/g/w/"));
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("War3.exe")), QString());
}

}  // namespace
}  // namespace korvath
