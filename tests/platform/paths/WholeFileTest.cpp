#include "platform/paths/WholeFile.h"

#include "platform/paths/StaleSaveCopies.h"
#include "platform/userdata/AwayMountPoint.h"
#include "platform/userdata/LinkRule.h"
#include "tests/platform/paths/KilledSave.h"
#include "tests/platform/paths/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using test::Plant;
using test::ReadAll;

std::string Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString();
}

TEST(WholeFileTest, ReplacesTheFileInOneStepAndKeepsItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RoomConfig.dat"));
    Plant(path, "old");
    // Not what a new file gets.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    {
        WholeFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new"));
        EXPECT_EQ(ReadAll(path), "old") << "nothing reaches the file before the commit";
        ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
    }
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(QFile::permissions(path), permissions);
    EXPECT_EQ(Files(dir.path()), "RoomConfig.dat");

    {
        WholeFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("abandoned"));
    }
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(Files(dir.path()), "RoomConfig.dat") << "an abandoned save takes its temporary";
}

// The file a save replaces, removed by another process just after the save
// looked at it: the new file has the mode the look saw (others' write
// taken), never one read from the file gone, which is none.
TEST(WholeFileTest, AFileRemovedAfterTheLookLeavesTheNewFileTheModeLookedAt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvath-swap.json"));
    Plant(path, "old");
    // Not what a new file gets.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0606), 0);
    struct Unhook {
        ~Unhook() { WholeFile::SetAfterLook(nullptr); }
    } unhook;
    int looks = 0;
    WholeFile::SetAfterLook([&](const QString& file) {
        ++looks;
        ASSERT_TRUE(QFile::remove(file));
    });
    {
        WholeFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new"));
        ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
    }
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(ReadAll(path), "new");
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// A link keeps pointing at the file it replaces, and at the file it makes
// where it leads to a name not made yet in a folder that is there.
TEST(WholeFileTest, ALinkKeepsPointingAtTheFileItReplacesOrMakes) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/userconfig.xml"));
    const QString link = dir.filePath(QStringLiteral("userconfig.xml"));
    ASSERT_TRUE(QFile::link(real, link));
    for (const char* bytes : {"made", "replaced"}) {
        SCOPED_TRACE(bytes);
        WholeFile file(link);
        ASSERT_TRUE(file.Open() && file.Write(bytes) && file.Commit()) << file.ErrorString().toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReadAll(real), bytes);
        EXPECT_EQ(Files(dir.filePath(QStringLiteral("real"))), "userconfig.xml");
    }
}

// A save goes through no link of another account and makes no file where a
// link leads into a folder that is away (not there, or the empty mount point
// of a disk that is not mounted), nor a new file in such a mount point: each
// stays as it was.
TEST(WholeFileTest, ALinkOfAnotherAccountOrIntoAFolderAwayIsKeptAndTheSaveFails) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("mine.xml"));
    const QString link = dir.filePath(QStringLiteral("userconfig.xml"));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    Plant(dir.filePath(QStringLiteral("mountinfo")), "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    Plant(dir.filePath(QStringLiteral("fstab")), QStringLiteral("/dev/sdb1 %1 ext4 defaults 0 2\n").arg(disk).toUtf8());
    userdata::SetMountFiles(QFile::encodeName(dir.filePath(QStringLiteral("mountinfo"))).toStdString(),
                            QFile::encodeName(dir.filePath(QStringLiteral("fstab"))).toStdString());
    const std::unique_ptr<void, void (*)(void*)> systemMounts(&dir, [](void*) { userdata::SetMountFiles({}, {}); });
    Plant(real, "old");
    const struct {
        const char* name;
        QString target;
        bool another;
    } cases[] = {
        {"another account's link", real, true},
        {"an own link into a folder that is not there", dir.filePath(QStringLiteral("away/userconfig.xml")), false},
        {"an own link into the mount point of a disk that is not mounted", disk + QStringLiteral("/userconfig.xml"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::link(c.target, link));
        std::optional<userdata::LinkAccountForTests> other;
        if (c.another) other.emplace(geteuid() + 1000, false);
        WholeFile file(link);
        EXPECT_FALSE(file.Open() && file.Write("new") && file.Commit());
        EXPECT_FALSE(file.ErrorString().isEmpty());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(ReadAll(real), "old");
        if (!c.another) {
            EXPECT_FALSE(QFileInfo::exists(c.target)) << "no file is made where the link points";
        }
        EXPECT_EQ(Files(dir.path()).find("korvath-save"), std::string::npos) << "the save leaves no temporary";
        ASSERT_TRUE(QFile::remove(link));
    }
    WholeFile file(disk + QStringLiteral("/registry.json"));
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(file.SystemError(), ENOMEDIUM);
    EXPECT_TRUE(QDir(disk).isEmpty());
}

TEST(WholeFileTest, TheSweepRemovesWhatAKilledSaveLeftAndNoFileOfTheUser) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.json"));
    Plant(path, "{}");
    const QString left = test::LeaveKilledSave(path);
    ASSERT_FALSE(left.isEmpty());
    // Names a user or another program may give: the six letters after a dot
    // once were all the sweep looked at.
    const QStringList users{QStringLiteral("registry.json.backup"), QStringLiteral("registry.json.mine01"),
                            QStringLiteral("registry.json.korvath-save-"), QStringLiteral("registry.json.korvath-save-AbCdEfG"),
                            QStringLiteral("registry.json.korvath-save-AbC-Ef"), QStringLiteral("other.json") + left.mid(13),
                            QStringLiteral("registry.jsonx") + left.mid(13)};
    for (const QString& name : users) Plant(dir.filePath(name));

    RemoveStaleSaveCopies(path);
    QStringList expected = users;
    expected << QStringLiteral("registry.json");
    expected.sort();
    EXPECT_EQ(Files(dir.path()), expected.join(QLatin1Char(' ')).toStdString()) << left.toStdString() << " should be gone";
}

// In a folder every account may write (War3's), the sweep of this account's
// saves takes only the copies this account owns: another account's are its
// own to clear (here through the seam that makes this account another).
TEST(WholeFileTest, TheSweepOfOwnCopiesLeavesAnotherAccountsCopies) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvath-swap.json"));
    const QString left = dir.filePath(test::LeaveKilledSave(path));
    ASSERT_NE(left, dir.filePath(QString()));
    {
        const userdata::LinkAccountForTests another(geteuid() + 1, false);
        RemoveOwnStaleSaveCopies(path);
    }
    EXPECT_TRUE(QFile::exists(left)) << "another account's copy stays";
    RemoveOwnStaleSaveCopies(path);
    EXPECT_FALSE(QFile::exists(left)) << "this account's own goes";
}

}  // namespace
}  // namespace platform
