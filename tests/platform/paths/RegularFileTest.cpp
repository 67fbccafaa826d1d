#include "platform/paths/RegularFile.h"

#include "tests/platform/paths/OddObjects.h"
#include "tests/platform/paths/PlantedFiles.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

using test::Odd;

// A file of ours is read whole, up to its limit; nothing at the name is an
// absent file. Whatever else has the name is refused at once, whoever waits
// on it (a pipe is never waited on: a hang ends in the test's own timeout),
// and stays as it was.
TEST(RegularFileTest, OnlyARegularFileWithinItsLimitIsReadAndWhatElseHasTheNameIsRefusedAndKept) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("war3swap.json"));
    EXPECT_TRUE(ReadOwnFile(file).Absent());
    test::Plant(file, "1234");
    EXPECT_EQ(ReadOwnFile(file).bytes, QByteArray("1234"));
    EXPECT_EQ(ReadOwnFile(file, 4).bytes, QByteArray("1234"));
    const OwnFile over = ReadOwnFile(file, 3);
    EXPECT_FALSE(over.bytes);
    EXPECT_FALSE(over.error.isEmpty());
    test::Plant(file, "");
    EXPECT_EQ(ReadOwnFile(file, 0).bytes, QByteArray(""));

    const auto refused = [](const QString& path) {
        const OwnFile read = ReadOwnFile(path);
        EXPECT_FALSE(read.bytes);
        EXPECT_FALSE(read.error.isEmpty());
        EXPECT_FALSE(ReadRegularFile(path, kAnySize));
        EXPECT_TRUE(HoldsOtherThanFile(path));
    };
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(file, linked));
    refused(linked);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    const QString odd = dir.filePath(QStringLiteral("odd"));
    for (const Odd kind : test::kEveryOdd) {
        SCOPED_TRACE(test::OddName(kind));
        test::PlantOdd(odd, kind);
        refused(odd);
        EXPECT_TRUE(test::OddAt(odd, kind));
        ASSERT_TRUE(QDir().rmdir(odd) || QFile::remove(odd));
    }
    EXPECT_FALSE(HoldsOtherThanFile(file));
    EXPECT_FALSE(HoldsOtherThanFile(dir.filePath(QStringLiteral("none"))));
}

// Lines are appended to a regular file of ours, made owner-only when there is
// none; a pipe (with a reader or not), a folder or a link at the name takes
// no line and holds nothing up.
TEST(RegularFileTest, OnlyARegularFileTakesAppendedLines) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Korvath.log"));
    for (const char* line : {"one\n", "two\n"}) {
        const int fd = OpenToAppend(log, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, line, 4), 4);
        close(fd);
    }
    EXPECT_EQ(test::ReadAll(log), "one\ntwo\n");
    EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    const QString odd = dir.filePath(QStringLiteral("odd"));
    for (const Odd kind : test::kEveryOdd) {
        SCOPED_TRACE(test::OddName(kind));
        test::PlantOdd(odd, kind);
        EXPECT_EQ(OpenToAppend(odd, 0600), -1);
        if (kind == Odd::Pipe) {
            const int reader = open(QFile::encodeName(odd).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            EXPECT_EQ(OpenToAppend(odd, 0600), -1);
            char byte = 0;
            EXPECT_EQ(read(reader, &byte, 1), 0) << "nothing was written into the pipe";
            close(reader);
        }
        EXPECT_TRUE(test::OddKept(odd, kind));
        ASSERT_TRUE(QDir().rmdir(odd) || QFile::remove(odd));
    }
}

}  // namespace
}  // namespace platform
