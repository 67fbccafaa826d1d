#include "platform/paths/GroupAccess.h"
#include "platform/paths/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace platform {
namespace {

struct stat Entry(mode_t mode, gid_t group) {
    struct stat info {};
    info.st_mode = mode;
    info.st_gid = group;
    return info;
}

// What a made file or folder gets, by the folder's mode and group and its own.
TEST(GroupAccess, WhatIsMadeGetsTheGroupAccessItsFolderGives) {
    const struct {
        const char* name;
        mode_t folder;
        gid_t folderGroup;
        mode_t made;
        gid_t madeGroup;
        mode_t given;
    } cases[] = {
        {"a file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0644, 100, 0664},
        {"a program in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0755, 100, 0775},
        {"an owner-only file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0600, 100, 0660},
        {"a read-only file in a shared folder", S_IFDIR | 02775, 100, S_IFREG | 0444, 100, 0444},
        {"a folder in a shared folder", S_IFDIR | 02775, 100, S_IFDIR | 0755, 100, 02775},
        {"a folder in a group-writable folder without setgid", S_IFDIR | 0770, 100, S_IFDIR | 0700, 100, 0770},
        {"a file of another group", S_IFDIR | 02775, 100, S_IFREG | 0644, 200, 0644},
        {"a folder of another group", S_IFDIR | 02775, 100, S_IFDIR | 0755, 200, 0755},
        {"a file in a folder of the owner's alone", S_IFDIR | 0700, 100, S_IFREG | 0600, 100, 0600},
        {"a file under the umask 077 in a folder the group reads", S_IFDIR | 0750, 100, S_IFREG | 0600, 100, 0640},
        {"a file of another group in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0644, 200, 0666},
        {"a program in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0755, 200, 0777},
        {"a read-only file in a folder everyone may write", S_IFDIR | 0777, 100, S_IFREG | 0444, 200, 0444},
        {"a folder in a folder everyone may write", S_IFDIR | 0777, 100, S_IFDIR | 0755, 200, 0777},
        {"a file in a folder everyone reads", S_IFDIR | 0755, 100, S_IFREG | 0600, 200, 0600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithFolderGroupAccess(Entry(c.folder, c.folderGroup), Entry(c.made, c.madeGroup)), c.given) << c.name;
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

// Under the umask 022 of a user's session, in a folder of the user's own
// group opened to it.
TEST(GroupAccess, FoldersAndNewSavesInASharedFolderAreTheGroupsToo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 02775), 0);
    const mode_t umask = ::umask(022);
    const auto mode = [&](const QString& name) {
        struct stat info {};
        return ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    EXPECT_TRUE(MakeSharedFolder(dir.filePath(QStringLiteral("made"))));
    EXPECT_FALSE(MakeSharedFolder(dir.filePath(QStringLiteral("made"))));
    WholeFile save(dir.filePath(QStringLiteral("made/new.xml")));
    EXPECT_TRUE(save.Open() && save.Write("new") && save.Commit());
    // A file that exists keeps its mode.
    QFile own(dir.filePath(QStringLiteral("own.xml")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    WholeFile replaced(own.fileName());
    EXPECT_TRUE(replaced.Open() && replaced.Write("own") && replaced.Commit());
    ::umask(umask);
    EXPECT_EQ(mode(QStringLiteral("made")), mode_t{02775});
    EXPECT_EQ(mode(QStringLiteral("made/new.xml")), mode_t{0664});
    EXPECT_EQ(mode(QStringLiteral("own.xml")), mode_t{0644});
}

}  // namespace
}  // namespace platform
