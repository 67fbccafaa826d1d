#include "client/game/start/War3Folder.h"

#include "FolderFiles.h"
#include "UnnamedFilesRefused.h"

#include "client/game/start/GameProgramFile.h"
#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3FolderCopy.h"
#include "client/game/start/War3Look.h"
#include "client/game/start/War3SwapNote.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/FolderHold.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/platform/paths/DiskFolder.h"
#include "tests/platform/paths/RenameRoads.h"
#include "platform/process/ProcessList.h"
#include "testkit/war3/War3Scope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace korvath {
namespace {

using platform::test::RenameRoad;
using test::FolderFiles;
using test::FolderLinks;
using test::NewFile;
using test::WriteFile;

// Where a test ends a swap or a restore, as a kill would.
struct Killed {};

using platform::test::Disk;

// The disk War3's folder is on, and the road its renames take (a real exFAT
// disk leaves them its last road by itself).
struct DiskRoad {
    Disk disk;
    RenameRoad road;
};

std::string DiskRoadName(const ::testing::TestParamInfo<DiskRoad>& info) {
    if (info.param.disk == Disk::Exfat) return platform::test::DiskWords(info.param.disk);
    return platform::test::DiskWords(info.param.disk) + platform::test::RenameRoadWords(info.param.road);
}
void PrintTo(const DiskRoad& param, std::ostream* out) {
    *out << DiskRoadName(::testing::TestParamInfo<DiskRoad>(param, 0));
}

// Renames as a user does, to another letter case too (which a disk that
// ignores case allows for one file).
void RenameAsUser(const QString& from, const QString& to) {
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0)
        << from.toStdString();
}

// War3's folder, the client's "war3files" and the swap's journal in a
// temporary folder, on a disk that leaves the renames one road.
class War3FolderTest : public ::testing::TestWithParam<DiskRoad> {
protected:
    void SetUp() override {
        if (!dir_.Refusal().isEmpty()) GTEST_SKIP() << dir_.Refusal().toStdString();
        ASSERT_TRUE(QDir().mkpath(war3_) && QDir().mkpath(files_));
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq", "msvcr80.dll"}) {
            WriteFile(war3_ + name, QByteArray("war3's ") + name);
        }
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "Microsoft.VC80.CRT.manifest", "msvcm80.dll",
                                 "msvcp80.dll", "msvcr80.dll"}) {
            WriteFile(files_ + name, QByteArray("client's ") + name);
        }
        SetLogSink([this](const QString& line) { log_ << line; });
        // Another test's War3 must not hold this folder's restore.
        testkit::SeeOnlyTheWar3sUnder(dir_.path());
    }
    void TearDown() override {
        platform::SetProcessScope(nullptr);
        War3Folder::SetStepHook(nullptr);
        SetLogSink(nullptr);
    }
    War3Folder Folder(const QString& program = QStringLiteral("War3.exe")) const {
        return War3Folder(war3_ + program, files_, journal_);
    }
    War3Folder::MissingBox Box() {
        return [this] { missing_ << QStringLiteral("文件丢失，无法启动游戏"); };
    }
    // Runs `hook` before each change the swap makes to the disk; where the
    // new name of a rename is a hard link, also between the link and the
    // unlink of the old name.
    void BeforeEachStep(const std::function<void()>& hook) const {
        War3Folder::SetStepHook(hook);
        if (GetParam().road != RenameRoad::Link) return;
        platform::RenameCalls calls;
        calls.renameNoReplace = [](const char*, const char*) { return EINVAL; };
        calls.unlink = [hook](const char* path) {
            hook();
            return ::unlink(path) == 0 ? 0 : errno;
        };
        platform::SetRenameCalls(calls);
    }
    // The names in War3's folder that it did not hold before and that the
    // journal does not hold either.
    QStringList Unrecorded(const QMap<QString, QByteArray>& before) const {
        QSet<QString> held{QStringLiteral("korvath-swap.json")};
        for (const SwapJournal::Entry& entry : SwapJournal(journal_).Entries()) {
            for (const QString& path : {entry.working, entry.backup, entry.temporary, entry.aside}) held.insert(QFileInfo(path).fileName());
        }
        QStringList names;
        for (const QString& name : QDir(war3_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!before.contains(name) && !held.contains(name)) names << name;
        }
        return names;
    }

    platform::test::RenameRoadScope road_{GetParam().road};
    platform::test::DiskFolder dir_{GetParam().disk};
    QString war3_ = dir_.filePath(QStringLiteral("Warcraft III/"));
    QString files_ = dir_.filePath(QStringLiteral("program/war3files/"));
    QString journal_ = dir_.filePath(QStringLiteral("war3swap.json"));
    QStringList missing_;
    QStringList log_;
};

TEST_P(War3FolderTest, SwapsOnceAndRestoresExactlyWhatTheUserHad) {
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    folder.Swap(Box());
    ASSERT_TRUE(folder.KeepArchive());
    WriteFile(war3_ + "War3Patch.mpq", "patched");
    QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe.bak")), "war3's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("Storm.dll.bak")), "war3's Storm.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll.bak")), "war3's Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq.bak")), "war3's War3Patch.mpq");
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll")), "client's Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("msvcr80.dll")), "war3's msvcr80.dll") << "present: untouched";
    EXPECT_EQ(swapped.value(QStringLiteral("msvcp80.dll")), "client's msvcp80.dll");
    EXPECT_TRUE(swapped.value(QStringLiteral("korvath-swap.json")).contains("War3.exe.bak")) << "the folder's own record";
    EXPECT_EQ(swapped.size(), 13);
    EXPECT_TRUE(missing_.isEmpty());

    EXPECT_TRUE(folder.Swap(Box()).ready) << "the backups are the client's own";
    EXPECT_TRUE(folder.KeepArchive()) << "the backup is the client's own";
    EXPECT_EQ(FolderFiles(war3_), swapped) << "a swapped folder stays as it is";

    folder.Restore();
    EXPECT_EQ(FolderFiles(war3_), before) << "the run-time files the swap added went too";
    EXPECT_FALSE(QFile::exists(journal_));
    EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char('\n')).toStdString();
}

