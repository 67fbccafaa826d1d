#include "platform/mpq/MpqLibrary.h"

#include "platform/mpq/MpqStatedBytes.h"
#include "testkit/war3/HandMadeMpq.h"

#include <QTemporaryDir>
#include <StormLib.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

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
    ASSERT_GE(mpq.SFileHashTableSize(from), 2u);
    MpqFileList list;
    ASSERT_TRUE(mpq.SFileListFiles(from, list));
    const auto found =
        std::find_if(list.files.begin(), list.files.end(), [](const MpqListEntry& e) { return e.name == "war3map.j"; });
    ASSERT_NE(found, list.files.end());
    MpqLibrary::File file = mpq.SFileOpenFileEx(from, found->name);
    ASSERT_NE(file, nullptr);
    QByteArray data;
    ASSERT_TRUE(mpq.SFileReadFile(file, found->fullSize, data));
    EXPECT_TRUE(data.startsWith("function main"));
    EXPECT_NE(mpq.SFileFileFlags(file) & MPQ_FILE_COMPRESS, 0u);
    EXPECT_TRUE(mpq.SFileCloseFile(file));

    MpqLibrary::Archive to = mpq.MpqOpenArchiveForUpdate(target, 6, 1024);
    ASSERT_NE(to, nullptr) << mpq.LastError().toStdString();
    const auto add = [&](const QList<QByteArray>& pieces, uint32_t flags, uint32_t compression) {
        qsizetype size = 0;
        for (const QByteArray& piece : pieces) size += piece.size();
        MpqLibrary::File added = mpq.MpqCreateFile(to, "war3map.j", static_cast<uint32_t>(size), flags, compression, -1);
        if (!added) return false;
        bool written = true;
        for (const QByteArray& piece : pieces) written = mpq.MpqWriteFile(added, piece, compression) && written;
        return mpq.MpqFinishFile(added) && written;
    };
    EXPECT_TRUE(add({data}, MPQ_FILE_COMPRESS | 1, 2));
    EXPECT_TRUE(add({"n", "", "ew"}, 1, 0)) << "replaces, from pieces";
    EXPECT_FALSE(add({"again"}, 0, 0)) << "no replace without bit 0";
    MpqLibrary::File half = mpq.MpqCreateFile(to, "half.txt", 8, 0, 2, -1);
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(mpq.MpqWriteFile(half, "half", 2));
    EXPECT_FALSE(mpq.MpqFinishFile(half)) << "four of eight bytes";
    EXPECT_EQ(mpq.MpqCreateFile(nullptr, "x", 1, 0, 0, 0), nullptr);
    EXPECT_FALSE(mpq.MpqWriteFile(nullptr, "x", 0));
    EXPECT_FALSE(mpq.MpqFinishFile(nullptr));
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
    EXPECT_FALSE(SFileHasFile(check, "half.txt")) << "a file that ended short is not there";
    SFileCloseArchive(check);
}

// An archive opened for update makes room for its files at the first add:
// one that nothing is added to is closed as it was.
TEST(MpqLibraryTest, AnArchiveNothingIsAddedToClosesAsItWas) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("War3Patch.mpq"));
    HANDLE made = nullptr;
    ASSERT_TRUE(SFileCreateArchive(target.toLocal8Bit().constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 4, &made));
    ASSERT_TRUE(SFileCloseArchive(made));
    const auto read = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray original = read();
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    MpqLibrary::Archive untouched = mpq.MpqOpenArchiveForUpdate(target, 6, 1024);
    ASSERT_NE(untouched, nullptr);
    EXPECT_TRUE(mpq.MpqCloseUpdatedArchive(untouched));
    EXPECT_EQ(read(), original);
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

