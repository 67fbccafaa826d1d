/*
 * Exercises NoReplaceRename on real files in temporary folders, in two ways. The parameterised
 * fixture holds a RenameRoadScope and repeats one set of expectations on the road each parameter
 * names. The remaining tests swap single system calls through SetRenameCalls, do one rename, and
 * hand back an empty RenameCalls before they look at the result. The swapped calls are shared by
 * the whole program, so a test that left its own in place would change the renames of those after
 * it.
 */
#include "platform/paths/NoReplaceRename.h"

#include "tests/platform/paths/PlantedFiles.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

using test::Plant;
using test::ReadAll;
using test::RenameRoad;

// The road is declared before the folder, so it is in force before the test body runs and the
// folder is removed before it ends.
class NoReplaceRenameTest : public ::testing::TestWithParam<RenameRoad> {
protected:
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QStringList Names() const {
        // System is needed for a link to nothing to be listed at all, and Hidden for a leftover
        // dot file to show. Sorting by name lets the result be compared with a fixed list.
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    test::RenameRoadScope road_{GetParam()};
    QTemporaryDir dir_;
};

// On every road: a file and a symbolic link (the link itself) take their new
// names; whatever has the new name already (a file, a link to nothing, a
// folder) keeps it, and so does the file that was to be renamed.
TEST_P(NoReplaceRenameTest, MovesAFileOrALinkAndNeverReplacesWhatHasTheNewName) {
    Plant(Path("a"), "a's bytes");
    RenameOutcome moved = NoReplaceRename(Path("a"), Path("b"));
    ASSERT_TRUE(moved.ok()) << moved.reason.toStdString();
    EXPECT_EQ(ReadAll(Path("b")), "a's bytes");
    // The link points at b, so if link2 still gives b as its target, the link itself moved and not
    // the file behind it.
    ASSERT_TRUE(QFile::link(Path("b"), Path("link")));
    moved = NoReplaceRename(Path("link"), Path("link2"));
    ASSERT_TRUE(moved.ok()) << moved.reason.toStdString();
    EXPECT_EQ(QFileInfo(Path("link2")).symLinkTarget(), Path("b"));

    Plant(Path("file"), "the user's");
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    // Two of these catch a look that follows links: "dangling" would seem free, and "link2" leads
    // to b, the very file being renamed.
    for (const char* taken : {"file", "dangling", "folder", "link2"}) {
        const RenameOutcome refused = NoReplaceRename(Path("b"), Path(taken));
        EXPECT_EQ(refused.error, EEXIST) << taken << ": " << refused.reason.toStdString();
        EXPECT_TRUE(refused.TargetExists()) << taken;
        EXPECT_TRUE(refused.reason.contains(Path(taken))) << refused.reason.toStdString();
    }
    EXPECT_EQ(ReadAll(Path("b")), "a's bytes");
    EXPECT_EQ(ReadAll(Path("file")), "the user's");
    EXPECT_EQ(QFileInfo(Path("dangling")).symLinkTarget(), Path("nowhere"));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    // The exact list also shows that "a" and "link" are gone and that no helper name stayed
    // behind.
    EXPECT_EQ(Names(), (QStringList{"b", "dangling", "file", "folder", "link2"}));

    // Here the reason has to name the old path, whereas a refusal for a taken name has to name the
    // new one.
    const RenameOutcome missing = NoReplaceRename(Path("gone"), Path("c"));
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(missing.reason.contains(Path("gone"))) << missing.reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("c")));
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, NoReplaceRenameTest, test::EveryRenameRoad(), test::RenameRoadName);

// These calls report 0 or the error number itself, not -1, so errno is read at once, before
// another call can change it.
int Answer(int result) { return result == 0 ? 0 : errno; }