// The program as configured may differ from War3's file in letter case, and
// the game start looks it up before the swap (its path check), which a disk
// through FUSE remembers: War3's own file waits under its stored name and
// ".bak", the client's copy is "War3.exe" and nothing else of that name, and
// the restore gives War3's file back its stored name.
TEST_P(War3FolderTest, AProgramConfiguredInAnyLetterCaseIsSwappedAndComesBack) {
    const struct {
        const char* stored;
        const char* configured;
    } cases[] = {{"war3.exe", "War3.exe"}, {"War3.exe", "war3.exe"}, {"WAR3.EXE", "War3.exe"}, {"war3.exe", "WAR3.exe"}};
    QString stored = QStringLiteral("War3.exe");
    for (const auto& c : cases) {
        const std::string name = std::string(c.stored) + " configured as " + c.configured;
        ASSERT_TRUE(QFile::remove(war3_ + stored)) << name;
        stored = QLatin1String(c.stored);
        NewFile(war3_ + stored, "war3's War3.exe");
        const QMap<QString, QByteArray> before = FolderFiles(war3_);
        ASSERT_EQ(GameProgramFile(war3_ + QLatin1String(c.configured)), war3_ + stored) << name;

        const War3Folder folder = Folder(QLatin1String(c.configured));
        folder.Swap(Box());
        const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
        QStringList programs;
        for (const QString& file : swapped.keys()) {
            if (file.startsWith(QStringLiteral("war3.exe"), Qt::CaseInsensitive)) programs << file;
        }
        QStringList expected{QStringLiteral("War3.exe"), stored + QStringLiteral(".bak")};
        expected.sort();
        EXPECT_EQ(programs.join(QLatin1Char(' ')), expected.join(QLatin1Char(' '))) << name;
        EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe") << name;
        EXPECT_EQ(swapped.value(stored + QStringLiteral(".bak")), "war3's War3.exe") << name;
        folder.Restore();
        EXPECT_EQ(FolderFiles(war3_), before) << name;
        EXPECT_FALSE(QFile::exists(journal_)) << name;
    }
    EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char('\n')).toStdString();
}

// War3's files as links this account made to a folder on another disk: each
// link goes to its backup name itself, still a link to the same file, the
// client's copy takes its place (for the archive, a copy of the file the link
// ends at, which is then patched), and the restore brings each link back. The
// files the links end at are never written.
TEST_P(War3FolderTest, OwnLinksMoveAsideAsLinksAndComeBackWithTheirFilesUntouched) {
    if (GetParam().disk == Disk::Exfat) GTEST_SKIP() << "exFAT holds no symbolic links";
    const QString elsewhere = dir_.filePath(QStringLiteral("other disk/"));
    const QStringList linked{QStringLiteral("War3.exe"), QStringLiteral("Storm.dll"), QStringLiteral("Game.dll"),
                             QStringLiteral("War3Patch.mpq")};
    for (const QString& name : linked) {
        WriteFile(elsewhere + name, "linked " + name.toUtf8());
        ASSERT_TRUE(QFile::remove(war3_ + name));
        // One link as a path relative to War3's folder, as a user may make it.
        const QString target = name == QLatin1String("Game.dll") ? QStringLiteral("../other disk/Game.dll") : elsewhere + name;
        ASSERT_TRUE(QFile::link(target, war3_ + name)) << name.toStdString();
    }
    const QMap<QString, QByteArray> targets = FolderFiles(elsewhere);
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const QMap<QString, QString> links = FolderLinks(war3_);
    ASSERT_EQ(links.size(), 4);
    const War3Folder folder = Folder();
    const War3Folder::Prepared prepared = folder.Swap(Box());
    ASSERT_TRUE(prepared.ready) << prepared.box.toStdString() << log_.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(folder.KeepArchive());
    WriteFile(war3_ + "War3Patch.mpq", "patched");

    QMap<QString, QString> aside;
    for (const QString& name : linked) aside.insert(name + QStringLiteral(".bak"), links.value(name));
    EXPECT_EQ(FolderLinks(war3_), aside) << "each link waits under its backup name, and nothing else is a link";
    const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
    EXPECT_EQ(swapped.value(QStringLiteral("Storm.dll")), "client's Storm.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("Game.dll")), "client's Game.dll");
    EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq")), "patched");
    EXPECT_EQ(FolderFiles(elsewhere), targets) << "the files the links end at are never written";

    folder.Restore();
    EXPECT_EQ(FolderLinks(war3_), links);
    EXPECT_EQ(FolderFiles(war3_), before);
    EXPECT_EQ(FolderFiles(elsewhere), targets);
    EXPECT_FALSE(QFile::exists(journal_));
    EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char('\n')).toStdString();
}

TEST_P(War3FolderTest, MissingCopiesShowTheBoxThreeTimesAndLeaveWar3sFilesInPlace) {
    QDir(files_).removeRecursively();
    QDir().mkpath(files_);
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder::Prepared prepared = Folder().Swap(Box());
    EXPECT_EQ(missing_.size(), 3);
    EXPECT_FALSE(prepared.ready);
    EXPECT_TRUE(prepared.box.isEmpty()) << "the missing box said it";
    EXPECT_EQ(FolderFiles(war3_), before) << "no backup without the client's copy, and nothing added";
    EXPECT_FALSE(QFile::exists(journal_));
}

TEST_P(War3FolderTest, ACopyPutWhereWar3HadNoneGoesAgainAtTheRestore) {
    QFile::remove(war3_ + QStringLiteral("Game.dll"));
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    folder.Swap(Box());
    EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("Game.dll")), "client's Game.dll");
    folder.Restore();
    EXPECT_EQ(FolderFiles(war3_), before);
}

// Names that only look like the temporaries of the swap's copies are someone
// else's files: the restore, after a game or at the next start, removes only
// the exact names of its own copies.
TEST_P(War3FolderTest, FilesThatLookLikeTheSwapsTemporariesStay) {
    for (const char* name : {"notes.KORVATH-TMP", "notes.korvath-tmp", "War3.exe.KORVATH-TMP", "game.dll.korvath-tmp",
                             "War3.exe.bak.korvath-tmp"}) {
        WriteFile(war3_ + name, QByteArray("the user's ") + name);
    }
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    folder.Swap(Box());
    ASSERT_TRUE(folder.KeepArchive());
    folder.Restore();
    EXPECT_EQ(FolderFiles(war3_), before);
    folder.Swap(Box());
    War3Folder::RestoreRecorded(journal_);
    EXPECT_EQ(FolderFiles(war3_), before);
}

