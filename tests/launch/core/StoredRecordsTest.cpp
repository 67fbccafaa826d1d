// The records the updater reads back to act on, and what they let it remove.
#include "launch/core/FailedRelease.h"
#include "launch/core/PatchFolder.h"
#include "launch/core/StaleTemporaries.h"
#include "launch/core/StoredPackages.h"
#include "launch/core/Updater.h"
#include "launch/core/UpdaterSwap.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/launch/core/AccountView.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

const QByteArray kJournalMark = "korvath launch journal\n";

class StoredRecords : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        Install();
    }
    // Runs the start of an updater: what it does before it asks anything.
    void Start() {
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        updater.Load();
    }
    bool Exists(const QString& relative) const { return QFileInfo::exists(Path(relative)); }
    // Notes what `name` in the patch folder holds now as the package stored there.
    void NoteStored(const QString& name) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(Path(QStringLiteral("patch/") + name)).constData(), &info), 0);
        ASSERT_TRUE(NoteStoredPackage(Path(QStringLiteral("patch")), name, {info.st_dev, info.st_ino, info.st_size}));
    }
};

// Each record counts only while no account but this one may write it: one
// everyone may write, or a group with other members, is passed over and
// said in the log, and nothing is done at its word; one that only this
// account's own group may write counts as one only its owner may.
TEST_F(StoredRecords, ARecordAnotherAccountMayWriteIsPassedOver) {
    const gid_t group = ::getegid();
    const struct {
        const char* name;
        QString record;                 // whose mode is set
        std::function<void()> plant;    // the record, and what it would have done
        std::function<bool()> actedOn;  // it was done
    } records[] = {
        {"a journal", Path(QStringLiteral("launch.journal")),
         [&] {
             Write(QStringLiteral("mine.bin.launch-tmp"), "a temporary");
             Write(QStringLiteral("launch.journal"), kJournalMark + "+mine.bin.launch-tmp\n");
         },
         [&] {
             Start();
             return !Exists(QStringLiteral("mine.bin.launch-tmp"));
         }},
        {"an INI block an earlier version released", Path(QStringLiteral("tmpb.ini")),
         [&] {
             QByteArray block = "[version]\r\nver=1.0.2.7\r\n[file]\r\nnum=1\r\n1=a.bin\r\n[filelong]\r\n1=1\r\n";
             Write(QStringLiteral("tmpb.ini"), block.append(QByteArray(100 * 1024 - block.size(), '\0')));
             Write(QStringLiteral("a.bin.launch-tmp"), "a temporary");
         },
         [&] {
             Start();
             return !Exists(QStringLiteral("a.bin.launch-tmp"));
         }},
        {"the record of a new updater", Path(QStringLiteral("launch.new.md5")),
         [&] {
             Write(QStringLiteral("launch"), "the updater");
             Write(QStringLiteral("launch.new"), "a new updater");
             ASSERT_TRUE(RecordStagedUpdater(program_.path(), Path(QStringLiteral("launch.new")), nullptr));
         },
         [&] {
             Start();
             return Read(QStringLiteral("launch")) == "a new updater";
         }},
        {"the new updater a record vouches for", Path(QStringLiteral("launch.new")),
         [&] {
             Write(QStringLiteral("launch"), "the updater");
             Write(QStringLiteral("launch.new"), "a new updater");
             ASSERT_TRUE(RecordStagedUpdater(program_.path(), Path(QStringLiteral("launch.new")), nullptr));
         },
         [&] {
             Start();
             return Read(QStringLiteral("launch")) == "a new updater";
         }},
        {"a note of a failed release", FailedReleasePath(program_.path()),
         [&] { ASSERT_TRUE(NoteFailedRelease(program_.path(), QStringLiteral("p_1_0_2_7.exe"), 1000)); },
         [&] { return FailedBefore(program_.path(), QStringLiteral("p_1_0_2_7.exe"), 1000); }},
        {"the note of stored packages", StoredPackagesPath(),
         [&] {
             Write(QStringLiteral("patch/p_1_0_2_5.exe"), "an old package");
             NoteStored(QStringLiteral("p_1_0_2_5.exe"));
         },
         [&] {
             CleanPatchFolder(QString(), QStringLiteral("1.0.2.6"), QString());
             return !Exists(QStringLiteral("patch/p_1_0_2_5.exe"));
         }},
    };
    const struct {
        const char* name;
        mode_t mode;
        bool ownGroup;
        bool counts;
    } modes[] = {
        {"only its owner may write it", 0644, false, true},
        {"its owner's own group may write it", 0664, true, true},
        {"a group of other accounts may write it", 0664, false, false},
        {"every account may write it", 0666, true, false},
    };
    for (const auto& r : records) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(r.name) + ", " + m.name);
            QDir(program_.path()).removeRecursively();
            QDir(user_.path()).removeRecursively();
            QDir().mkpath(user_.path());
            Install();
            r.plant();
            const QByteArray path = QFile::encodeName(r.record);
            ASSERT_EQ(::chown(path.constData(), static_cast<uid_t>(-1), group), 0);
            ASSERT_EQ(::chmod(path.constData(), m.mode), 0);
            auto view = std::make_shared<AccountView>();
            view->ownGroups = m.ownGroup ? QList<gid_t>{group} : QList<gid_t>{};
            const ActingAs account(view);
            log_.clear();
            EXPECT_EQ(r.actedOn(), m.counts);
            EXPECT_EQ(log_.filter(QStringLiteral("passed over")).filter(QFileInfo(r.record).fileName()).isEmpty(), m.counts)
                << log_.join('\n').toStdString();
        }
    }
}

