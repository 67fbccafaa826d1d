#include "platform/paths/StoredNames.h"

#include "platform/paths/DiskPath.h"
#include "tests/platform/paths/DiskFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using platform::test::Disk;

class StoredNames : public ::testing::TestWithParam<Disk> {
protected:
    void SetUp() override {
        if (!dir_.Refusal().isEmpty()) GTEST_SKIP() << dir_.Refusal().toStdString();
        QFile file(platform::NewNamePath(Path("war3.exe")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    }
    QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    bool IgnoresCase() const { return GetParam() != Disk::Plain; }

    platform::test::DiskFolder dir_{GetParam()};
};

// A name is read from the folder's listing: in any letter case where the
// disk stores it so, taken in another case only where the disk ignores case,
// and free again once renamed away, even where a look-up of the path still
// finds the renamed file (FUSE's memory, which the stand-in plays).
TEST_P(StoredNames, ANameIsWhatTheFolderListsNotWhatALookUpRemembers) {
    EXPECT_EQ(platform::StoredPath(Path("War3.exe")), Path("war3.exe"));
    EXPECT_EQ(platform::StoredPath(Path("war3.exe")), Path("war3.exe"));
    EXPECT_EQ(platform::StoredPath(Path("Game.dll")), QString());
    EXPECT_TRUE(platform::NameTaken(Path("war3.exe")));
    EXPECT_EQ(platform::NameTaken(Path("War3.exe")), IgnoresCase());
    EXPECT_FALSE(platform::NameTaken(Path("War3.exe.bak")));

    // The game start's path check looks the configured name up first.
    const bool foundBefore = QFileInfo::exists(platform::DiskPath(Path("War3.exe")));
    EXPECT_EQ(foundBefore, IgnoresCase());
    ASSERT_EQ(std::rename(QFile::encodeName(Path("war3.exe")).constData(),
                          QFile::encodeName(Path("war3.exe.bak")).constData()),
              0);
    if (GetParam() == Disk::RemembersNames) {
        EXPECT_TRUE(QFileInfo::exists(platform::DiskPath(Path("War3.exe")))) << "the stand-in remembers the name";
    }
    EXPECT_FALSE(platform::NameTaken(Path("War3.exe")));
    EXPECT_FALSE(platform::NameTaken(Path("war3.exe")));
    EXPECT_EQ(platform::StoredPath(Path("War3.exe")), QString());
    EXPECT_EQ(platform::StoredPath(Path("WAR3.EXE.BAK")), Path("war3.exe.bak"));
}

INSTANTIATE_TEST_SUITE_P(Disks, StoredNames,
                         ::testing::Values(Disk::Plain, Disk::IgnoresCase, Disk::RemembersNames, Disk::Exfat),
                         [](const ::testing::TestParamInfo<Disk>& info) {
                             return info.param == Disk::Plain ? std::string("Plain") : platform::test::DiskWords(info.param);
                         });

}  // namespace