// War3's files in the letter case a user's folder has them, and files of the
// user's that differ from the swap's temporaries only in letter case: the
// client's copies take War3's own names, each backup and temporary is the
// swap's own, and the restore gives every file back its own name and bytes.
TEST_P(War3FolderTest, EveryFileKeepsTheNameTheDiskStores) {
    RenameAsUser(war3_ + QStringLiteral("Storm.dll"), war3_ + QStringLiteral("STORM.DLL"));
    RenameAsUser(war3_ + QStringLiteral("Game.dll"), war3_ + QStringLiteral("game.dll"));
    RenameAsUser(war3_ + QStringLiteral("War3Patch.mpq"), war3_ + QStringLiteral("war3patch.mpq"));
    RenameAsUser(war3_ + QStringLiteral("msvcr80.dll"), war3_ + QStringLiteral("MSVCR80.DLL"));
    const QStringList lookAlikes{QStringLiteral("War3.exe.KORVATH-TMP"), QStringLiteral("game.DLL.korvath-TMP"),
                                 QStringLiteral("MSVCP80.DLL.Korvath-Tmp"), QStringLiteral("WAR3PATCH.MPQ.BAK.korvath-tmp")};
    for (const QString& name : lookAlikes) WriteFile(war3_ + name, "the user's " + name.toUtf8());
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    for (int round = 0; round < 2; ++round) {
        folder.Swap(Box());
        ASSERT_TRUE(folder.KeepArchive()) << "round " << round << ": " << log_.join(QLatin1Char('\n')).toStdString();
        WriteFile(platform::ResolvePath(war3_ + QStringLiteral("War3Patch.mpq")), "patched");
        const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
        EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
        EXPECT_EQ(swapped.value(QStringLiteral("STORM.DLL")), "client's Storm.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("game.dll")), "client's Game.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("war3patch.mpq")), "patched");
        EXPECT_EQ(swapped.value(QStringLiteral("MSVCR80.DLL")), "war3's msvcr80.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("msvcp80.dll")), "client's msvcp80.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("Storm.dll.bak")), "war3's Storm.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("Game.dll.bak")), "war3's Game.dll");
        EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq.bak")), "war3's War3Patch.mpq");
        for (const QString& name : lookAlikes) EXPECT_EQ(swapped.value(name), before.value(name)) << name.toStdString();
        if (round == 0) {
            folder.Restore();
        } else {
            War3Folder::RestoreRecorded(journal_);
        }
        EXPECT_EQ(FolderFiles(war3_), before) << "round " << round;
    }
    EXPECT_TRUE(log_.isEmpty()) << log_.join(QLatin1Char('\n')).toStdString();
}

// Backups the user (or a version switcher) left at the backup names, a
// folder among them: they stay his, byte for byte, through the swap, the
// game and the restore. War3's own files wait under names of the client's
// own meanwhile, and the restore, after a game or at the client's start,
// gives every file back, the user's backups untouched.
TEST_P(War3FolderTest, TheUsersOwnBackupsStayAndWar3sFilesWaitUnderNamesOfTheClients) {
    for (const char* name : {"War3.exe.bak", "Game.dll.bak", "War3Patch.mpq.bak"}) {
        WriteFile(war3_ + name, QByteArray("the user's ") + name);
    }
    ASSERT_TRUE(QDir().mkpath(war3_ + QStringLiteral("Storm.dll.bak")));
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    for (int round = 0; round < 2; ++round) {
        const War3Folder::Prepared prepared = folder.Swap(Box());
        ASSERT_TRUE(prepared.ready) << prepared.box.toStdString();
        ASSERT_TRUE(folder.KeepArchive());
        WriteFile(war3_ + "War3Patch.mpq", "patched");
        const QMap<QString, QByteArray> swapped = FolderFiles(war3_);
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll"}) {
            EXPECT_EQ(swapped.value(QLatin1String(name)), QByteArray("client's ") + name) << name;
            EXPECT_EQ(swapped.value(QLatin1String(name) + QStringLiteral(".korvath-bak")), QByteArray("war3's ") + name) << name;
        }
        EXPECT_EQ(swapped.value(QStringLiteral("War3Patch.mpq.korvath-bak")), "war3's War3Patch.mpq");
        for (const char* name : {"War3.exe.bak", "Game.dll.bak", "War3Patch.mpq.bak"}) {
            EXPECT_EQ(swapped.value(QLatin1String(name)), before.value(QLatin1String(name))) << name;
        }
        EXPECT_TRUE(QFileInfo(war3_ + QStringLiteral("Storm.dll.bak")).isDir());
        if (round == 0) {
            EXPECT_TRUE(folder.Restore());
        } else {
            EXPECT_TRUE(War3Folder::RestoreRecorded(journal_));
        }
        EXPECT_EQ(FolderFiles(war3_), before) << "round " << round;
        EXPECT_FALSE(QFile::exists(journal_));
    }
    EXPECT_TRUE(missing_.isEmpty());
}

