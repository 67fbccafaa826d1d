#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/AccountAccess.h"
#include "platform/mpq/MpqLibrary.h"
#include "testkit/war3/HandMadeMpq.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <StormLib.h>
#include <gtest/gtest.h>

#include <memory>

namespace korvath {
namespace {

// The real library, with the adds and reads written down.
class RecordingMpq final : public platform::MpqUpdateCalls {
public:
    struct Add {
        QByteArray name;
        uint32_t compression;
        int32_t level;
        bool operator==(const Add&) const = default;
    };

    RecordingMpq() { mpq_.MpqInitialize(); }
    Archive MpqOpenArchiveForUpdate(const QString& p, uint32_t f, uint32_t m) override { return mpq_.MpqOpenArchiveForUpdate(p, f, m); }
    Archive SFileOpenArchive(const QString& p) override { return mpq_.SFileOpenArchive(p); }
    uint32_t SFileHashTableSize(Archive a) override { return mpq_.SFileHashTableSize(a); }
    bool SFileListFiles(Archive a, std::vector<platform::MpqListEntry>& l) override { return mpq_.SFileListFiles(a, l); }
    uint64_t MostFileBytes(Archive a, uint32_t f) override { return mpq_.MostFileBytes(a, f); }
    File SFileOpenFileEx(Archive a, const QByteArray& n) override {
        opened.push_back(n);
        return mpq_.SFileOpenFileEx(a, n);
    }
    // What the buffer holds room for once read: what the read cost.
    bool SFileReadFile(File f, uint32_t size, QByteArray& b) override {
        if (failingRead) throw std::bad_alloc();
        const bool read = mpq_.SFileReadFile(f, size, b);
        largestBuffer = std::max<qsizetype>(largestBuffer, b.capacity());
        return read;
    }
    uint32_t SFileFileFlags(File f) override { return mpq_.SFileFileFlags(f); }
    File MpqCreateFile(Archive a, const QByteArray& n, uint32_t s, uint32_t f, uint32_t c, int32_t l) override {
        adds.push_back({n, c, l});
        return mpq_.MpqCreateFile(a, n, s, f, c, l);
    }
    bool MpqWriteFile(File f, const QByteArray& p, uint32_t c) override {
        largestBuffer = std::max<qsizetype>(largestBuffer, p.capacity());
        return mpq_.MpqWriteFile(f, p, c);
    }
    bool MpqFinishFile(File f) override { return mpq_.MpqFinishFile(f); }
    bool SFileCloseFile(File f) override { return mpq_.SFileCloseFile(f); }
    bool MpqCloseUpdatedArchive(Archive a) override { return mpq_.MpqCloseUpdatedArchive(a); }
    bool SFileCloseArchive(Archive a) override { return mpq_.SFileCloseArchive(a); }
    QString LastError() const override { return mpq_.LastError(); }

    int OpenCount() const { return mpq_.OpenCount(); }
    std::vector<Add> adds;
    std::vector<QByteArray> opened;
    qsizetype largestBuffer = 0;
    bool failingRead = false;

private:
    platform::MpqLibrary mpq_;
};

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An archive made by StormLib with these files, and a list of their names.
void MakeArchive(const QString& path, const QMap<QByteArray, QByteArray>& files) {
    HANDLE archive = nullptr;
    ASSERT_TRUE(SFileCreateArchive(QFile::encodeName(path).constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 64, &archive));
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        HANDLE file = nullptr;
        ASSERT_TRUE(SFileCreateFile(archive, it.key().constData(), 0, static_cast<DWORD>(it->size()), 0,
                                    MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, &file));
        ASSERT_TRUE(SFileWriteFile(file, it->constData(), static_cast<DWORD>(it->size()), MPQ_COMPRESSION_ZLIB));
        ASSERT_TRUE(SFileFinishFile(file));
    }
    ASSERT_TRUE(SFileCloseArchive(archive));
}

QByteArray FileIn(const QString& archivePath, const char* name) {
    HANDLE archive = nullptr;
    if (!SFileOpenArchive(QFile::encodeName(archivePath).constData(), 0, STREAM_FLAG_READ_ONLY, &archive)) return "<no archive>";
    HANDLE file = nullptr;
    QByteArray bytes("<none>");
    if (SFileOpenFileEx(archive, name, 0, &file)) {
        bytes = QByteArray(static_cast<qsizetype>(SFileGetFileSize(file, nullptr)), '\0');
        DWORD read = 0;
        SFileReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        SFileCloseFile(file);
    }
    SFileCloseArchive(archive);
    return bytes;
}

// On every road a rename that never replaces can take.
// The account's view of a folder it may not write in, as a folder without
// write permission is to any account but root.
class WritesRefusedIn final : public platform::AccountAccess {
public:
    explicit WritesRefusedIn(QString folder) : folder_(QDir::cleanPath(folder)) {}
    bool MayWriteIn(const QString& folder) const override {
        return QDir::cleanPath(folder) != folder_ && platform::AccountAccess::MayWriteIn(folder);
    }

private:
    QString folder_;
};

class PatchArchiveTest : public ::testing::TestWithParam<platform::test::RenameRoad> {
protected:
    void SetUp() override {
        QDir().mkpath(war3_);
        QByteArray wave(4096, '\0');
        for (int i = 0; i < wave.size(); ++i) wave[i] = static_cast<char>((i * 37) % 251);
        source_ = {{"a.wav", wave}, {"m.w3x", "map bytes"}, {"B.WAV", "upper-case wave"}, {"Scripts\\common.j", "new j"}};
        MakeArchive(sourcePath_, source_);
        MakeArchive(target_, {{"Scripts\\common.j", "old j"}, {"keep.txt", "kept"}});
    }

