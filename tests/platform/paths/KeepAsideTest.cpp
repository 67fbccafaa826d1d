#include "platform/paths/KeepAside.h"

#include "platform/clock/FakeClock.h"
#include "tests/platform/paths/PlantedFiles.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace platform {
namespace {

using test::Plant;
using test::ReadAll;
using test::RenameRoad;

class KeepAsideTest : public ::testing::TestWithParam<RenameRoad> {
protected:
    test::RenameRoadScope road_{GetParam()};
};

// Three unusable files within one second, and a name taken by the user: each
// goes to a name of its own, whole, and nothing that was there is replaced,
// whichever road the rename takes.
TEST_P(KeepAsideTest, EachFileGetsADatedNameOfItsOwnAndNothingIsReplaced) {
    QTemporaryDir dir;
    const FakeClock clock(0, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    const QString file = dir.filePath(QStringLiteral("userconfig.xml"));
    const QString stamped = file + QStringLiteral(".unreadable-20260304-050607");
    Plant(stamped + QStringLiteral("-1"), "the user's own");
    const QStringList expected{stamped, stamped + QStringLiteral("-2"), stamped + QStringLiteral("-3")};
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray bytes = "damaged " + QByteArray::number(i);
        Plant(file, bytes);
        const KeptAside kept = KeepAside(file);
        ASSERT_TRUE(kept.ok()) << kept.error.toStdString();
        EXPECT_EQ(kept.path.toStdString(), expected[i].toStdString());
        EXPECT_EQ(ReadAll(kept.path), bytes);
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_EQ(ReadAll(stamped + QStringLiteral("-1")), "the user's own");

    const KeptAside missing = KeepAside(file);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).count(), 2u + 4u);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, KeepAsideTest, test::EveryRenameRoad(), test::RenameRoadName);

}  // namespace
}  // namespace platform
