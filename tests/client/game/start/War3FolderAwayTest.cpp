#include "client/game/start/War3Folder.h"

#include "FolderFiles.h"

#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3Look.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/FolderListings.h"
#include "platform/process/ProcessList.h"
#include "testkit/war3/War3Scope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvath {
namespace {

using test::FolderFiles;
using test::WriteFile;

// The account's view of one folder that it may not list, as a folder without
// read permission is to any account but root.
class UnlistedFolder final : public platform::AccountAccess {
public:
    explicit UnlistedFolder(QString folder) : folder_(QDir::cleanPath(folder)) {}
    bool MayRead(const QString& path) const override {
        return QDir::cleanPath(path) != folder_ && platform::AccountAccess::MayRead(path);
    }

private:
    QString folder_;
};

// Why the disk under `folder` refuses to take a folder's read permission
// away (NTFS through ntfs-3g without a permission mapping), or nothing.
QString PermissionsRefusedIn(const QString& folder) {
    const QString probe = folder + QStringLiteral("/permissions probe");
    if (!QDir().mkpath(probe)) return QStringLiteral("no folder can be made in ") + folder;
    const bool taken = QFile::setPermissions(probe, QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(probe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().rmdir(probe);
    return taken ? QString() : QStringLiteral("the disk under %1 refuses to change a folder's permissions").arg(folder);
}

// A swapped War3 folder on a disk of its own ("disk"), reached as it is or
// through a folder link ("games" leads to "disk"), with the client's
// "war3files" and the swap's record beside.
class War3FolderAwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("disk"))));
        ASSERT_TRUE(QFile::link(dir_.filePath(QStringLiteral("disk")), dir_.filePath(QStringLiteral("games"))));
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq"}) {
            WriteFile(disk_ + name, QByteArray("war3's ") + name);
        }
        for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "msvcp80.dll"}) {
            WriteFile(files_ + name, QByteArray("client's ") + name);
        }
        SetLogSink([this](const QString& line) { log_ << line; });
        SetSystemMessageBoxHandler([this](const QString& text) { boxes_ << text; });
        // Another test's War3 must not hold this folder's restore.
        testkit::SeeOnlyTheWar3sUnder(dir_.path());
    }
    void TearDown() override {
        platform::SetProcessScope(nullptr);
        platform::SetThisAccount(nullptr);
        SetSystemMessageBoxHandler(nullptr);
        SetLogSink(nullptr);
    }
    QByteArray Record() const {
        QFile file(journal_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString disk_ = dir_.filePath(QStringLiteral("disk/Warcraft III/"));
    QString linked_ = dir_.filePath(QStringLiteral("games/Warcraft III/"));
    QString files_ = dir_.filePath(QStringLiteral("program/war3files/"));
    QString journal_ = dir_.filePath(QStringLiteral("war3swap.json"));
    QStringList log_;
    QStringList boxes_;
};

// War3's folder away at the restores after a game: renamed away (its disk
// mounted elsewhere for a while), reached through a folder link that leads
// nowhere (its disk not mounted), there but not to be listed, an empty mount
// point at its path, or another War3 (a disk of the same label) there. Nothing
// is taken as undone and nothing of the other War3 changes: the record stays
// byte for byte through the start's restore and the game's, again and again;
// the user hears of it once; and once the folder is back the next restore
// gives every file back byte for byte.
TEST_F(War3FolderAwayTest, ARecordWaitsForItsFolderAndTheRestoreAfterItIsBackIsWhole) {
    const QString unmounted = dir_.filePath(QStringLiteral("disk unmounted"));
    const QString elsewhere = dir_.filePath(QStringLiteral("disk/War3 elsewhere"));
    QMap<QString, QByteArray> another;
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll", "War3Patch.mpq", "msvcp80.dll"}) {
        another.insert(QLatin1String(name), QByteArray("another disk's ") + name);
    }
    const struct {
        const char* what;
        bool throughLink;
        std::function<void()> away;
        std::function<void()> back;
        // Why the disk under the test's folder cannot take the row, or nothing.
        std::function<QString()> refused = [] { return QString(); };
    } rows[] = {
        // The folder is renamed by its name without a closing "/": where a
        // disk refuses the no-replace rename (NTFS through ntfs-3g), Qt's
        // other road fails on a target named with one.
        {"renamed away", false,
         [&] { ASSERT_TRUE(QDir().rename(QDir::cleanPath(disk_), elsewhere)); },
         [&] { ASSERT_TRUE(QDir().rename(elsewhere, QDir::cleanPath(disk_))); }},
        {"an empty mount point at its path", false,
         [&] { ASSERT_TRUE(QDir().rename(QDir::cleanPath(disk_), elsewhere) && QDir().mkpath(disk_)); },
         [&] { ASSERT_TRUE(QDir().rmdir(disk_) && QDir().rename(elsewhere, QDir::cleanPath(disk_))); }},
        {"another War3 at its path", false,
         [&] {
             ASSERT_TRUE(QDir().rename(QDir::cleanPath(disk_), elsewhere));
             for (auto file = another.cbegin(); file != another.cend(); ++file) WriteFile(disk_ + file.key(), file.value());
         },
         [&] {
             EXPECT_EQ(FolderFiles(disk_), another) << "nothing of the other War3 changed";
             ASSERT_TRUE(QDir(disk_).removeRecursively() && QDir().rename(elsewhere, QDir::cleanPath(disk_)));
         }},
        {"through a link that leads nowhere", true,
         [&] { ASSERT_TRUE(QDir().rename(dir_.filePath(QStringLiteral("disk")), unmounted)); },
         [&] { ASSERT_TRUE(QDir().rename(unmounted, dir_.filePath(QStringLiteral("disk")))); }},
        {"not to be listed", false,
         [&] {
             platform::SetThisAccount(std::make_shared<UnlistedFolder>(disk_));
             // Without root the folder's own permissions refuse the listing too.
             ASSERT_TRUE(QFile::setPermissions(disk_, QFileDevice::WriteOwner | QFileDevice::ExeOwner));
         },
         [&] {
             platform::SetThisAccount(nullptr);
             ASSERT_TRUE(
                 QFile::setPermissions(disk_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
         },
         [&] { return PermissionsRefusedIn(dir_.path()); }},
    };
    QStringList skipped;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (const QString why = row.refused(); !why.isEmpty()) {
            skipped << QStringLiteral("\"%1\": %2").arg(QLatin1String(row.what), why);
            continue;
        }
        boxes_.clear();
        const QString war3 = row.throughLink ? linked_ : disk_;
        const QMap<QString, QByteArray> before = FolderFiles(war3);
        const War3Folder folder(war3 + QStringLiteral("War3.exe"), files_, journal_);
        ASSERT_TRUE(folder.Swap({}).ready) << log_.join(QLatin1Char('\n')).toStdString();
        WriteFile(war3 + QStringLiteral("War3Patch.mpq"), "patched");
        const QMap<QString, QByteArray> swapped = FolderFiles(war3);
        const QByteArray record = Record();
        ASSERT_FALSE(record.isEmpty());

        row.away();
        if (HasFatalFailure()) return;
        for (int restore = 0; restore < 3; ++restore) {
            EXPECT_FALSE(War3Folder::RestoreRecorded(journal_)) << "the start's restore " << restore;
            EXPECT_FALSE(folder.Restore()) << "the restore at a game's end " << restore;
            EXPECT_EQ(Record(), record) << restore;
        }
        EXPECT_EQ(boxes_.size(), 1) << boxes_.join(QLatin1Char('\n')).toStdString();
        const QString box = boxes_.join(QLatin1Char('\n'));
        EXPECT_TRUE(box.contains(QDir::cleanPath(war3)) && box.contains(QStringLiteral("不可用"))) << box.toStdString();

        row.back();
        if (HasFatalFailure()) return;
        EXPECT_EQ(FolderFiles(war3), swapped) << "nothing was changed while it was away";
        EXPECT_TRUE(War3Folder::RestoreRecorded(journal_));
        EXPECT_EQ(FolderFiles(war3), before);
        EXPECT_FALSE(QFile::exists(journal_));
        EXPECT_EQ(boxes_.size(), 1);
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << "rows skipped: " << skipped.join(QStringLiteral("; ")).toStdString();
}

// A folder of War3's that is away keeps its own changes waiting, not those
// of another War3 folder the record holds.
TEST_F(War3FolderAwayTest, AnotherFolderOfTheRecordIsRestoredMeanwhile) {
    const QString other = dir_.filePath(QStringLiteral("other/War3/"));
    for (const char* name : {"War3.exe", "Storm.dll", "Game.dll"}) WriteFile(other + name, QByteArray("other ") + name);
    const QMap<QString, QByteArray> before = FolderFiles(other);
    ASSERT_TRUE(War3Folder(disk_ + QStringLiteral("War3.exe"), files_, journal_).Swap({}).ready);
    ASSERT_TRUE(War3Folder(other + QStringLiteral("War3.exe"), files_, journal_).Swap({}).ready);
    const QString away = dir_.filePath(QStringLiteral("disk unmounted"));
    ASSERT_TRUE(QDir().rename(dir_.filePath(QStringLiteral("disk")), away));
    EXPECT_FALSE(War3Folder::RestoreRecorded(journal_));
    EXPECT_EQ(FolderFiles(other), before);
    ASSERT_TRUE(QDir().rename(away, dir_.filePath(QStringLiteral("disk"))));
    EXPECT_TRUE(War3Folder::RestoreRecorded(journal_));
    EXPECT_FALSE(QFile::exists(journal_));
}

// A swap and a restore look at War3's folder through one listing each, kept
// true by their own copies, renames and removals, however many changes the
// record holds.
TEST_F(War3FolderAwayTest, ASwapAndARestoreListWar3sFolderOnce) {
    const QMap<QString, QByteArray> before = FolderFiles(disk_);
    const auto listings = [](const std::function<void()>& step) {
        const int64_t first = platform::FolderListings::Count();
        step();
        return platform::FolderListings::Count() - first;
    };
    const War3Folder folder(disk_ + QStringLiteral("War3.exe"), files_, journal_);
    EXPECT_EQ(listings([&] { ASSERT_TRUE(folder.Swap({}).ready); }), 2) << "War3's folder and the client's";
    QList<SwapJournal::Entry> added;
    for (int i = 1; i <= 60; ++i) {
        const QString path = QDir::cleanPath(disk_ + QStringLiteral("added%1.dll").arg(i));
        WriteFile(path, "client's");
        SwapJournal::Entry entry{SwapJournal::Entry::Kind::Added, path, {}, {}};
        entry.swap = 2;
        entry.size = 8;
        entry.digest = QCryptographicHash::hash("client's", kWar3Digest).toHex();
        added.append(entry);
    }
    ASSERT_TRUE(SwapJournal(journal_).Record(added));
    EXPECT_EQ(listings([&] { EXPECT_TRUE(War3Folder::RestoreRecorded(journal_)); }), 1);
    EXPECT_EQ(FolderFiles(disk_), before);
    EXPECT_FALSE(QFile::exists(journal_));
}

}  // namespace
}  // namespace korvath