void PutWord(QByteArray& bytes, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The header is read before the library opens an archive: tables and
// sectors larger than the file (which the library would allocate at their
// stated size, or divide by 0 for sectors of 4 GB) are refused, found where
// the library finds the header, at a multiple of 512 bytes or where a
// user-data block points.
TEST(MpqLibraryTest, RefusesAHeaderStatingWhatItsFileCannotHold) {
    const QByteArray honest = testkit::HandMadeMpq({{"war3map.j", "function main takes nothing returns nothing"}});
    QByteArray hash = honest;
    PutWord(hash, 24, 0x10000000);
    QByteArray block = honest;
    PutWord(block, 28, 0x01000000);
    QByteArray sectors = honest;
    sectors[14] = 23;  // 512 << 23 is 0 in 32 bits: the library would divide by it
    QByteArray largeSectors = honest;
    largeSectors[14] = 7;
    QByteArray largerSectors = honest;
    largerSectors[14] = 8;
    // The tables' positions (from the header) moved so that each ends 16
    // bytes past the file, as the library would read them, the rest taken
    // for entries; and a header of format 1 whose high 16 bits of the hash
    // table's position (at byte 40) put it 4 GB on.
    const auto word = [&](qsizetype at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(honest[at])) | static_cast<uint8_t>(honest[at + 1]) << 8 |
               static_cast<uint8_t>(honest[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(honest[at + 3])) << 24;
    };
    QByteArray hashBeyond = honest;
    PutWord(hashBeyond, 16, word(16) + word(24) * 16 + 16);
    QByteArray blockBeyond = honest;
    PutWord(blockBeyond, 20, word(20) + 16);
    const QByteArray cutInBlocks = honest.left(honest.size() - 1);
    QByteArray wideHeader = honest;
    PutWord(wideHeader, 4, 44);
    wideHeader[12] = 1;
    PutWord(wideHeader, 40, 1);
    QByteArray userData("MPQ\x1B", 4);
    userData += QByteArray(4, '\0');
    userData += QByteArray("\x00\x02\x00\x00", 4);  // the header 512 bytes on
    userData.resize(512, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* refusal;  // none: opens
        bool readAsFormatZero = false;  // opens for reading all the same
    } cases[] = {
        {"honest", honest, nullptr},
        {"behind 512 bytes", QByteArray(512, 'x') + honest, nullptr},
        {"behind user data", userData + honest, nullptr},
        {"sectors of 64 KiB", largeSectors, nullptr},
        {"hash table", hash, "states a hash table of 268435456 entries (4294967296 bytes)"},
        {"block table", block, "states a block table of 16777216 entries"},
        {"hash table ending beyond", hashBeyond, "hash table of 16 entries (256 bytes) from byte"},
        {"block table ending beyond", blockBeyond, "block table of 2 entries (32 bytes) from byte"},
        {"file cut in its block table", cutInBlocks, "block table of 2 entries"},
        // War3 reads any header as format 0, and the client's archive is read so.
        {"high position", wideHeader, "hash table of 16 entries (256 bytes) from byte 42949", true},
        {"sectors of 128 KiB", largerSectors, "sectors of 512 << 8 bytes, more than the file's"},
        {"sectors of 4 GB", sectors, "sectors of 512 << 23 bytes"},
        {"no header", QByteArray(2048, 'x'), "holds no MPQ header"},
    };
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    for (const Case& c : cases) {
        const QString path = WriteFile(dir, QStringLiteral("case.mpq"), c.bytes);
        for (const bool forUpdate : {false, true}) {
            MpqLibrary::Archive archive = mpq.OpenArchive(path, forUpdate);
            if (!c.refusal || (c.readAsFormatZero && !forUpdate)) {
                EXPECT_NE(archive, nullptr) << c.name << ": " << mpq.LastError().toStdString();
                if (archive) {
                    EXPECT_TRUE(SFileHasFile(archive, "war3map.j")) << c.name;
                }
                mpq.CloseArchive(archive);
                continue;
            }
            EXPECT_EQ(archive, nullptr) << c.name;
            EXPECT_TRUE(mpq.LastError().contains(QLatin1String(c.refusal))) << c.name << ": " << mpq.LastError().toStdString();
            EXPECT_TRUE(mpq.LastError().contains(path)) << c.name;
        }
    }
    EXPECT_EQ(mpq.OpenCount(), 0);
}


// A text of `sectors` sectors of 4,096 bytes that deflates.
QByteArray Text(int sectors) {
    QByteArray text;
    for (int i = 0; text.size() < sectors * 4096; ++i) text += "call SetUnitState(u, " + QByteArray::number(i) + ")\n";
    return text.left(sectors * 4096);
}

// A read takes the file piece by piece: a file larger than a piece arrives
// whole, and the buffer holds no more than a piece beyond it.
TEST(MpqLibraryTest, ReadsFilesPieceByPiece) {
    const QByteArray text = Text(3 * int{MpqLibrary::kReadPiece} / 2 / 4096);
    const QByteArray archive = testkit::HandMadeMpq({{"long.txt", text, true}, {"plain.txt", "as it is"}});
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    MpqLibrary::Archive from = mpq.SFileOpenArchive(WriteFile(dir, QStringLiteral("a.mpq"), archive));
    ASSERT_NE(from, nullptr) << mpq.LastError().toStdString();
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>{"long.txt", text}, {"plain.txt", "as it is"}}) {
        MpqLibrary::File file = mpq.SFileOpenFileEx(from, name);
        ASSERT_NE(file, nullptr) << name << ": " << mpq.LastError().toStdString();
        QByteArray buffer("left over");
        EXPECT_TRUE(mpq.SFileReadFile(file, uint32_t(bytes.size()), buffer)) << name;
        EXPECT_TRUE(buffer == bytes) << name;
        EXPECT_LE(buffer.capacity(), bytes.size() + 2 * qsizetype{MpqLibrary::kReadPiece}) << name;
        QByteArray beyond("left over");
        EXPECT_FALSE(mpq.SFileReadFile(file, 1, beyond)) << name << ": nothing after its end";
        EXPECT_TRUE(beyond.isEmpty()) << name;
        mpq.SFileCloseFile(file);
    }
    EXPECT_TRUE(mpq.SFileCloseArchive(from));
}

