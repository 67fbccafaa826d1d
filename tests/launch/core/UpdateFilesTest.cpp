#include "launch/core/Md5Files.h"
#include "launch/core/UpdateFiles.h"
#include "platform/userdata/LinkRule.h"
#include "tests/launch/core/DiskFault.h"
#include "tests/launch/core/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using launcher::MakePathFolders;
using launcher::PathExists;

class UpdateFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& relative) const { return dir_.Path(relative); }
    void Write(const QString& relative, const QByteArray& bytes) { dir_.Write(relative, bytes); }
    QByteArray Read(const QString& relative) const { return dir_.Read(relative); }

    launcher::test::TempFolder dir_;
};

TEST_F(UpdateFiles, MakePathFoldersCreatesEachLevelAndAnEmptyFileOnce) {
    MakePathFolders(Path(QStringLiteral("a\\b")), QStringLiteral("x.xml"));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("a/b"))).isDir());
    EXPECT_EQ(Read(QStringLiteral("a/b/x.xml")), QByteArray());

    Write(QStringLiteral("a/b/x.xml"), "kept");
    MakePathFolders(Path(QStringLiteral("a/b")), QStringLiteral("X.XML"));
    EXPECT_EQ(Read(QStringLiteral("a/b/x.xml")), QByteArray("kept"));
    EXPECT_EQ(QDir(Path(QStringLiteral("a/b"))).entryList(QDir::Files), QStringList{QStringLiteral("x.xml")});

    // A folder is made without any file.
    MakePathFolders(Path(QStringLiteral("patch")), QString());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("patch"))).isDir());
    EXPECT_TRUE(QDir(Path(QStringLiteral("patch"))).isEmpty());
}

TEST_F(UpdateFiles, PathExistsFindsPlainFilesInAnyCase) {
    Write(QStringLiteral("Ver.INI"), "x");
    Write(QStringLiteral(".hidden"), "x");
    QDir().mkpath(Path(QStringLiteral("folder")));
    EXPECT_TRUE(PathExists(dir_.path(), QStringLiteral("ver.ini")));
    EXPECT_FALSE(PathExists(dir_.path(), QStringLiteral("folder")));
    EXPECT_FALSE(PathExists(dir_.path(), QStringLiteral(".hidden")));
    EXPECT_FALSE(PathExists(dir_.path(), QStringLiteral("gamelist.xml")));
    EXPECT_FALSE(PathExists(Path(QStringLiteral("nowhere")), QStringLiteral("ver.ini")));
}

// A folder this account may enter but not list (mode 0333 or 0711): a name
// is looked up by its path, as it is spelled.
TEST_F(UpdateFiles, PathExistsLooksUpTheSpelledNameWhereTheFolderCannotBeListed) {
    Write(QStringLiteral("ver.ini"), "x");
    Write(QStringLiteral(".hidden"), "x");
    QDir().mkpath(Path(QStringLiteral("folder")));
    const launcher::test::DiskFault unlisted(launcher::test::DiskFault::Call::List, dir_.path(), EACCES);
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"ver.ini", true}, {"folder", false}, {".hidden", false}, {"gamelist.xml", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PathExists(dir_.path(), QLatin1String(c.name)), c.found) << c.name;
    }
    EXPECT_EQ(launcher::FileIn(dir_.path(), QStringLiteral("ver.ini")), Path(QStringLiteral("ver.ini")));
    EXPECT_GT(unlisted.failed(), 0) << "the folder was never listed";
}

// A file missing from its folder holds nothing: it has the digest of empty
// input, as a list may give for an empty file. A file that cannot be read
// whole has no digest: not that of empty input, nor that of the part read
// before the error; nor has a name whose folder is not there (a disk that is
// away), which proves nothing.
TEST_F(UpdateFiles, FileMd5IsLowerCaseEmptyForAMissingFileAndNoneForWhatCannotBeReadWhole) {
    const QString empty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    Write(QStringLiteral("g1/1.xml"), bytes);
    Write(QStringLiteral("empty.xml"), {});
    EXPECT_EQ(launcher::MD5OfFile(Path(QStringLiteral("g1/1.xml"))),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(launcher::MD5OfBytes(3, "abcdef"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    ASSERT_TRUE(QFile::link(Path(QStringLiteral("gone.xml")), Path(QStringLiteral("own-to-nothing.xml"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("away/gone.xml")), Path(QStringLiteral("own-into-away.xml"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("gone.xml")), Path(QStringLiteral("others-to-nothing.xml"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.xml"))).constData(), 0644), 0);
    Write(QStringLiteral("locked.xml"), {});
    const launcher::test::DiskFault faults({{launcher::test::DiskFault::Call::Read, QStringLiteral("/g1/1.xml"), EIO},
                                            {launcher::test::DiskFault::Call::Open, QStringLiteral("/locked.xml"), EACCES}});
    const struct {
        const char* name;
        QString file;
        std::optional<QString> md5;
        int error;  // when there is no digest
    } cases[] = {
        {"an empty file", QStringLiteral("empty.xml"), empty, 0},
        {"a missing file", QStringLiteral("missing.xml"), empty, 0},
        {"a missing file in a folder that is there", QStringLiteral("g1/missing.xml"), empty, 0},
        {"an own link to a missing file", QStringLiteral("own-to-nothing.xml"), empty, 0},
        {"a missing file in a folder that is not there", QStringLiteral("away/missing.xml"), std::nullopt, ENOENT},
        {"an own link into a folder that is not there", QStringLiteral("own-into-away.xml"), std::nullopt, ENOENT},
        {"another account's link to nothing", QStringLiteral("others-to-nothing.xml"), std::nullopt, ELOOP},
        {"a read that fails", QStringLiteral("g1/1.xml"), std::nullopt, EIO},
        {"an empty file that cannot be opened", QStringLiteral("locked.xml"), std::nullopt, EACCES},
        {"a folder", QStringLiteral("g1"), std::nullopt, EISDIR},
        {"a pipe, not waited on", QStringLiteral("pipe.xml"), std::nullopt, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test's own links stand for another account's.
        std::optional<platform::userdata::LinkAccountForTests> other;
        if (c.file.startsWith(QLatin1String("others-"))) other.emplace(geteuid() + 1000, false);
        int error = 0;
        EXPECT_EQ(launcher::MD5OfFile(Path(c.file), &error), c.md5);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(launcher::HasMD5(Path(c.file), empty), c.md5 == empty);
        EXPECT_FALSE(launcher::HasMD5(Path(c.file), QString()));
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("gone.xml")))) << "a digest makes no file";

    // The file as the client reads it: through a link of the account's own,
    // never through another account's.
    const QString linked = Path(QStringLiteral("gamelist.xml"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("empty.xml")), linked));
    EXPECT_EQ(launcher::MD5OfFile(linked), empty);
    const platform::userdata::LinkAccountForTests other(geteuid() + 1000, false);
    int error = 0;
    EXPECT_EQ(launcher::MD5OfFile(linked, &error), std::nullopt);
    EXPECT_EQ(error, ELOOP);
}

}  // namespace
