/*
 * Checks that a mount table in text form is reduced to the root folders of local disks.
 */
#include "client/settings/MountTable.h"

#include <gtest/gtest.h>

namespace {

TEST(MountTable, LocalDisksInTableOrderEachEndingInSlash) {
    // The root is mounted twice but listed once. "\040" is octal for a space and is decoded, while
    // "\04" lacks a digit and stays as written. The broken line and the relative mount point are
    // dropped.
    const QString table = QStringLiteral(
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 / ext4 rw,relatime 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "/dev/sdb1 /media/d ntfs3 rw 0 0\n"
        "/dev/sdc1 /media/my\\040games vfat rw 0 0\n"
        "server:/x /net/x nfs rw 0 0\n"
        "/dev/sdd1 /mnt/win fuseblk rw 0 0\n"
        "/dev/sda2 / ext4 rw 0 0\n"
        "broken-line\n"
        "/dev/sde1 relative xfs rw 0 0\n"
        "/dev/sdf1 /media/odd\\04 btrfs rw 0 0\n");
    EXPECT_EQ(korvath::LocalDiskRoots(table),
              (QStringList{QStringLiteral("/"), QStringLiteral("/media/d/"), QStringLiteral("/media/my games/"),
                           QStringLiteral("/mnt/win/"), QStringLiteral("/media/odd\\04/")}));
    EXPECT_TRUE(korvath::LocalDiskRoots(QString()).isEmpty());
}

}  // namespace