// Before the library reads a file, its block and its sector table are
// checked against the archive's own tables: the library would otherwise
// take a first offset past the table as the table's length and read that
// many bytes into a table of fewer (33 into 32 here), follow sectors out of
// order, or read past the file's stored bytes. An honest file, encrypted or
// not, is read whole.
TEST(MpqLibraryTest, ReadsNoFileWhoseSectorTableOrBlockDoesNotFit) {
    const QByteArray text = Text(3);  // a table of four offsets: 16, then each sector's end
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> offsets;
        uint32_t statedSize;
        const char* refusal;  // none: read whole
    } cases[] = {
        {"honest", {}, testkit::HandMadeMpqFile::kTrueSize, nullptr},
        {"a first sector at byte 33", {{0, 33}}, testkit::HandMadeMpqFile::kTrueSize,
         "its sector table of 16 bytes places its first sector at byte 33"},
        {"a table of fewer sectors than its size has", {}, 4 * 4096,
         "its sector table of 20 bytes places its first sector at byte 16"},
        {"more sectors than its stored bytes hold a table for", {}, 0x7FFFFFFF,
         "its 524288 sectors need a table of 2097156 bytes"},
        {"sectors out of order", {{2, 16}}, testkit::HandMadeMpqFile::kTrueSize, "its sector 1 ends at byte 16"},
        {"the last sector past the stored bytes", {{3, 0x10000}}, testkit::HandMadeMpqFile::kTrueSize,
         "its last sector ends at byte 65536, past its"},
    };
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    for (const Case& c : cases) {
        testkit::HandMadeMpqFile file{"Scripts\\a.j", text, true, c.statedSize};
        file.changedSectorOffsets = c.offsets;
        MpqLibrary::Archive from = mpq.SFileOpenArchive(WriteFile(dir, QStringLiteral("a.mpq"), testkit::HandMadeMpq({file})));
        ASSERT_NE(from, nullptr) << c.name << ": " << mpq.LastError().toStdString();
        MpqLibrary::File opened = mpq.SFileOpenFileEx(from, "Scripts\\a.j");
        if (c.refusal) {
            EXPECT_EQ(opened, nullptr) << c.name;
            EXPECT_TRUE(mpq.LastError().contains(QLatin1String(c.refusal))) << c.name << ": " << mpq.LastError().toStdString();
            EXPECT_TRUE(mpq.LastError().contains(QLatin1String("\"Scripts\\a.j\" is not read"))) << c.name;
        } else {
            QByteArray read;
            EXPECT_TRUE(mpq.SFileReadFile(opened, uint32_t(text.size()), read)) << c.name;
            EXPECT_TRUE(read == text) << c.name;
        }
        mpq.SFileCloseFile(opened);
        mpq.SFileCloseArchive(from);
    }

    // Stored bytes that run past the archive's end; an empty block at byte
    // 0, which the library takes from the header's end instead.
    QByteArray cut = testkit::HandMadeMpq({{"Scripts\\a.j", text, true}});
    testkit::ChangeBlock(cut, 0, testkit::BlockWord::kStoredSize, uint32_t(cut.size()));
    QByteArray moved = testkit::HandMadeMpq({{"Scripts\\a.j", text, true}});
    for (const auto word : {testkit::BlockWord::kPosition, testkit::BlockWord::kStoredSize, testkit::BlockWord::kFullSize}) {
        testkit::ChangeBlock(moved, 0, word, 0);
    }
    for (const auto& [bytes, refusal] :
         {std::pair{cut, QStringLiteral("stored bytes from byte 32 run past the archive's %1").arg(cut.size())},
          std::pair{moved, QStringLiteral("the library would read it otherwise than block 0 of the archive's table states")}}) {
        MpqLibrary::Archive from = mpq.SFileOpenArchive(WriteFile(dir, QStringLiteral("a.mpq"), bytes));
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(mpq.SFileOpenFileEx(from, "Scripts\\a.j"), nullptr);
        EXPECT_TRUE(mpq.LastError().contains(refusal)) << mpq.LastError().toStdString();
        mpq.SFileCloseArchive(from);
    }

    // Encrypted with the key its name and place give: its sector table is read deciphered.
    const QString made = dir.filePath(QStringLiteral("encrypted.mpq"));
    HANDLE archive = nullptr;
    ASSERT_TRUE(SFileCreateArchive(QFile::encodeName(made).constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 16, &archive));
    HANDLE added = nullptr;
    ASSERT_TRUE(SFileCreateFile(archive, "Scripts\\b.j", 0, DWORD(text.size()), 0,
                                MPQ_FILE_COMPRESS | MPQ_FILE_ENCRYPTED | MPQ_FILE_FIX_KEY, &added));
    ASSERT_TRUE(SFileWriteFile(added, text.constData(), DWORD(text.size()), MPQ_COMPRESSION_ZLIB));
    ASSERT_TRUE(SFileFinishFile(added));
    ASSERT_TRUE(SFileCloseArchive(archive));
    MpqLibrary::Archive from = mpq.SFileOpenArchive(made);
    ASSERT_NE(from, nullptr) << mpq.LastError().toStdString();
    MpqLibrary::File encrypted = mpq.SFileOpenFileEx(from, "Scripts\\b.j");
    ASSERT_NE(encrypted, nullptr) << mpq.LastError().toStdString();
    QByteArray read;
    EXPECT_TRUE(mpq.SFileReadFile(encrypted, uint32_t(text.size()), read));
    EXPECT_TRUE(read == text);
    EXPECT_TRUE(mpq.SFileCloseArchive(from)) << "closes its open file with it";
    EXPECT_EQ(mpq.OpenCount(), 0);
}