// A swap of this account's whose maker's record does not name it (the
// record of another user data folder, one reset, a folder moved under a new
// name) is known by the record it left in War3's folder, never by the bytes
// there: once its maker has ended (or it is this client) the next swap
// undoes it from that record, run-time files and all, and swaps anew; the
// restore gives every file back byte for byte, and War3's folder keeps
// nothing of the client's. The other user data folder's record has
// forgotten the swap before its client runs again.
TEST_P(War3FolderTest, ASwapItsMakersRecordLostIsUndoneFromTheFoldersOwnRecord) {
    const QString moved = dir_.filePath(QStringLiteral("Warcraft III-1/"));
    const QString other = dir_.filePath(QStringLiteral("other user data/war3swap.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const struct {
        const char* what;
        QString record;  // the record the swap left went to
        bool move;       // the folder is moved under a new name after the swap
    } rows[] = {{"another user data folder's record", other, false}, {"a reset record", journal_, false},
                {"a moved folder", journal_, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const War3Folder left(war3_ + QStringLiteral("War3.exe"), files_, row.record);
        ASSERT_TRUE(left.Swap(Box()).ready);
        ASSERT_TRUE(left.KeepArchive());
        WriteFile(war3_ + "War3Patch.mpq", "patched");
        if (row.record == journal_ && !row.move) {
            ASSERT_TRUE(QFile::remove(journal_));
        }
        QString war3 = war3_;
        if (row.move) {
            RenameAsUser(QDir::cleanPath(war3_), QDir::cleanPath(moved));
            war3 = moved;
        }
        const QMap<QString, QByteArray> swapped = test::WithoutSwapRecord(FolderFiles(war3));
        const War3Folder folder(war3 + QStringLiteral("War3.exe"), files_, journal_);
        const War3Folder::Prepared prepared = folder.Swap(Box());
        EXPECT_TRUE(prepared.ready) << prepared.box.toStdString();
        EXPECT_TRUE(folder.KeepArchive());
        QMap<QString, QByteArray> again = test::WithoutSwapRecord(FolderFiles(war3));
        again.insert(QStringLiteral("War3Patch.mpq"), "patched");
        EXPECT_EQ(again, swapped) << "undone and swapped anew";
        EXPECT_TRUE(folder.Restore());
        EXPECT_EQ(FolderFiles(war3), before) << "every file back, the run-time files gone, no record left";
        if (row.record == other) {
            EXPECT_FALSE(QFile::exists(other)) << "the other user data folder's record forgot the swap";
            EXPECT_TRUE(War3Folder::RestoreRecorded(other)) << "nothing waits";
            EXPECT_EQ(FolderFiles(war3), before);
        }
        EXPECT_FALSE(QFile::exists(journal_));
        if (row.move) {
            EXPECT_TRUE(War3Folder::RestoreRecorded(journal_));
            RenameAsUser(QDir::cleanPath(moved), QDir::cleanPath(war3_));
        }
    }
    EXPECT_TRUE(missing_.isEmpty());
}

// Clients of one account on one War3 folder, each with a user data folder
// and a record of its own, round after round: while the client that made
// the swap runs, the swap is its own: another's restores, run to their end,
// leave it standing, and the maker restores it after them. Once the maker
// has ended, two others race to undo it from the folder's record and one
// does, under the lock on the folder. Every round ends with every file of
// War3's folder byte for byte as it was, and the maker's record without the
// swap.
TEST_P(War3FolderTest, TwoClientsNeverUndoOneSwapAtOnce) {
    if (GetParam().disk == Disk::Exfat) GTEST_SKIP() << "the race is run on the stand-in disks";
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const QString records = dir_.filePath(QStringLiteral("accounts/"));
    ASSERT_TRUE(QDir().mkpath(records));
    const auto record = [&](char account) { return records + QLatin1Char(account) + QStringLiteral(".json"); };
    // Runs `work` in a child that waits for `go` to be closed; its pid.
    const auto child = [](const int go[2], const std::function<void()>& work) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        close(go[1]);
        char byte = 0;
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        work();
        _exit(0);
    };
    const auto restorer = [&](char account) {
        return [&, account] {
            const War3Folder folder(war3_ + QStringLiteral("War3.exe"), files_, record(account));
            for (int i = 0; i < 20; ++i) folder.Restore();
        };
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const bool makerRuns = round % 2 == 0;
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        int swapped[2];
        ASSERT_EQ(pipe(swapped), 0);
        // The maker swaps at once; while it runs it restores at `go`, once
        // the other client's restores have ended.
        const pid_t maker = fork();
        ASSERT_GE(maker, 0);
        if (maker == 0) {
            close(go[1]);
            close(swapped[0]);
            const War3Folder folder(war3_ + QStringLiteral("War3.exe"), files_, record('a'));
            const bool ready = folder.Swap({}).ready && folder.KeepArchive();
            (void)!write(swapped[1], ready ? "1" : "0", 1);
            if (!makerRuns) _exit(0);
            char byte = 0;
            while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
            }
            // Tried again while another client holds the folder, as the
            // watches do every 2 s.
            for (int tries = 0; tries < 500 && !folder.Restore(); ++tries) usleep(10000);
            _exit(0);
        }
        close(swapped[1]);
        char ready = 0;
        ASSERT_EQ(read(swapped[0], &ready, 1), 1);
        close(swapped[0]);
        ASSERT_EQ(ready, '1');
        if (!makerRuns) {
            ASSERT_EQ(waitpid(maker, nullptr, 0), maker) << "the maker has ended";
        }
        const QMap<QString, QByteArray> swappedFiles = FolderFiles(war3_);
        if (makerRuns) {
            // The other client's restores all run while the maker waits.
            const War3Folder other(war3_ + QStringLiteral("War3.exe"), files_, record('b'));
            for (int i = 0; i < 20; ++i) EXPECT_FALSE(other.Restore()) << "the maker's swap is held";
            EXPECT_EQ(FolderFiles(war3_), swappedFiles) << "the swap stood while its maker ran";
            close(go[0]);
            close(go[1]);
            ASSERT_EQ(waitpid(maker, nullptr, 0), maker);
        } else {
            const pid_t b = child(go, restorer('b'));
            const pid_t c = child(go, restorer('c'));
            close(go[0]);
            close(go[1]);
            for (const pid_t pid : {b, c}) waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(FolderFiles(war3_), before) << (makerRuns ? "the maker restored" : "one of the others restored");
        for (const char account : {'a', 'b', 'c'}) {
            EXPECT_FALSE(QFile::exists(record(account))) << account << ": no record names the swap";
        }
        EXPECT_NE(swappedFiles, before);
    }
}

// A swap that stands (its restore never ran) and a run-time file of the
// client's the user removed since: a swap again puts it back under the same
// swap. One read of War3's folder's record failing (a disk's read error) at
// each read in turn is never taken for no record: the swap is not made, says
// why, and leaves the folder as it found it; the restore then gives every
// file back.
TEST_P(War3FolderTest, AFolderRecordThatCannotBeReadIsNeverTakenForNone) {
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    ASSERT_TRUE(folder.Swap(Box()).ready);
    ASSERT_TRUE(QFile::remove(war3_ + QStringLiteral("msvcm80.dll")));
    const QMap<QString, QByteArray> found = FolderFiles(war3_);
    int reads = 0;
    int failAt = 0;
    SwapJournal::SetReadRefusal([&](const QString& path) {
        return path.endsWith(QStringLiteral("/korvath-swap.json")) && reads++ == failAt ? EIO : 0;
    });
    for (;; ++failAt) {
        SCOPED_TRACE(failAt);
        ASSERT_LT(failAt, 50);
        reads = 0;
        const War3Folder::Prepared prepared = folder.Swap(Box());
        if (reads <= failAt) {
            EXPECT_TRUE(prepared.ready) << prepared.box.toStdString();
            break;
        }
        EXPECT_FALSE(prepared.ready);
        EXPECT_TRUE(prepared.box.contains(QStringLiteral("磁盘读写错误"))) << prepared.box.toStdString();
        EXPECT_EQ(FolderFiles(war3_), found);
    }
    SwapJournal::SetReadRefusal(nullptr);
    EXPECT_GE(failAt, 3) << "the settling look, the plan's and the record's";
    EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("msvcm80.dll")), "client's msvcm80.dll");
    EXPECT_TRUE(folder.Restore());
    EXPECT_EQ(FolderFiles(war3_), before);
    EXPECT_FALSE(QFile::exists(journal_));
}

