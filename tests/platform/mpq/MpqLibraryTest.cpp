#include "platform/mpq/MpqLibrary.h"

#include <QTemporaryDir>
#include <StormLib.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// An archive made by StormLib itself, holding one file.
QString MakeArchive(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("sample.mpq"));
    const QString source = dir.filePath(QStringLiteral("war3map.j"));
    QFile file(source);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("function main takes nothing returns nothing\nendfunction\n");
    file.close();
    HANDLE archive = nullptr;
    EXPECT_TRUE(SFileCreateArchive(path.toLocal8Bit().constData(), MPQ_CREATE_ARCHIVE_V1, 16, &archive));
    EXPECT_TRUE(SFileAddFileEx(archive, source.toLocal8Bit().constData(), "war3map.j", MPQ_FILE_COMPRESS,
                               MPQ_COMPRESSION_ZLIB, MPQ_COMPRESSION_NEXT_SAME));
    EXPECT_TRUE(SFileCloseArchive(archive));
    return path;
}

TEST(MpqLibraryTest, OpensArchivesOnlyOnceInitialisedAndDestroyClosesThemAll) {
    QTemporaryDir dir;
    const QString path = MakeArchive(dir);
    MpqLibrary mpq;
    EXPECT_EQ(mpq.OpenArchive(path, false), nullptr) << "no archive before MpqInitialize";
    EXPECT_TRUE(mpq.LastError().contains(QStringLiteral("not initialised")));

    ASSERT_TRUE(mpq.MpqInitialize());
    MpqLibrary::Archive reading = mpq.OpenArchive(path, false);
    ASSERT_NE(reading, nullptr) << mpq.LastError().toStdString();
    EXPECT_TRUE(SFileHasFile(reading, "war3map.j"));
    ASSERT_NE(mpq.OpenArchive(path, false), nullptr);
    EXPECT_EQ(mpq.OpenCount(), 2);

    EXPECT_TRUE(mpq.SFMpqDestroy());
    EXPECT_EQ(mpq.OpenCount(), 0);
    EXPECT_FALSE(mpq.IsInitialized());
    EXPECT_EQ(mpq.OpenArchive(path, true), nullptr) << "destroyed: initialise again first";
}

TEST(MpqLibraryTest, ReportsArchivesItCannotOpenOrDoesNotHold) {
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    const QString notAnArchive = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(notAnArchive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    EXPECT_EQ(mpq.OpenArchive(notAnArchive, false), nullptr);
    EXPECT_TRUE(mpq.LastError().contains(QStringLiteral("plain.txt")));
    int unrelated = 0;
    EXPECT_FALSE(mpq.CloseArchive(&unrelated));
    EXPECT_EQ(mpq.OpenCount(), 0);
}

}  // namespace
}  // namespace platform