// The blocks listed under each name, and "" for the entries no name reaches.
std::map<QByteArray, std::vector<uint32_t>> Listed(MpqLibrary& mpq, MpqLibrary::Archive archive, MpqFileList* listed = nullptr) {
    MpqFileList own;
    MpqFileList& list = listed ? *listed : own;
    EXPECT_TRUE(mpq.SFileListFiles(archive, list));
    std::map<QByteArray, std::vector<uint32_t>> blocks;
    for (const MpqListEntry& entry : list.files) blocks[entry.name].push_back(entry.block);
    if (list.unnamed > 0) blocks[""] = std::vector<uint32_t>(list.unnamed, 0);
    return blocks;
}

// The list names the files the archive's "(listfile)" names, each name once
// (at its first entry of the hash table) with the block the library opens
// under it; two names of one block are two files. A file no name reaches is
// only counted and never read: the library
// would read it to guess a name, through a sector table this one has
// damaged (the address sanitizer sees such a read). A list that cannot be
// read leaves every file unnamed, and the library does not read it when it
// opens the archive either.
TEST(MpqLibraryTest, ListsTheArchivesOwnNamesAndReadsNoUnnamedFile) {
    const QByteArray text = Text(2);
    testkit::HandMadeMpqFile unnamed{"Sound\\hidden.wav", text, true};
    unnamed.listed = false;
    unnamed.changedSectorOffsets = {{0, 33}};
    testkit::HandMadeMpqFile named{"war3map.j", "function main takes nothing returns nothing"};
    named.aliases = {"war3map.j", "Scripts\\war3map.j"};
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    MpqLibrary::Archive from = mpq.SFileOpenArchive(
        WriteFile(dir, QStringLiteral("a.mpq"), testkit::HandMadeMpq({named, unnamed, {"Units\\a.slk", "ID;a"}})));
    ASSERT_NE(from, nullptr) << mpq.LastError().toStdString();
    const std::map<QByteArray, std::vector<uint32_t>> expected = {
        {"war3map.j", {0}}, {"Scripts\\war3map.j", {0}}, {"", {0}}, {"Units\\a.slk", {2}}, {"(listfile)", {3}}};
    MpqFileList listed;
    EXPECT_EQ(Listed(mpq, from, &listed), expected);
    EXPECT_TRUE(listed.listUnread.isEmpty()) << listed.listUnread.toStdString();
    mpq.SFileCloseArchive(from);

    testkit::HandMadeMpqFile list{"(listfile)", "war3map.j\r\nUnits\\a.slk\r\n" + text, true};
    list.changedSectorOffsets = {{0, 33}};
    from = mpq.SFileOpenArchive(
        WriteFile(dir, QStringLiteral("b.mpq"), testkit::HandMadeMpq({{"war3map.j", "main"}, {"Units\\a.slk", "ID;a"}, list})));
    ASSERT_NE(from, nullptr) << mpq.LastError().toStdString();
    const std::map<QByteArray, std::vector<uint32_t>> unnamedOnly = {{"", {0, 0}}, {"(listfile)", {2}}};
    MpqFileList damaged;
    EXPECT_EQ(Listed(mpq, from, &damaged), unnamedOnly);
    EXPECT_TRUE(damaged.listUnread.contains(QLatin1String("places its first sector at byte 33"))) << damaged.listUnread.toStdString();
    mpq.SFileCloseArchive(from);
}