// Between a restore's look and its steps something else acts on War3's
// folder: another restorer of the same swap through another view of the
// folder (whose lock does not reach this one), or War3's own updater writing
// "War3.exe", or another restorer recording aside names of its own for the
// client's copies. Each step proves it acts on the very file it looked at,
// so the restore takes nothing that is not what it decided on: the next look
// finds the swap undone, or keeps the new "War3.exe" and says so, and no file
// is lost; a change done is forgotten whatever aside name the record gives
// it, so that no later look takes War3's own file for a change since.
TEST_P(War3FolderTest, EachStepActsOnlyOnTheFileItLookedAt) {
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    QMap<QString, QByteArray> updated = before;
    updated.insert(QStringLiteral("War3.exe"), "War3's update of War3.exe");
    updated.insert(QStringLiteral("War3.exe.bak"), before.value(QStringLiteral("War3.exe")));
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        QMap<QString, QByteArray> after;
        int boxes;
    } rows[] = {
        {"another restorer undid the swap", [&] { EXPECT_TRUE(Folder().Restore()); }, before, 0},
        {"War3's updater wrote War3.exe",
         [&] {
             WriteFile(war3_ + "War3.exe.new", "War3's update of War3.exe");
             RenameAsUser(war3_ + "War3.exe.new", war3_ + "War3.exe");
         },
         updated, 1},
        // Its steps wait on the copy that changed: what it did is forgotten
        // all the same, and the next look takes up only what waits.
        {"another restorer recorded aside names of its own, and a copy changed",
         [&] {
             const War3SwapNote records(war3_.chopped(1));
             War3SwapNote::Contents note = records.Read();
             for (SwapJournal::Entry& entry : note.entries) {
                 if (entry.kind == SwapJournal::Entry::Kind::Added) entry.aside = entry.working + ".korvath-aside-2";
             }
             ASSERT_TRUE(records.Write(note));
             // Another file of the same bytes: made before the old one goes,
             // it cannot take that one's inode.
             WriteFile(war3_ + "msvcp80.dll.new", "client's msvcp80.dll");
             RenameAsUser(war3_ + "msvcp80.dll.new", war3_ + "msvcp80.dll");
         },
         before, 0},
    };
    QStringList boxes;
    SetSystemMessageBoxHandler([&boxes](const QString& text) { boxes << text; });
    // Runs once, at the first step of the restore.
    std::function<void()> meanwhile;
    BeforeEachStep([&] {
        if (!meanwhile) return;
        const std::function<void()> once = std::exchange(meanwhile, nullptr);
        once();
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const QString& name : QDir(war3_).entryList(QDir::Files | QDir::Hidden)) ASSERT_TRUE(QFile::remove(war3_ + name));
        for (auto file = before.cbegin(); file != before.cend(); ++file) WriteFile(war3_ + file.key(), file.value());
        const War3Folder folder = Folder();
        ASSERT_TRUE(folder.Swap(Box()).ready);
        ASSERT_TRUE(folder.KeepArchive());
        WriteFile(war3_ + "War3Patch.mpq", "patched");
        meanwhile = row.meanwhile;
        boxes.clear();
        folder.Restore();
        ASSERT_FALSE(meanwhile) << "it acted meanwhile";
        folder.Restore();
        EXPECT_TRUE(War3Folder::RestoreRecorded(journal_));
        EXPECT_EQ(FolderFiles(war3_), row.after);
        EXPECT_FALSE(QFile::exists(journal_));
        EXPECT_EQ(boxes.size(), row.boxes) << boxes.join(QLatin1Char('\n')).toStdString();
    }
    SetSystemMessageBoxHandler(nullptr);
}

// Two restorers of one ended swap, one through War3's folder, the other
// through a view of it whose lock is its own (a FUSE view: here a lock that
// never meets the first one's), start at the same moment, round after round:
// every round ends with every file of War3's folder as it was before the
// swap, and nothing of the client's left.
TEST_P(War3FolderTest, TwoRestorersThroughTwoViewsLoseNoFile) {
    if (GetParam().disk == Disk::Exfat) GTEST_SKIP() << "the race is run on the stand-in disks";
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const QString view = dir_.filePath(QStringLiteral("War3 view"));
    ASSERT_TRUE(QFile::link(QDir::cleanPath(war3_), view));
    const QString ownLock = dir_.filePath(QStringLiteral("view's lock"));
    ASSERT_TRUE(QDir().mkpath(ownLock));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const pid_t maker = fork();
        ASSERT_GE(maker, 0);
        if (maker == 0) {
            const War3Folder folder = Folder();
            const bool ready = folder.Swap({}).ready && folder.KeepArchive();
            if (ready) WriteFile(war3_ + "War3Patch.mpq", "patched");
            _exit(ready ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(maker, &status, 0), maker);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "swapped";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t restorers[2];
        for (int i = 0; i < 2; ++i) {
            restorers[i] = fork();
            ASSERT_GE(restorers[i], 0);
            if (restorers[i] != 0) continue;
            close(go[1]);
            char byte = 0;
            while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
            }
            if (i == 1) platform::FolderHold::SetLockedFolder([ownLock](const QString&) { return ownLock; });
            const War3Folder folder((i == 0 ? war3_ : view + QLatin1Char('/')) + QStringLiteral("War3.exe"), files_, journal_);
            for (int tries = 0; tries < 200 && !folder.Restore(); ++tries) usleep(1000);
            _exit(0);
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t pid : restorers) ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        const QMap<QString, QByteArray> after = FolderFiles(war3_);
        ASSERT_EQ(after.keys(), before.keys());
        ASSERT_EQ(after, before);
        ASSERT_FALSE(QFile::exists(journal_));
    }
}