    platform::test::RenameRoadScope road_{GetParam()};
    QTemporaryDir dir_;
    QString war3_ = dir_.filePath(QStringLiteral("w3/"));
    QString program_ = war3_ + QStringLiteral("War3.exe");
    QString target_ = war3_ + QStringLiteral("War3Patch.mpq");
    QString sourcePath_ = dir_.filePath(QStringLiteral("124e.mpq"));
    QString journal_ = dir_.filePath(QStringLiteral("war3swap.json"));
    QMap<QByteArray, QByteArray> source_;
    RecordingMpq mpq_;
};

TEST_P(PatchArchiveTest, AddsEveryFileButTheListWithItsCompressionAndBacksWar3sArchiveUpOnce) {
    const QByteArray original = Read(target_);
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(Read(war3_ + QStringLiteral("War3Patch.mpq.bak")), original);
    for (const char* name : {"m.w3x", "B.WAV", "Scripts\\common.j"}) EXPECT_EQ(FileIn(target_, name), source_.value(name)) << name;
    EXPECT_EQ(FileIn(target_, "a.wav").size(), source_.value("a.wav").size()) << "lossy, same length";
    EXPECT_EQ(FileIn(target_, "keep.txt"), "kept");
    std::vector<RecordingMpq::Add> adds = mpq_.adds;
    std::sort(adds.begin(), adds.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    const std::vector<RecordingMpq::Add> expected{
        {"B.WAV", 2, -1}, {"Scripts\\common.j", 2, -1}, {"a.wav", 0x81, -1}, {"m.w3x", 0, 0}};
    EXPECT_EQ(adds, expected) << "no (listfile)";
    EXPECT_EQ(mpq_.OpenCount(), 0);

    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(Read(war3_ + QStringLiteral("War3Patch.mpq.bak")), original) << "the backup is made once";
    EXPECT_EQ(FileIn(target_, "m.w3x"), "map bytes");
}

TEST_P(PatchArchiveTest, WithoutASourceOrATargetOrABackupNothingChanges) {
    const QByteArray original = Read(target_);
    War3VerChange(program_, dir_.filePath(QStringLiteral("none.mpq")), mpq_, journal_);
    EXPECT_EQ(Read(target_), original);
    EXPECT_TRUE(mpq_.adds.empty());
    EXPECT_EQ(mpq_.OpenCount(), 0);

    // The backup that call made goes with its record; the user's own takes its name.
    const QString backup = war3_ + QStringLiteral("War3Patch.mpq.bak");
    ASSERT_TRUE(QFile::remove(backup) && QFile::remove(journal_));
    {
        QFile users(backup);
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("the user's own backup");
    }
    // The user's own backup stays his: War3's archive waits under a name of
    // the client's own while its copy is patched, and comes back after.
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(Read(backup), "the user's own backup");
    EXPECT_EQ(Read(war3_ + QStringLiteral("War3Patch.mpq.korvath-bak")), original);
    EXPECT_FALSE(mpq_.adds.empty());
    EXPECT_TRUE(War3Folder(program_, QString(), journal_).Restore());
    EXPECT_EQ(Read(target_), original);
    EXPECT_EQ(Read(backup), "the user's own backup");
    mpq_.adds.clear();

    // A backup that cannot be made: the folder may not be written.
    platform::SetThisAccount(std::make_shared<WritesRefusedIn>(war3_));
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    platform::SetThisAccount(nullptr);
    EXPECT_EQ(Read(target_), original);
    EXPECT_TRUE(mpq_.adds.empty());

    QFile::remove(target_);
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_FALSE(QFile::exists(target_));
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, PatchArchiveTest, platform::test::EveryRenameRoad(), platform::test::RenameRoadName);

// The client's archive as update packages leave it, made by hand so that it
// can state what it does not hold.
class PatchArchiveBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(war3_);
        MakeArchive(target_, {{"keep.txt", "kept"}});
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override { korvath::SetLogSink(nullptr); }

    void WriteSource(const QByteArray& bytes) {
        QFile file(sourcePath_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList LinesWith(const QString& text) const { return log_.filter(text); }

    QTemporaryDir dir_;
    QString war3_ = dir_.filePath(QStringLiteral("w3/"));
    QString program_ = war3_ + QStringLiteral("War3.exe");
    QString target_ = war3_ + QStringLiteral("War3Patch.mpq");
    QString sourcePath_ = dir_.filePath(QStringLiteral("124e.mpq"));
    QString journal_ = dir_.filePath(QStringLiteral("war3swap.json"));
    QStringList log_;
    RecordingMpq mpq_;
};

QByteArray Script(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i) text += "call SetUnitState(u, UNIT_STATE_LIFE, " + QByteArray::number(i) + ")\n";
    return text;
}

// A file stating more than a file of War3's patch archive may have, or more
// than its archive can hold, is passed over and said in the log, never read:
// also one the archive truly holds (zeros deflate to a few bytes a sector),
// and War3's own copy of it stays. Stored as it is, a file can hold no more
// than the archive's length; deflated, 4,096 bytes for every four of it. The
// honest files beside them are still copied.
TEST_F(PatchArchiveBoundsTest, AFileStatingMoreThanAPatchFileOrItsArchiveHoldsIsPassedOver) {
    const QByteArray script = Script(2000);
    const QByteArray zeros(qsizetype{kMostPatchFileBytes} + 1, '\0');
    const QByteArray archive = testkit::HandMadeMpq({{"a.txt", "honest a"},
                                                     {"big.txt", "small", false, 1u << 20},
                                                     {"Scripts\\common.j", script, true},
                                                     {"far.j", script.left(4096), true, 2147483647u},
                                                     {"zeros.bin", zeros, true},
                                                     {"z.txt", "honest z"}});
    ASSERT_GT(uint64_t(archive.size()) / 4 * 4096, uint64_t(zeros.size())) << "the archive can hold the zeros";
    ASSERT_LT(archive.size(), 1 << 20);
    ASSERT_TRUE(QFile::remove(target_));
    MakeArchive(target_, {{"keep.txt", "kept"}, {"zeros.bin", "War3's own"}});
    WriteSource(archive);
    War3VerChange(program_, sourcePath_, mpq_, journal_);

    EXPECT_EQ(FileIn(target_, "a.txt"), "honest a");
    EXPECT_EQ(FileIn(target_, "z.txt"), "honest z");
    EXPECT_EQ(FileIn(target_, "Scripts\\common.j"), script);
    EXPECT_EQ(FileIn(target_, "big.txt"), "<none>");
    EXPECT_EQ(FileIn(target_, "far.j"), "<none>");
    EXPECT_EQ(FileIn(target_, "zeros.bin"), "War3's own");
    const struct {
        const char* name;
        QString says;
    } passed[] = {
        {"big.txt", QStringLiteral("it states 1048576 bytes, more than its archive can hold (%1)").arg(archive.size())},
        {"far.j", QStringLiteral("it states 2147483647 bytes, more than a file of War3's patch archive is (8388608)")},
        {"zeros.bin", QStringLiteral("it states 8388609 bytes, more than a file of War3's patch archive is (8388608)")},
    };
    for (const auto& [name, says] : passed) {
        EXPECT_EQ(std::count(mpq_.opened.begin(), mpq_.opened.end(), QByteArray(name)), 0) << name;
        EXPECT_EQ(LinesWith(QStringLiteral("\"%1\" is passed over: %2").arg(QLatin1String(name), says)).size(), 1)
            << name << "\n" << log_.join('\n').toStdString();
    }
    EXPECT_LE(mpq_.largestBuffer, 2 * script.size()) << "no buffer of a stated size";
    EXPECT_EQ(mpq_.OpenCount(), 0);

    // Deflated within the limit, yet more than a small archive can hold.
    const QByteArray small = testkit::HandMadeMpq({{"tiny.j", "x", true, 4u << 20}});
    ASSERT_LT(uint64_t(small.size()) / 4 * 4096, 4u << 20);
    WriteSource(small);
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(LinesWith(QStringLiteral("\"tiny.j\" is passed over: it states 4194304 bytes, more than its archive can hold"))
                  .size(),
              1);
    EXPECT_EQ(std::count(mpq_.opened.begin(), mpq_.opened.end(), QByteArray("tiny.j")), 0);
}

// A file of the most a patch file may have goes across whole, a piece read
// and a piece written at a time: no buffer of the library's calls ever holds
// the file (seen through the buffers' room, as the address sanitizer keeps a
// test from running under an address space limit).
TEST_F(PatchArchiveBoundsTest, AFileOfTheMostAPatchFileHasIsCopiedAPieceAtATime) {
    // Each sector of its own byte, so that a piece out of place shows.
    QByteArray bytes(qsizetype{kMostPatchFileBytes}, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i >> 12) % 251);
    WriteSource(testkit::HandMadeMpq({{"Scripts\\huge.j", bytes, true}}));
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_TRUE(FileIn(target_, "Scripts\\huge.j") == bytes);
    EXPECT_GT(mpq_.largestBuffer, 0);
    EXPECT_LE(mpq_.largestBuffer, qsizetype{kMostPatchFileBytes} / 8);
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// What the archive can hold is a bound, not a promise: a file that states a
// size within it but holds less costs what it holds. The read takes the file
// piece by piece, so its buffer never grows to the size stated; a file that
// does not read whole is not added, and War3's own copy of it stays (the
// library drops the file an add that ends short was to replace). A read that
// runs out of memory passes its file over and the update goes on.
TEST_F(PatchArchiveBoundsTest, AReadCostsWhatTheFileHoldsAndAFileThatDoesNotReadWholeLeavesWar3sCopy) {
    const QByteArray filler = Script(400);
    const QByteArray archive = testkit::HandMadeMpq({{"a.txt", "honest a"},
                                                     {"filler.txt", filler},
                                                     {"hollow.j", Script(100), true, kMostPatchFileBytes}});
    const uint64_t most = uint64_t(archive.size()) / 4 * 4096;
    ASSERT_GT(most, kMostPatchFileBytes) << "the stated size is within what the archive can hold";
    ASSERT_TRUE(QFile::remove(target_));
    MakeArchive(target_, {{"keep.txt", "kept"}, {"hollow.j", "War3's own"}});
    WriteSource(archive);
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(FileIn(target_, "a.txt"), "honest a");
    EXPECT_EQ(FileIn(target_, "hollow.j"), "War3's own") << "a read that falls short adds nothing";
    EXPECT_EQ(LinesWith(QStringLiteral("\"hollow.j\" cannot be read whole; it is passed over")).size(), 1);
    EXPECT_GT(mpq_.largestBuffer, 0);
    EXPECT_LE(mpq_.largestBuffer, 2 * qsizetype{platform::MpqLibrary::kReadPiece});

    ASSERT_TRUE(QFile::remove(target_));
    MakeArchive(target_, {{"keep.txt", "kept"}});
    mpq_.failingRead = true;
    log_.clear();
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(LinesWith(QStringLiteral("does not fit in memory")).size(), 3);
    EXPECT_EQ(LinesWith(QStringLiteral("cannot be read whole; it is passed over")).size(), 3);
    EXPECT_EQ(FileIn(target_, "keep.txt"), "kept");
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// The library allocates the tables an archive's header states when it opens
// it: a hash table larger than the archive file is refused before, and War3's
// archive stays as it was.
TEST_F(PatchArchiveBoundsTest, AHashTableBeyondTheFileLeavesWar3sArchiveAsItWas) {
    WriteSource(testkit::HandMadeMpq({{"a.txt", "honest a"}}, 16, 0x10000000));
    const QByteArray original = Read(target_);
    War3VerChange(program_, sourcePath_, mpq_, journal_);
    EXPECT_EQ(Read(target_), original);
    EXPECT_TRUE(mpq_.adds.empty());
    EXPECT_EQ(LinesWith(QStringLiteral("states a hash table of 268435456 entries")).size(), 1) << log_.join('\n').toStdString();
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

}  // namespace
}  // namespace korvath