// The client's archive is read with a hash table of a power of two of at
// most 524,288 entries (the largest the library makes) and a block table no
// larger: at the bound it opens, one step beside it does not.
// War3's own archive, opened for update, is not held to it.
TEST(MpqLibraryTest, TheClientsArchiveIsReadWithTablesOfBoundedSize) {
    std::vector<testkit::HandMadeMpqFile> five;
    for (int i = 0; i < 4; ++i) five.push_back({"f" + QByteArray::number(i) + ".txt", "x"});
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal;  // none: opens
    } cases[] = {
        {"524,288 entries", testkit::HandMadeMpq({{"war3map.j", "main"}}, kMostReadHashEntries), nullptr},
        {"1,048,576 entries", testkit::HandMadeMpq({{"war3map.j", "main"}}, 2 * kMostReadHashEntries),
         "its hash table of 1048576 entries and block table of 2 are more than an archive read here holds"},
        {"24 entries", testkit::HandMadeMpq({{"war3map.j", "main"}}, 24), "its hash table of 24 entries is not of a power of two"},
        {"as many blocks as entries", testkit::HandMadeMpq({five.begin(), five.end() - 1}, 4), nullptr},
        {"a block more", testkit::HandMadeMpq(five, 8, 4), "its hash table of 4 entries and block table of 5"},
    };
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    for (const auto& c : cases) {
        const QString path = WriteFile(dir, QStringLiteral("case.mpq"), c.bytes);
        MpqLibrary::Archive reading = mpq.OpenArchive(path, false);
        EXPECT_EQ(reading != nullptr, c.refusal == nullptr) << c.name << ": " << mpq.LastError().toStdString();
        if (c.refusal) {
            EXPECT_TRUE(mpq.LastError().contains(QLatin1String(c.refusal))) << c.name << ": " << mpq.LastError().toStdString();
        }
        mpq.CloseArchive(reading);
        MpqLibrary::Archive updating = mpq.OpenArchive(path, true);
        EXPECT_NE(updating, nullptr) << c.name << ": " << mpq.LastError().toStdString();
        mpq.CloseArchive(updating);
    }
    EXPECT_EQ(mpq.OpenCount(), 0);
}