// A record restored from a backup, edited or damaged may name files outside
// War3's folder: an entry of the earlier format whose backup or temporary is
// not in its working name's folder, or whose temporary is not of the form the
// client makes, is kept as it is, said, and never acted on; a record in the
// folder naming what is not a name of its own is damaged, and nothing there
// changes on its strength.
TEST_P(War3FolderTest, ARecordNamingFilesElsewhereIsKeptAndNeverActedOn) {
    const QString home = dir_.filePath(QStringLiteral("home/"));
    WriteFile(home + "notes.txt", "the user's notes");
    WriteFile(home + "precious", "the user's precious file");
    WriteFile(war3_ + "notes.txt", "the user's notes in War3's folder");
    WriteFile(war3_ + "msvcp80.dll", "client's msvcp80.dll");
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const QMap<QString, QByteArray> homeBefore = FolderFiles(home);
    const QByteArray war3 = war3_.toUtf8();
    const QByteArray rows[] = {
        "[{\"kind\":\"added\",\"working\":\"" + war3 + "msvcp80.dll\",\"temporary\":\"" + home.toUtf8() + "notes.txt\"}]",
        "[{\"kind\":\"backup\",\"working\":\"" + war3 + "Game.dll\",\"backup\":\"" + home.toUtf8() + "precious\"}]",
        "[{\"kind\":\"added\",\"working\":\"" + war3 + "msvcp80.dll\",\"temporary\":\"" + war3 + "notes.txt\"}]",
    };
    for (const QByteArray& record : rows) {
        SCOPED_TRACE(record.constData());
        WriteFile(journal_, record);
        EXPECT_FALSE(War3Folder::RestoreRecorded(journal_));
        EXPECT_FALSE(Folder().Restore());
        EXPECT_EQ(FolderFiles(war3_), before);
        EXPECT_EQ(FolderFiles(home), homeBefore);
        EXPECT_EQ(FolderFiles(dir_.path()).value(QStringLiteral("war3swap.json")), record) << "kept as it is";
    }
    EXPECT_EQ(log_.filter(QStringLiteral("not acted on")).size(), 1) << "said once a run: " << log_.join('\n').toStdString();
    ASSERT_TRUE(QFile::remove(journal_));
    // A record of this account's whose maker has ended (another boot's), its
    // change naming the user's notes with their very size and digest: were
    // the name taken as one of the folder's, the restore would remove them.
    const QByteArray notes = FolderFiles(home).value(QStringLiteral("notes.txt"));
    const QByteArray note = "{\"swap\":\"t\",\"maker\":{\"uid\":" + QByteArray::number(geteuid()) +
                            ",\"pid\":1,\"start\":1,\"boot\":\"another boot\"},\"changes\":[{\"kind\":\"added\","
                            "\"working\":\"../home/notes.txt\",\"size\":" +
                            QByteArray::number(notes.size()) + ",\"digest\":\"" +
                            QCryptographicHash::hash(notes, kWar3Digest).toHex() + "\"}]}";
    WriteFile(war3_ + "korvath-swap.json", note);
    EXPECT_FALSE(Folder().Restore());
    EXPECT_FALSE(Folder().Swap(Box()).ready) << "a folder whose record is unknown is not changed";
    QMap<QString, QByteArray> withNote = before;
    withNote.insert(QStringLiteral("korvath-swap.json"), note);
    EXPECT_EQ(FolderFiles(war3_), withNote);
    EXPECT_EQ(FolderFiles(home), homeBefore);
    ASSERT_TRUE(QFile::remove(war3_ + "korvath-swap.json"));
}

// A swap (with the archive's backup and patch) killed before any one of its
// changes, each copy's exclusive create, write, sync and rename among them:
// the folder holds no name the journal does not hold, and the restore at the
// next start brings every file back as it was, with nothing added; likewise a
// restore killed at any step and run again.
TEST_P(War3FolderTest, AKillAtAnyStepLeavesAFolderTheNextStartRestoresByteForByte) {
    // Some sixty swaps and restores: on the FUSE mount that takes longer than
    // a test may; the stand-in disk that ignores letter case walks them all.
    if (GetParam().disk == Disk::Exfat) GTEST_SKIP() << "the kill points are walked on the stand-in disk, not the mount";
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    const War3Folder folder = Folder();
    int steps = 0;
    int killAt = -1;
    const auto step = [&] {
        if (steps++ == killAt) throw Killed{};
    };
    const auto arm = [&](int at) {
        steps = 0;
        killAt = at;
    };
    BeforeEachStep(step);
    // The game start's changes: the swap, the archive's backup, the patch.
    const auto start = [&] {
        folder.Swap(Box());
        if (!folder.KeepArchive()) return;
        step();
        WriteFile(war3_ + "War3Patch.mpq", "half patched");
        step();
        WriteFile(war3_ + "War3Patch.mpq", "patched");
    };

    int kill = 0;
    for (bool whole = false; !whole; ++kill) {
        ASSERT_LT(kill, 200);
        arm(kill);
        try {
            start();
            whole = true;
        } catch (const Killed&) {
        }
        arm(-1);
        ASSERT_EQ(Unrecorded(before).join(QLatin1Char(' ')).toStdString(), "") << "killed before step " << kill;
        // The next start, and the game watch's first look at War3's folder
        // (a kill between the folder's record and the account's).
        War3Folder::RestoreRecorded(journal_);
        folder.Restore();
        ASSERT_EQ(FolderFiles(war3_), before) << "killed before step " << kill;
        ASSERT_FALSE(QFile::exists(journal_)) << kill;
    }
    EXPECT_GT(kill, 30) << "every change of the start, every step of each copy, was a kill point";

    kill = 0;
    for (bool whole = false; !whole; ++kill) {
        ASSERT_LT(kill, 200);
        arm(-1);
        start();
        ASSERT_EQ(FolderFiles(war3_).value(QStringLiteral("War3Patch.mpq")), "patched");
        arm(kill);
        try {
            War3Folder::RestoreRecorded(journal_);
            whole = true;
        } catch (const Killed&) {
        }
        arm(-1);
        War3Folder::RestoreRecorded(journal_);
        folder.Restore();
        ASSERT_EQ(FolderFiles(war3_), before) << "restore killed before step " << kill;
    }
    EXPECT_GT(kill, 10) << "every change of the restore was a kill point";
    EXPECT_TRUE(missing_.isEmpty());
}

