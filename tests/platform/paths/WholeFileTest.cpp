#include "platform/paths/WholeFile.h"

#include "platform/paths/StaleSaveCopies.h"
#include "platform/userdata/LinkRule.h"
#include "tests/platform/paths/KilledSave.h"
#include "tests/platform/paths/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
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

TEST(WholeFileTest, ALinkKeepsPointingAtTheFileItReplaces) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/userconfig.xml"));
    const QString link = dir.filePath(QStringLiteral("userconfig.xml"));
    Plant(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    WholeFile file(link);
    ASSERT_TRUE(file.Open() && file.Write("new") && file.Commit()) << file.ErrorString().toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), "new");
}

// A save goes through no link of another account and makes no file where a
// link points at nothing (a disk that is away, or a file gone from a folder
// that is there, where nothing else would stop it): each stays as it was.
TEST(WholeFileTest, ALinkOfAnotherAccountOrToNothingIsKeptAndTheSaveFails) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("mine.xml"));
    const QString link = dir.filePath(QStringLiteral("userconfig.xml"));
    Plant(real, "old");
    const struct {
        const char* name;
        QString target;
        bool another;
    } cases[] = {
        {"another account's link", real, true},
        {"an own link into a folder that is not there", dir.filePath(QStringLiteral("away/userconfig.xml")), false},
        {"an own link to a file that is not there", dir.filePath(QStringLiteral("gone.xml")), false},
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

}  // namespace
}  // namespace platform
