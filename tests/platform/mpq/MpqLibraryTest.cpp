#include "platform/mpq/MpqLibrary.h"

#include <QTemporaryDir>
#include <StormLib.h>
#include <algorithm>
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

TEST(MpqLibraryTest, UpdatesAnExistingArchiveFromAnotherAndNeverMakesOne) {
    QTemporaryDir dir;
    const QString source = MakeArchive(dir);
    const QString target = dir.filePath(QStringLiteral("War3Patch.mpq"));
    HANDLE made = nullptr;
    ASSERT_TRUE(SFileCreateArchive(target.toLocal8Bit().constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 4, &made));
    ASSERT_TRUE(SFileCloseArchive(made));
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    EXPECT_EQ(mpq.MpqOpenArchiveForUpdate(dir.filePath(QStringLiteral("none.mpq")), 6, 1024), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.mpq"))));

    MpqLibrary::Archive from = mpq.SFileOpenArchive(source);
    ASSERT_NE(from, nullptr);
    std::vector<MpqListEntry> list(mpq.SFileHashTableSize(from));
    ASSERT_GE(list.size(), 2u);
    ASSERT_TRUE(mpq.SFileListFiles(from, list));
    const auto found = std::find_if(list.begin(), list.end(), [](const MpqListEntry& e) { return e.name == "war3map.j"; });
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->exists, 1u);
    MpqLibrary::File file = mpq.SFileOpenFileEx(from, found->name);
    ASSERT_NE(file, nullptr);
    QByteArray data(static_cast<qsizetype>(found->fullSize), '\0');
    ASSERT_TRUE(mpq.SFileReadFile(file, data));
    EXPECT_TRUE(data.startsWith("function main"));
    EXPECT_NE(mpq.SFileFileFlags(file) & MPQ_FILE_COMPRESS, 0u);
    EXPECT_TRUE(mpq.SFileCloseFile(file));

    MpqLibrary::Archive to = mpq.MpqOpenArchiveForUpdate(target, 6, 1024);
    ASSERT_NE(to, nullptr) << mpq.LastError().toStdString();
    EXPECT_TRUE(mpq.MpqAddFileFromBufferEx(to, data, "war3map.j", MPQ_FILE_COMPRESS | 1, 2, -1));
    EXPECT_TRUE(mpq.MpqAddFileFromBufferEx(to, "new", "war3map.j", 1, 0, 0)) << "replaces";
    EXPECT_FALSE(mpq.MpqAddFileFromBufferEx(to, "again", "war3map.j", 0, 0, 0)) << "no replace without bit 0";
    EXPECT_TRUE(mpq.MpqCloseUpdatedArchive(to));
    EXPECT_TRUE(mpq.SFileCloseArchive(from));

    HANDLE check = nullptr;
    ASSERT_TRUE(SFileOpenArchive(target.toLocal8Bit().constData(), 0, STREAM_FLAG_READ_ONLY, &check));
    HANDLE read = nullptr;
    ASSERT_TRUE(SFileOpenFileEx(check, "war3map.j", 0, &read));
    char bytes[8] = {};
    DWORD got = 0;
    SFileReadFile(read, bytes, sizeof(bytes), &got, nullptr);
    EXPECT_EQ(QByteArray(bytes, static_cast<qsizetype>(got)), QByteArray("new"));
    SFileCloseFile(read);
    SFileCloseArchive(check);
}

}  // namespace
}  // namespace platform