// A copy killed by the system in the middle of its write, or whose write is
// refused there (a disk that is full; here the file size limit, whose signal
// kills unless it is ignored), for each kind of copy in turn, on a disk that
// has no unnamed files (as exFAT, FAT and ntfs-3g have none), also where its
// temporary cannot be removed then (the disk gone in the middle of the copy):
// War3's folder holds no name the journal does not hold, a refused copy is
// taken back at once, and the next start's restore brings the folder back
// byte for byte.
TEST_P(War3FolderTest, ACopyKilledOrRefusedInItsWriteLeavesOnlyNamesTheJournalHolds) {
    // The write is the same on every road, and a name's letter case plays no
    // part in it: the plain disk and the real exFAT one; and the road of
    // ntfs-3g, whose renames are a hard link and an unlink, which a disk gone
    // in the middle refuses.
    if (GetParam().road == RenameRoad::CheckedRename || GetParam().disk == Disk::IgnoresCase ||
        GetParam().disk == Disk::RemembersNames) {
        GTEST_SKIP() << "the write is walked on the plain disk and the exFAT mount, on the flag's road and the link's";
    }
    constexpr int kLimit = 64 << 10;
    constexpr int kNoFilter = 3;
    const QByteArray large(2 * kLimit, 'x');
    // The file a copy reads and the name it is written to, for each kind of
    // copy (a run-time file, a program file that took War3's place, the
    // archive's backup), killed or refused.
    const struct {
        QString source;
        const char* target;
        bool killed;
        bool removals = false;  // the removals of the name fail too
    } rows[] = {{files_ + QStringLiteral("msvcm80.dll"), "msvcm80.dll", true},
                {files_ + QStringLiteral("War3.exe"), "War3.exe", true},
                {files_ + QStringLiteral("Game.dll"), "Game.dll", true},
                {war3_ + QStringLiteral("War3Patch.mpq"), "War3Patch.mpq", true},
                {files_ + QStringLiteral("msvcm80.dll"), "msvcm80.dll", false},
                {files_ + QStringLiteral("War3.exe"), "War3.exe", false},
                {war3_ + QStringLiteral("War3Patch.mpq"), "War3Patch.mpq", false},
                {files_ + QStringLiteral("War3.exe"), "War3.exe", false, true},
                {war3_ + QStringLiteral("War3Patch.mpq"), "War3Patch.mpq", false, true}};
    for (const auto& copy : rows) {
        const std::string name = std::string(copy.target) + (copy.killed ? ", killed" : ", refused") +
                                 (copy.removals ? ", not removed" : "");
        const QByteArray small = QByteArray("small ") + copy.target;
        WriteFile(copy.source, large);
        const QMap<QString, QByteArray> before = FolderFiles(war3_);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!test::RefuseUnnamedFiles() || (copy.removals && !test::RefuseRemovals())) _exit(kNoFilter);
            // No core file: the signal's default would write one.
            prctl(PR_SET_DUMPABLE, 0);
            signal(SIGXFSZ, copy.killed ? SIG_DFL : SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            const War3Folder folder = Folder();
            folder.Swap(Box());
            folder.KeepArchive();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter) << "the system refused the seccomp filter";
        if (copy.killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << name;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        }
        EXPECT_EQ(Unrecorded(before).join(QLatin1Char(' ')).toStdString(), "") << name;
        if (!copy.killed) {
            const QString target = QLatin1String(copy.target);
            EXPECT_EQ(FolderFiles(war3_).value(target), before.value(target)) << name << ": taken back";
        }
        War3Folder::RestoreRecorded(journal_);
        Folder().Restore();
        EXPECT_EQ(FolderFiles(war3_), before) << name;
        EXPECT_FALSE(QFile::exists(journal_)) << name;
        WriteFile(copy.source, small);
    }
}

// Something takes the temporary name recorded for the client's "War3.exe"
// before the copy makes it: that file is not the client's and stays as it
// is; the copy takes the next free name, and the restore removes only that.
TEST_P(War3FolderTest, ATemporaryTakenMeanwhileIsPassedForTheNextAndKept) {
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    QString taken;
    BeforeEachStep([&] {
        if (!taken.isEmpty()) return;
        for (const SwapJournal::Entry& entry : SwapJournal(journal_).Entries()) {
            if (QFileInfo(entry.working).fileName() != QLatin1String("War3.exe") || entry.temporary.isEmpty()) continue;
            taken = entry.temporary;
            WriteFile(taken, "someone else's");
        }
    });
    const War3Folder folder = Folder();
    folder.Swap(Box());
    ASSERT_FALSE(taken.isEmpty());
    const QString takenName = QFileInfo(taken).fileName();
    QMap<QString, QByteArray> swapped = FolderFiles(war3_);
    EXPECT_EQ(swapped.value(QStringLiteral("War3.exe")), "client's War3.exe");
    EXPECT_EQ(swapped.value(takenName), "someone else's");
    EXPECT_EQ(log_.filter(QStringLiteral("was taken by something else")).size(), 1) << log_.join('\n').toStdString();
    folder.Restore();
    QMap<QString, QByteArray> expected = before;
    expected.insert(takenName, "someone else's");
    EXPECT_EQ(FolderFiles(war3_), expected);
}

