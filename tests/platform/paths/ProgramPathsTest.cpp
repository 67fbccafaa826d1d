#include "platform/paths/ProgramPaths.h"

#include "platform/paths/FolderListings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Skin/Btn")));
        QFile f(dir_.path() + QStringLiteral("/Skin/Btn/Sure1.gif"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    QTemporaryDir dir_;
};

TEST_F(ProgramPaths, ResolvesWindowsPathsWhateverTheLetterCase) {
    const QString expected = dir_.path() + QStringLiteral("/Skin/Btn/Sure1.gif");
    EXPECT_EQ(platform::ResolvePath(QStringLiteral("skin\\btn\\sure1.gif")), expected);
    EXPECT_EQ(platform::ResolvePath(dir_.path() + QStringLiteral("\\SKIN\\btn\\SURE1.GIF")), expected);
    // Missing parts are kept as written, below the part that exists.
    EXPECT_EQ(platform::ResolvePath(QStringLiteral("skin\\New\\a.gif")), dir_.path() + QStringLiteral("/Skin/New/a.gif"));
}

TEST_F(ProgramPaths, OutsideNamesStayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool subfolders;
        bool accepted;
    } cases[] = {
        {"map.w3x", false, true},    {"..", false, false},          {"..\\x", true, false},
        {"a/../b", true, false},     {"/etc/passwd", true, false},  {"C:\\x", true, false},
        {"sub\\file", false, false}, {"sub\\file", true, true},     {"", false, false},
        {"\\x", true, false},        {"sub/./file", true, false},
    };
    for (const auto& c : cases) {
        const auto path = platform::ConfinedPath(dir_.path(), QString::fromUtf8(c.name), c.subfolders);
        EXPECT_EQ(path.has_value(), c.accepted) << c.name;
        if (path) {
            EXPECT_TRUE(path->startsWith(dir_.path() + QLatin1Char('/'))) << c.name;
        }
    }
    EXPECT_EQ(platform::ConfinedPath(QStringLiteral("skin"), QStringLiteral("btn\\SURE1.gif"), true),
              dir_.path() + QStringLiteral("/Skin/Btn/Sure1.gif"));
}

// A name in another letter case is found by listing its folder. Within a
// FolderListings scope each folder is listed once, whatever the number of
// names; outside one, every miss lists again. Below a missing part nothing is
// listed at all.
TEST_F(ProgramPaths, AScopeListsEachFolderOnce) {
    const auto listingsFor = [](const QStringList& paths) {
        const int64_t before = platform::FolderListings::Count();
        for (const QString& path : paths) platform::ResolvePath(path);
        return platform::FolderListings::Count() - before;
    };
    const QStringList misses = {QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")};
    EXPECT_EQ(listingsFor(misses), 3);
    EXPECT_EQ(listingsFor({QStringLiteral("g0\\0.xml"), QStringLiteral("g1\\x\\y\\1.xml")}), 2);
    {
        const platform::FolderListings scope;
        {
            const platform::FolderListings inner;
            EXPECT_EQ(listingsFor(misses), 1);
        }
        EXPECT_EQ(listingsFor(misses), 0);
        EXPECT_EQ(platform::ResolvePath(QStringLiteral("SKIN\\BTN\\sure1.GIF")),
                  dir_.path() + QStringLiteral("/Skin/Btn/Sure1.gif"));
    }
    EXPECT_EQ(listingsFor(misses), 3);
}

}  // namespace