// The system's calls, each written down by name as it is made.
RenameCalls RecordedCalls(QStringList& calls) {
    // The functions are given by position: no-replace rename, link, unlink, rename. They keep a
    // reference to the list, which must outlive their use.
    return {[&calls](const char* from, const char* to) {
                calls << QStringLiteral("renameNoReplace");
                return Answer(renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
            },
            [&calls](const char* from, const char* to) {
                calls << QStringLiteral("link");
                return Answer(::link(from, to));
            },
            [&calls](const char* path) {
                calls << QStringLiteral("unlink");
                return Answer(::unlink(path));
            },
            [&calls](const char* from, const char* to) {
                calls << QStringLiteral("rename");
                return Answer(std::rename(from, to));
            }};
}

// Which answers of the system send the rename down the next road, and which
// come back as they are.
TEST(NoReplaceRenameRoadsTest, EachRefusalTakesTheNextRoadAndAnyOtherFailureComesBack) {
    // For example, EINVAL then 0 makes the hard link and unlinks the old name. EINVAL then EPERM
    // ends in a plain rename, which needs no unlink. EACCES at the first call stops there, with
    // the file still under its old name.
    const struct {
        int flag;  // the no-replace rename's answer (0: the system's own)
        int link;  // the hard link's answer (0: the system's own)
        const char* calls;
        int error;
    } cases[] = {
        {EINVAL, 0, "renameNoReplace link unlink", 0},
        {ENOSYS, 0, "renameNoReplace link unlink", 0},
        {EOPNOTSUPP, 0, "renameNoReplace link unlink", 0},
        {EINVAL, EPERM, "renameNoReplace link rename", 0},
        {EINVAL, EOPNOTSUPP, "renameNoReplace link rename", 0},
        {ENOSYS, ENOSYS, "renameNoReplace link rename", 0},
        {EACCES, 0, "renameNoReplace", EACCES},
        {EINVAL, EACCES, "renameNoReplace link", EACCES},
        {EINVAL, EMLINK, "renameNoReplace link", EMLINK},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.flag) + "/" + std::to_string(c.link);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString to = dir.filePath(QStringLiteral("to"));
        Plant(from, "bytes");
        QStringList calls;
        // Calls that are not replaced below still act on the disk, so the checks on the files see
        // real results.
        RenameCalls answers = RecordedCalls(calls);
        if (c.flag) {
            answers.renameNoReplace = [&calls, error = c.flag](const char*, const char*) {
                calls << QStringLiteral("renameNoReplace");
                return error;
            };
        }
        if (c.link) {
            answers.link = [&calls, error = c.link](const char*, const char*) {
                calls << QStringLiteral("link");
                return error;
            };
        }
        SetRenameCalls(answers);
        const RenameOutcome outcome = NoReplaceRename(from, to);
        // Done before the list goes out of scope, since the installed functions refer to it.
        SetRenameCalls({});
        EXPECT_EQ(calls.join(QLatin1Char(' ')).toStdString(), c.calls) << name;
        EXPECT_EQ(outcome.error, c.error) << name << ": " << outcome.reason.toStdString();
        EXPECT_EQ(ReadAll(c.error ? from : to), "bytes") << name;
        EXPECT_FALSE(QFileInfo::exists(c.error ? to : from)) << name;
        EXPECT_EQ(outcome.reason.isEmpty(), c.error == 0) << name;
    }
}

// A link made whose old name then cannot go: the new name goes again, and the
// file keeps the name it had.
TEST(NoReplaceRenameRoadsTest, TheNewNameGoesAgainWhenTheOldOneCannotBeRemoved) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    Plant(from, "bytes");
    RenameCalls answers;
    answers.renameNoReplace = [](const char*, const char*) { return EINVAL; };
    const QByteArray source = QFile::encodeName(from);
    // Only the old name is refused. Removing the new name reaches the real unlink, without which
    // the step back could not succeed.
    answers.unlink = [&source](const char* path) { return source == path ? EBUSY : Answer(::unlink(path)); };
    SetRenameCalls(answers);
    const RenameOutcome outcome = NoReplaceRename(from, to);
    SetRenameCalls({});
    EXPECT_EQ(outcome.error, EBUSY);
    EXPECT_TRUE(outcome.reason.contains(from)) << outcome.reason.toStdString();
    EXPECT_EQ(ReadAll(from), "bytes");
    EXPECT_FALSE(QFileInfo::exists(to));
}

// Without the flag and without links, the look at the new name and the
// rename happen while the program holds the lock on the new name's folder.
TEST(NoReplaceRenameRoadsTest, TheCheckedRenameHoldsTheFoldersLock) {
    QTemporaryDir dir;
    // A folder apart from the old name's, so that a lock taken on the wrong one of the two would
    // be noticed.
    QDir().mkdir(dir.filePath(QStringLiteral("into")));
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("into/to"));
    Plant(from, "bytes");
    // Stays -1 if the rename is never called, which the final comparison with 1 tells apart from
    // called without the lock (0).
    int lockedAtRename = -1;
    RenameCalls answers;
    answers.renameNoReplace = [](const char*, const char*) { return EINVAL; };
    answers.link = [](const char*, const char*) { return EPERM; };
    answers.rename = [&](const char* source, const char* target) {
        const int folder = open(QFile::encodeName(dir.filePath(QStringLiteral("into"))).constData(), O_RDONLY | O_DIRECTORY);
        // flock belongs to the open file, not the process, so this fresh descriptor conflicts even
        // with a lock this same program holds. LOCK_NB makes the attempt fail at once where
        // waiting would hang the test.
        lockedAtRename = flock(folder, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(folder);
        return Answer(std::rename(source, target));
    };
    SetRenameCalls(answers);
    const RenameOutcome outcome = NoReplaceRename(from, to);
    SetRenameCalls({});
    EXPECT_TRUE(outcome.ok()) << outcome.reason.toStdString();
    EXPECT_EQ(lockedAtRename, 1);
    EXPECT_EQ(ReadAll(to), "bytes");
}

}  // namespace
}  // namespace platform