// A record the client cannot read whole may describe a swap still in place:
// the start's restore takes nothing as done on its strength and says so, and
// the game start that writes the record next first moves it aside, byte for
// byte, and logs that. A record over the bound of a small file is not read at
// all.
TEST_P(War3FolderTest, ADamagedRecordIsKeptAsideWholeBeforeItIsWrittenAgain) {
    const QMap<QString, QByteArray> before = FolderFiles(war3_);
    // The client's run-time file, added by a swap whose record is damaged.
    const QByteArray clients = "client's msvcm80.dll";
    const QByteArray added = "{\"kind\":\"added\",\"working\":\"" + war3_.toUtf8() + "msvcm80.dll\",\"swap\":1,\"size\":" +
                             QByteArray::number(clients.size()) + ",\"digest\":\"" +
                             QCryptographicHash::hash(clients, kWar3Digest).toHex() + "\"}";
    struct Case {
        QByteArray record;
        bool gameStart;  // else the start's restore
        qint64 size = -1;  // of the file; -1: what the record holds
    } cases[] = {
        {"[{\"kind\":\"backup\",\"working\":\"/w/War3.exe\",\"backup\":\"/w/War3.ex", true},
        {"{\"kind\":\"added\"}", true},
        {"[" + added + ",{\"kind\":\"backup\",\"working\":\"/w/Game.dll\"}]", true},
        {"[" + added + ",{\"kind\":\"backup\",\"working\":\"/w/Game.dll\"}]", false},
        {"[" + added + ",7]", false},
        {"[]", true, platform::kMostSmallFileBytes + 1},
    };
    for (const Case& c : cases) {
        WriteFile(journal_, c.record);
        if (c.size >= 0) {
            // Blanks after the record: whole, it would read as an empty one.
            QFile padded(journal_);
            ASSERT_TRUE(padded.open(QIODevice::Append));
            ASSERT_EQ(padded.write(QByteArray(c.size - c.record.size(), ' ')), c.size - c.record.size());
        }
        log_.clear();
        if (!c.gameStart) {
            // The start's restore: what the record holds is unknown, never
            // done; nothing is changed on its strength and it stays as it is.
            WriteFile(war3_ + "msvcm80.dll", clients);
            EXPECT_FALSE(War3Folder::RestoreRecorded(journal_)) << c.record.constData();
            EXPECT_EQ(FolderFiles(dir_.path()).value(QStringLiteral("war3swap.json")), c.record);
            EXPECT_EQ(FolderFiles(war3_).value(QStringLiteral("msvcm80.dll")), clients);
            EXPECT_GE(log_.filter(QStringLiteral("is damaged")).size(), 1) << log_.join('\n').toStdString();
            ASSERT_TRUE(QFile::remove(war3_ + "msvcm80.dll") && QFile::remove(journal_));
            continue;
        }
        Folder().Swap(Box());
        const QStringList aside = QDir(dir_.path()).entryList({QStringLiteral("war3swap.json.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.record.constData();
        const QString path = dir_.filePath(aside.front());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.size(), c.size < 0 ? c.record.size() : c.size);
        EXPECT_EQ(kept.read(c.record.size()), c.record);
        EXPECT_EQ(log_.filter(QStringLiteral("kept as \"%1\"").arg(path)).size(), 1) << log_.join('\n').toStdString();
        QFile::remove(path);
        // The new record holds the game start's changes, and undoes them.
        Folder().Restore();
        EXPECT_EQ(FolderFiles(war3_), before) << c.record.constData();
        EXPECT_FALSE(QFile::exists(journal_));
    }
}

// A copy whose bytes the disk cannot keep (every sync refused, as by a failing
// disk) is no copy: its temporary is gone again and the failure is said, so
// that no file that may not be whole takes one of War3's names.
TEST(War3FolderCopy, ACopyThatCannotBePutOnDiskIsTakenBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.filePath(QStringLiteral("War3.exe"));
    const QString temporary = dir.filePath(QStringLiteral("War3.exe.korvath-tmp"));
    WriteFile(from, "client's War3.exe");
    constexpr int kNoFilter = 3;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!test::RefuseSyncs()) _exit(kNoFilter);
        QString reason;
        int error = 0;
        CopyWritten written;
        const CopyOutcome outcome = CopyToTemporary(from, temporary, [] {}, reason, error, written);
        _exit(outcome == CopyOutcome::Failed && reason.contains(QStringLiteral("cannot be put on disk")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter) << "the system refused the seccomp filter";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy was not refused for its sync";
    EXPECT_FALSE(QFile::exists(temporary));
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, War3FolderTest,
                         ::testing::Values(DiskRoad{Disk::Plain, RenameRoad::Flag}, DiskRoad{Disk::Plain, RenameRoad::Link},
                                           DiskRoad{Disk::Plain, RenameRoad::CheckedRename}),
                         DiskRoadName);
// exFAT and FAT (USB sticks, shared partitions) find every letter case of a
// name, and refuse the no-replace flag and hard links; through FUSE the
// kernel remembers the names it looked up.
INSTANTIATE_TEST_SUITE_P(DiskIgnoringCase, War3FolderTest,
                         ::testing::Values(DiskRoad{Disk::IgnoresCase, RenameRoad::Flag},
                                           DiskRoad{Disk::IgnoresCase, RenameRoad::CheckedRename},
                                           DiskRoad{Disk::RemembersNames, RenameRoad::Flag},
                                           DiskRoad{Disk::RemembersNames, RenameRoad::CheckedRename},
                                           DiskRoad{Disk::Exfat, RenameRoad::Flag}),
                         DiskRoadName);

TEST(War3FolderNameTest, TheGameFolderEndsAtTheLastSeparator) {
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("C:\\Games\\W3\\war3.exe")), QStringLiteral("C:\\Games\\W3\\"));
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("/g/w/Frozen Throne.exe")), QStringLiteral("/g/w/"));
    EXPECT_EQ(War3Folder::GameFolder(QStringLiteral("War3.exe")), QString());
}

}  // namespace
}  // namespace korvath
