#include "platform/paths/GroupAccess.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct stat Entry(mode_t mode, gid_t group) {
    struct stat info {};
    info.st_mode = mode;
    info.st_gid = group;
    return info;
}

// What a made file or folder gets, by the folder's mode and group and its
// own: its group's access where it is of the folder's group, never others'
// write, and the sticky bit of a sticky folder; a record no write but its
// owner's.
TEST(GroupAccess, WhatIsMadeGetsTheGroupAccessItsFolderGivesAndOthersNoWrite) {
    const struct {
        const char* name;
        mode_t folder;
        gid_t folderGroup;
        mode_t made;
        gid_t madeGroup;
        mode_t given;
        mode_t record;  // what WithFolderReadAccess gives
    } cases[] = {
        {"a file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0644, 100, 0664, 0644},
        {"a program in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0755, 100, 0775, 0755},
        {"an owner-only file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0600, 100, 0660, 0640},
        {"a read-only file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0444, 100, 0444, 0444},
        {"a folder in a shared folder", S_IFDIR | 02775, 100, S_IFDIR | 0755, 100, 02775, 02755},
        {"a folder in a group-writable folder without setgid", S_IFDIR | 0770, 100, S_IFDIR | 0700, 100, 0770, 0750},
        {"a file of another group", S_IFDIR | 02775, 100, S_IFREG | 0644, 200, 0644, 0644},
        {"a folder of another group", S_IFDIR | 02775, 100, S_IFDIR | 0755, 200, 0755, 0755},
        {"a file in a folder of the owner's alone", S_IFDIR | 0700, 100, S_IFREG | 0600, 100, 0600, 0600},
        {"a file under the umask 077 in a folder the group reads", S_IFDIR | 0750, 100, S_IFREG | 0600, 100, 0640, 0640},
        {"a file of the folder's group in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0644, 100, 0664, 0644},
        {"a file of another group in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0644, 200, 0644, 0644},
        {"a program in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0755, 200, 0755, 0755},
        {"a file under the umask 000 in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0666, 200, 0664,
         0644},
        {"a read-only file in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0444, 200, 0444, 0444},
        {"a folder in a folder everyone may write", S_IFDIR | 0777, 100, S_IFDIR | 0755, 100, 0775, 0755},
        {"a folder of another group in a sticky folder everyone may write", S_IFDIR | 01777, 100, S_IFDIR | 0777, 200,
         01775, 01755},
        {"a file in a sticky folder everyone may write", S_IFDIR | 01777, 100, S_IFREG | 0644, 100, 0664, 0644},
        {"a folder in a sticky folder of the owner's alone", S_IFDIR | 01700, 100, S_IFDIR | 0700, 100, 01700, 01700},
        {"a file in a folder everyone reads", S_IFDIR | 0755, 100, S_IFREG | 0600, 200, 0600, 0600},
    };
    for (const auto& c : cases) {
        const struct stat folder = Entry(c.folder, c.folderGroup);
        const struct stat made = Entry(c.made, c.madeGroup);
        EXPECT_EQ(WithFolderGroupAccess(folder, made), c.given) << c.name;
        EXPECT_EQ(WithFolderReadAccess(folder, made), c.record) << c.name;
    }
}

// The group what is made takes: the folder's wherever the folder's group may
// write, setgid or not; elsewhere its own.
TEST(GroupAccess, WhatIsMadeInAFolderItsGroupMayWriteTakesTheFoldersGroup) {
    const struct {
        const char* name;
        mode_t folder;
        gid_t made;  // the group what is made gets from its maker
        gid_t given;
    } cases[] = {
        {"a group-writable folder without setgid", S_IFDIR | 0775, 200, 100},
        {"a group-writable setgid folder", S_IFDIR | 02775, 100, 100},
        {"a folder everyone may write", S_IFDIR | 0777, 200, 100},
        {"a folder only its group may read", S_IFDIR | 0755, 200, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderGroupFor(Entry(c.folder, 100), Entry(S_IFREG | 0644, c.made)), c.given) << c.name;
    }
}

// Under the umask 022 of a user's session, and under 000 where nothing is
// taken away, in a folder of the user's own group opened to it, to everyone
// and to everyone with the sticky bit: a folder made there and a new save
// are the group's too and never everyone's to write; a folder made in a
// sticky one is sticky; a save over a file everyone could write takes that
// write away, and one over a file of the owner's keeps its mode.
TEST(GroupAccess, FoldersAndSavesInASharedFolderAreTheGroupsButNeverEveryonesToWrite) {
    const struct {
        const char* name;
        mode_t folder;
        mode_t umask;
        mode_t madeFolder;
        mode_t newSave;
    } cases[] = {
        {"opened to the group", 02775, 022, 02775, 0664},
        {"opened to the group, umask 000", 02775, 0, 02775, 0664},
        {"opened to everyone", 0777, 022, 0775, 0664},
        {"opened to everyone, umask 000", 0777, 0, 0775, 0664},
        {"opened to everyone, sticky", 01777, 022, 01775, 0664},
        {"opened to everyone, sticky, umask 000", 01777, 0, 01775, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Of the user's own group, wherever the temporary folders are.
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), static_cast<uid_t>(-1), ::getegid()), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folder), 0);
        const auto mode = [&](const QString& name) {
            struct stat info {};
            return ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
        };
        const auto plain = [&](const QString& name, mode_t made) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(::fchmod(file.handle(), made), 0);
        };
        plain(QStringLiteral("own.xml"), 0644);
        plain(QStringLiteral("open.xml"), 0666);
        const mode_t umask = ::umask(c.umask);
        EXPECT_TRUE(MakeSharedFolder(dir.filePath(QStringLiteral("made"))));
        EXPECT_FALSE(MakeSharedFolder(dir.filePath(QStringLiteral("made"))));
        for (const char* name : {"made/new.xml", "own.xml", "open.xml"}) {
            WholeFile save(dir.filePath(QLatin1String(name)));
            EXPECT_TRUE(save.Open() && save.Write("saved") && save.Commit()) << name;
        }
        ::umask(umask);
        EXPECT_EQ(mode(QStringLiteral("made")), c.madeFolder);
        EXPECT_EQ(mode(QStringLiteral("made/new.xml")), c.newSave);
        EXPECT_EQ(mode(QStringLiteral("own.xml")), mode_t{0644});
        EXPECT_EQ(mode(QStringLiteral("open.xml")), mode_t{0664});
    }
}

}  // namespace
}  // namespace platform