// What listing an archive costs beyond its own bytes is bounded before the
// library looks any name up, each bound at its edge and one step beside:
// the look-ups, counted from the archive's own tables (a table without a
// free entry makes each look-up pass all its entries, three look-ups a name:
// 2,730 names of a table of 65,536 fit in 2^29 entries passed, 2,731 do
// not); the list of names, which states at most what its stored bytes hold
// (MpqStatedBytes). Beyond, nothing is listed and the library has looked no
// name up. A list of any length that states what it stores is read, a piece
// at a time, a name that reaches across two pieces whole.
TEST(MpqLibraryTest, WhatAListingCostsBeyondTheArchivesBytesIsBounded) {
    constexpr uint64_t kFullTable = 65536;
    static_assert(MpqLibrary::kLookUpsPerName * 2730 * kFullTable <= MpqLibrary::kMostLookUpSteps);
    static_assert(MpqLibrary::kLookUpsPerName * 2731 * kFullTable > MpqLibrary::kMostLookUpSteps);
    const auto files = [](int count) {
        std::vector<testkit::HandMadeMpqFile> made;
        for (int i = 0; i < count; ++i) made.push_back({"Units\\f" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
        return made;
    };
    // 2,729 files and the list: 2,730 names, 2,731 with one more file.
    QByteArray fits = testkit::HandMadeMpq(files(2729), kFullTable);
    testkit::FillHashTable(fits);
    QByteArray walksMore = testkit::HandMadeMpq(files(2730), kFullTable);
    testkit::FillHashTable(walksMore);
    // A list of 3 MiB stored as it is, its one name of the archive across
    // the end of its first piece; and a list of 4,096 line ends in one
    // sector, stating as much as its few stored bytes may, and a byte more.
    QByteArray names(MpqLibrary::kReadPiece - 4, '\n');
    names += "Units\\a.slk\r\n";
    names += QByteArray(3 * MpqLibrary::kReadPiece - names.size(), ';');
    const QByteArray longList = testkit::HandMadeMpq({{"Units\\a.slk", "a"}, {"(listfile)", names}});
    QByteArray listAtBound = testkit::HandMadeMpq({{"Units\\a.slk", "a"}, {"(listfile)", QByteArray(4096, '\n'), true}});
    const uint64_t listStores = testkit::BlockValue(listAtBound, 1, testkit::BlockWord::kStoredSize);
    const uint64_t mayState = MpqStatedBytes::kHonestRatio * listStores + MpqStatedBytes::kLeastFileBytes +
                              MpqStatedBytes::kMostBeyond;
    testkit::ChangeBlock(listAtBound, 1, testkit::BlockWord::kFullSize, static_cast<uint32_t>(mayState));
    QByteArray listBeyond = listAtBound;
    testkit::ChangeBlock(listBeyond, 1, testkit::BlockWord::kFullSize, static_cast<uint32_t>(mayState + 1));
    const struct {
        const char* name;
        QByteArray bytes;
        int listed;           // files listed, the list itself among them
        MpqListRefusal refusal;
        const char* why;      // the refusal, or why the list is not read
    } cases[] = {
        {"2,730 names in a full table", fits, 2730, MpqListRefusal::kNone, nullptr},
        {"2,731 names", walksMore, 0, MpqListRefusal::kLookUps,
         "looking its 2731 names up would pass 536936448 entries of its hash table of 65536"},
        {"a list of 3 MiB", longList, 2, MpqListRefusal::kNone, nullptr},
        // Opened, and refused by its sector table: it states more sectors than it holds.
        {"a list stating what it may", listAtBound, 1, MpqListRefusal::kNone,
         "\"(listfile)\" is not read: its 3073 sectors need a table of 12296 bytes, more than its 36 stored bytes"},
        {"a byte more", listBeyond, 0, MpqListRefusal::kListStatesBeyond,
         "\"(listfile)\" states 12585105 bytes, 12582913 beyond what its 36 stored bytes hold (at most 12582912)"},
    };
    QTemporaryDir dir;
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    for (const auto& c : cases) {
        MpqLibrary::Archive archive = mpq.SFileOpenArchive(WriteFile(dir, QStringLiteral("case.mpq"), c.bytes));
        ASSERT_NE(archive, nullptr) << c.name << ": " << mpq.LastError().toStdString();
        MpqFileList list;
        EXPECT_EQ(mpq.SFileListFiles(archive, list), c.refusal == MpqListRefusal::kNone) << c.name;
        EXPECT_EQ(list.refusal, c.refusal) << c.name;
        EXPECT_EQ(list.files.size(), size_t(c.listed)) << c.name;
        const QString why = c.refusal == MpqListRefusal::kNone ? list.listUnread : mpq.LastError();
        EXPECT_EQ(why.isEmpty(), c.why == nullptr) << c.name << ": " << why.toStdString();
        if (c.why) {
            EXPECT_TRUE(why.contains(QLatin1String(c.why))) << c.name << ": " << why.toStdString();
        }
        if (c.listed > 1) {
            EXPECT_EQ(list.unnamed, 0u) << c.name;
        }
        mpq.SFileCloseArchive(archive);
    }
}

// The library's handles point into their archive: once the archives are
// closed (the program ending while an update lets window events run), every
// call on what was opened in them fails cleanly instead of reading freed
// memory.
TEST(MpqLibraryTest, CallsOnWhatAClosedArchiveHeldFailCleanly) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("War3Patch.mpq"));
    HANDLE made = nullptr;
    ASSERT_TRUE(SFileCreateArchive(QFile::encodeName(target).constData(), MPQ_CREATE_ARCHIVE_V1, 16, &made));
    ASSERT_TRUE(SFileCloseArchive(made));
    MpqLibrary mpq;
    ASSERT_TRUE(mpq.MpqInitialize());
    MpqLibrary::Archive from =
        mpq.SFileOpenArchive(WriteFile(dir, QStringLiteral("a.mpq"), testkit::HandMadeMpq({{"a.txt", Text(2), true}})));
    MpqLibrary::Archive to = mpq.MpqOpenArchiveForUpdate(target, 6, 1024);
    ASSERT_TRUE(from && to);
    MpqLibrary::File reading = mpq.SFileOpenFileEx(from, "a.txt");
    MpqLibrary::File adding = mpq.MpqCreateFile(to, "a.txt", 8192, 0, 2, -1);
    ASSERT_TRUE(reading && adding);
    EXPECT_TRUE(mpq.SFMpqDestroy());
    EXPECT_FALSE(mpq.IsOpen(from));
    EXPECT_FALSE(mpq.IsOpen(to));
    QByteArray buffer;
    EXPECT_FALSE(mpq.SFileReadFile(reading, 4096, buffer));
    EXPECT_EQ(mpq.SFileFileFlags(reading), 0u);
    EXPECT_FALSE(mpq.SFileCloseFile(reading));
    EXPECT_FALSE(mpq.MpqWriteFile(adding, "bytes", 2));
    EXPECT_FALSE(mpq.MpqFinishFile(adding));
    EXPECT_EQ(mpq.SFileOpenFileEx(from, "a.txt"), nullptr);
    EXPECT_FALSE(mpq.MpqMakeRoom(to, 1));
    EXPECT_FALSE(mpq.SFileCloseArchive(from));
}

}  // namespace
}  // namespace platform