// The clean-up removes the very file a package was stored in, and nothing
// else that has its name: a file the user put there since (of the same
// size, in its place) and the package changed since are his.
TEST_F(StoredRecords, TheCleanUpRemovesOnlyTheFileThePackageWasStoredIn) {
    const struct {
        const char* name;
        std::function<void()> change;
        bool removed;
    } cases[] = {
        {"the package as it was stored", [] {}, true},
        {"a file of the user's put at its name",
         [this] {
             Write(QStringLiteral("patch/mine.exe"), "the user's own program");
             ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("patch/mine.exe"))).constData(),
                                QFile::encodeName(Path(QStringLiteral("patch/p_1_0_2_5.exe"))).constData()),
                       0);
         },
         false},
        {"the package grown since",
         [this] {
             QFile file(Path(QStringLiteral("patch/p_1_0_2_5.exe")));
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Path(QStringLiteral("patch"))).removeRecursively();
        // Of the length of the user's program below.
        Write(QStringLiteral("patch/p_1_0_2_5.exe"), "an old package of 22 b");
        NoteStored(QStringLiteral("p_1_0_2_5.exe"));
        c.change();
        const QByteArray held = Read(QStringLiteral("patch/p_1_0_2_5.exe"));
        log_.clear();
        CleanPatchFolder(QString(), QStringLiteral("1.0.2.6"), QString());
        EXPECT_EQ(Exists(QStringLiteral("patch/p_1_0_2_5.exe")), !c.removed);
        if (c.removed) continue;
        EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_5.exe")), held);
        EXPECT_FALSE(log_.filter(QStringLiteral("it is not the file the package was stored in")).isEmpty())
            << log_.join('\n').toStdString();
        // What the note named is gone: it names it no more.
        EXPECT_TRUE(StoredPackages(Path(QStringLiteral("patch"))).isEmpty());
    }
}

// A killed release's temporaries go by the names its journal records, in
// the series each takes where its first name is taken ("-2", …), and
// nothing that merely resembles one does.
TEST(StaleTemporaries, TheSeriesOfEachTemporaryNameGoesAndNothingElse) {
    const TempFolder program;
    const QStringList temporaries{QStringLiteral("a.bin.launch-tmp"),   QStringLiteral("a.bin.launch-tmp-2"),
                                  QStringLiteral("data/x.bin.tmp-12"),  QStringLiteral("data/x.bin.xxx.launch-tmp-3"),
                                  QStringLiteral("tmpb.ini-2"),         QStringLiteral("launch.new-2")};
    const QStringList others{QStringLiteral("a.bin.launch-tmp-"),   QStringLiteral("a.bin.launch-tmp-2x"),
                             QStringLiteral("a.bin.launch-tmp.2"),  QStringLiteral("data/x.bin.tmp2"),
                             QStringLiteral("data/tmpb.ini-2"),     QStringLiteral("launch.new-2-2x")};
    QByteArray journal = kJournalMark;
    for (const QString& name : temporaries + others) {
        program.Write(name, "bytes");
        journal += '+' + name.toUtf8() + '\n';
    }
    program.Write(QStringLiteral("launch.journal"), journal);
    QStringList removed = RemoveStaleTemporaries(program.path());
    for (QString& path : removed) path = QDir(program.path()).relativeFilePath(path);
    removed.sort();
    QStringList expected = temporaries + QStringList{QStringLiteral("launch.journal")};
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : others) EXPECT_EQ(program.Read(name), "bytes") << name.toStdString();
}

}  // namespace
}  // namespace launcher::test
