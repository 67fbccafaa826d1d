#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/AccountAccess.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/mpq/MpqStatedBytes.h"
#include "platform/process/ProcessList.h"
#include "testkit/war3/HandMadeMpq.h"
#include "testkit/war3/War3LikeData.h"
#include "testkit/war3/War3Scope.h"
#include "tests/platform/paths/RenameRoads.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <StormLib.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <memory>

namespace korvath {
namespace {

// The real library, with the adds, opens and reads written down.
class RecordingMpq final : public platform::MpqUpdateCalls {
public:
    struct Add {
        QByteArray name;
        uint32_t compression;
        int32_t level;
        bool operator==(const Add&) const = default;
    };

    RecordingMpq() { mpq_.MpqInitialize(); }
    Archive MpqOpenArchiveForUpdate(const QString& p, uint32_t f, uint32_t m) override {
        if (beforeUpdateOpens) beforeUpdateOpens();
        return mpq_.MpqOpenArchiveForUpdate(p, f, m);
    }
    Archive SFileOpenArchive(const QString& p) override { return mpq_.SFileOpenArchive(p); }
    bool IsOpen(Archive a) const override { return mpq_.IsOpen(a); }
    uint32_t SFileHashTableSize(Archive a) override { return mpq_.SFileHashTableSize(a); }
    bool SFileListFiles(Archive a, platform::MpqFileList& l) override { return mpq_.SFileListFiles(a, l); }
    File SFileOpenFileEx(Archive a, const QByteArray& n) override {
        opened.push_back(n);
        File file = mpq_.SFileOpenFileEx(a, n);
        if (file) names_[file] = n;
        return file;
    }
    // What the buffer holds room for once read: what the read cost.
    bool SFileReadFile(File f, uint32_t size, QByteArray& b) override {
        reads.push_back(names_.value(f));
        if (failingRead) throw std::bad_alloc();
        const bool read = mpq_.SFileReadFile(f, size, b);
        largestBuffer = std::max<qsizetype>(largestBuffer, b.capacity());
        return read;
    }
    uint32_t SFileFileFlags(File f) override { return mpq_.SFileFileFlags(f); }
    bool MpqMakeRoom(Archive a, uint32_t adds) override { return mpq_.MpqMakeRoom(a, adds); }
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
    // Every archive closed, as the program's end closes them; the library
    // stays ready for the next test step.
    void Destroy() {
        mpq_.SFMpqDestroy();
        mpq_.MpqInitialize();
    }
    static qsizetype Count(const std::vector<QByteArray>& names, const char* name) {
        return std::count(names.begin(), names.end(), QByteArray(name));
    }
    std::vector<Add> adds;
    std::vector<QByteArray> opened;
    std::vector<QByteArray> reads;
    qsizetype largestBuffer = 0;
    bool failingRead = false;
    // Runs as War3's archive is about to be opened for update.
    std::function<void()> beforeUpdateOpens;

private:
    platform::MpqLibrary mpq_;
    QHash<File, QByteArray> names_;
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
        // Another test's War3 must not hold this folder's restore.
        testkit::SeeOnlyTheWar3sUnder(dir_.path());
    }
    void TearDown() override { platform::SetProcessScope(nullptr); }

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

    // The backup that call made goes with its records; the user's own takes its name.
    const QString backup = war3_ + QStringLiteral("War3Patch.mpq.bak");
    ASSERT_TRUE(QFile::remove(backup) && QFile::remove(journal_) && QFile::remove(war3_ + QStringLiteral("korvath-swap.json")));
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

    // A backup that cannot be made: the folder may not be written. War3
    // starts with its own archive, and the user hears it.
    platform::SetThisAccount(std::make_shared<WritesRefusedIn>(war3_));
    const QString notice = War3VerChange(program_, sourcePath_, mpq_, journal_);
    platform::SetThisAccount(nullptr);
    EXPECT_EQ(Read(target_), original);
    EXPECT_TRUE(mpq_.adds.empty());
    EXPECT_EQ(notice, QStringLiteral("War3Patch.mpq无法备份，补丁未能更新，游戏可能无法正常运行。"));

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
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // War3's archive afresh, holding these files besides "keep.txt".
    void War3Holds(QMap<QByteArray, QByteArray> files) {
        ASSERT_TRUE(QFile::remove(target_));
        files.insert("keep.txt", "kept");
        MakeArchive(target_, files);
    }
    void Update(const std::function<void()>& letEventsRun = {}) {
        log_.clear();
        mpq_.adds.clear();
        mpq_.opened.clear();
        mpq_.reads.clear();
        notice_ = War3VerChange(program_, sourcePath_, mpq_, journal_, letEventsRun);
    }
    qsizetype Lines(const QString& text) const { return log_.filter(text).size(); }
    std::string Log() const { return log_.join('\n').toStdString(); }
    // What the log says besides what the update cost.
    QStringList Said() const {
        QStringList said = log_;
        said.removeIf([](const QString& line) { return line.contains(QLatin1String(" added to \"")); });
        return said;
    }

    QTemporaryDir dir_;
    QString war3_ = dir_.filePath(QStringLiteral("w3/"));
    QString program_ = war3_ + QStringLiteral("War3.exe");
    QString target_ = war3_ + QStringLiteral("War3Patch.mpq");
    QString sourcePath_ = dir_.filePath(QStringLiteral("124e.mpq"));
    QString journal_ = dir_.filePath(QStringLiteral("war3swap.json"));
    QStringList log_;
    QString notice_;
    RecordingMpq mpq_;
};

QByteArray Script(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i) text += "call SetUnitState(u, UNIT_STATE_LIFE, " + QByteArray::number(i) + ")\n";
    return text;
}

// `size` zeros deflated in sectors of 4,096 bytes, each sector taking
// `sectorBytes` of the archive.
testkit::HandMadeMpqFile Zeros(const QByteArray& name, qsizetype size, uint32_t sectorBytes) {
    testkit::HandMadeMpqFile file{name, QByteArray(size, '\0'), true};
    file.sectorBytes = sectorBytes;
    return file;
}

// Every named file of an honest archive goes across whole, whatever its
// content: War3's one-colour textures and shades, a black loading screen and
// a near-silent sound expand 24 to over 100 times their stored bytes; two
// names of one stored file are two files. Nothing is said but what it cost.
TEST_F(PatchArchiveBoundsTest, HonestFilesOfEveryContentAreAddedWhole) {
    QByteArray silence(88244, '\0');
    for (qsizetype i = 44; i < silence.size(); i += 97) silence[i] = 1;
    QByteArray shade(16384, '\x7F');
    shade.replace(0, 18, "TRUEVISION-XFILE.");
    testkit::HandMadeMpqFile shared{"ReplaceableTextures\\TeamColor\\TeamColor00.blp", QByteArray(1302, '\xFF'), true};
    shared.aliases = {"ReplaceableTextures\\TeamGlow\\TeamGlow00.blp"};
    const std::vector<testkit::HandMadeMpqFile> files = {
        shared,
        {"UI\\Feedback\\SelectionCircle\\SelectionShade.tga", shade, true},
        {"UI\\Glues\\Loading\\Backgrounds\\Black.tga", QByteArray(256 * 256 * 4 + 18, '\0'), true},
        {"Sound\\Ambient\\Silence.wav", silence, true},
        {"Units\\UnitData.slk", Script(300), true},
        {"Movies\\Intro.bik", QByteArray(70000, 'm')},
    };
    War3Holds({{"Units\\UnitData.slk", "War3's own"}});
    WriteSource(testkit::HandMadeMpq(files, 32));
    Update();
    for (const auto& file : files) {
        const QByteArray added = FileIn(target_, file.name.constData());
        // A sound goes through the lossy wave compression: whole, of its length.
        if (file.name.endsWith("wav")) {
            EXPECT_EQ(added.size(), file.bytes.size()) << file.name.toStdString();
        } else {
            EXPECT_TRUE(added == file.bytes) << file.name.toStdString() << "\n" << Log();
        }
    }
    EXPECT_TRUE(FileIn(target_, "ReplaceableTextures\\TeamGlow\\TeamGlow00.blp") == shared.bytes);
    EXPECT_EQ(mpq_.adds.size(), 7u);
    EXPECT_TRUE(Said().isEmpty()) << Log();
    EXPECT_TRUE(notice_.isEmpty()) << notice_.toStdString();
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// Every file of an honest archive goes across, whatever its size and however
// full its hash table, and only its cost is logged: archive tools make a
// table of the next power of two for the files it is to hold (4,000 names
// in 4,096 entries and 2,040 in 2,048, whose look-ups pass 7.1 and 5.5
// million entries in all); 17 files of a MiB that store what they state;
// data shaped as War3's, past the 16 MiB one start once took.
TEST_F(PatchArchiveBoundsTest, AnHonestArchiveIsAddedWhateverItsSizeAndTable) {
    const auto small = [](int count) {
        std::vector<testkit::HandMadeMpqFile> files;
        for (int i = 0; i < count; ++i) files.push_back({"UI\\Widgets\\w" + QByteArray::number(i) + ".blp", QByteArray::number(i)});
        return files;
    };
    std::vector<testkit::HandMadeMpqFile> stored;
    uint32_t seed = 7;
    for (int i = 0; i < 17; ++i) {
        QByteArray bytes(1 << 20, '\0');
        for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
        stored.push_back({"Sound\\Music\\part" + QByteArray::number(i) + ".mp3", bytes});
    }
    const struct {
        const char* name;
        std::vector<testkit::HandMadeMpqFile> files;
        uint32_t hashEntries;
    } cases[] = {
        {"4,000 names in 4,096 entries", small(4000), 4096},
        {"2,040 names in 2,048 entries", small(2040), 2048},
        {"17 files of a MiB", stored, 32},
        {"24 MiB of War3's data", testkit::War3LikeFiles(24 << 20), 64},
    };
    for (const auto& c : cases) {
        War3Holds({});
        WriteSource(testkit::HandMadeMpq(c.files, c.hashEntries));
        Update();
        EXPECT_TRUE(notice_.isEmpty()) << c.name << ": " << notice_.toStdString();
        EXPECT_TRUE(Said().isEmpty()) << c.name << "\n" << Log();
        EXPECT_EQ(Lines(QStringLiteral("War3VerChange: %1 of %1 files stating").arg(c.files.size())), 1) << c.name << "\n" << Log();
        EXPECT_EQ(mpq_.adds.size(), c.files.size()) << c.name;
        HANDLE archive = nullptr;
        ASSERT_TRUE(SFileOpenArchive(QFile::encodeName(target_).constData(), 0, STREAM_FLAG_READ_ONLY, &archive));
        const qsizetype held = std::count_if(c.files.begin(), c.files.end(),
                                             [&](const auto& file) { return SFileHasFile(archive, file.name.constData()); });
        SFileCloseArchive(archive);
        EXPECT_EQ(held, qsizetype(c.files.size())) << c.name;
        for (const auto* file : {&c.files.front(), &c.files.back()}) {
            EXPECT_TRUE(FileIn(target_, file->name.constData()) == file->bytes) << c.name << ": " << file->name.toStdString();
        }
    }
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A MiB of zeros whose 256 deflated sectors each take 4,096 bytes, so that
// it states no more than it stores, under `names` names.
testkit::HandMadeMpqFile ZerosNamed(int names) {
    testkit::HandMadeMpqFile file = Zeros("Textures\\black.blp", 1 << 20, 4096);
    for (int i = 1; i < names; ++i) file.aliases.push_back("Textures\\black" + QByteArray::number(i) + ".blp");
    return file;
}

// Only what an archive makes the start do beyond its own bytes refuses it
// whole, each bound at its edge and one step beside: further names of one
// file (each states all it names again) and a file stating more than the
// stored bytes hold at the honest ratio and 2 KiB a file, at most 12 MiB
// together; the look-ups of names in a table without a free entry, at most
// 2^29 entries passed. At the edge every name is looked at (a file stating
// more than its sector table holds is refused as it is opened, which shows
// that it would be copied); beside it, no file is read, War3's archive
// stays as it was and the box says why.
TEST_F(PatchArchiveBoundsTest, WhatAnArchiveMakesTheStartDoBeyondItsBytesIsBoundedAtTheEdge) {
    using platform::MpqStatedBytes;
    using testkit::BlockWord;
    // A further name of the file states all its MiB beyond: 12 fit.
    constexpr int kAliases = static_cast<int>(MpqStatedBytes::kMostBeyond >> 20);
    const QByteArray aliasesAtTheEdge = testkit::HandMadeMpq({ZerosNamed(1 + kAliases)}, 64);
    const QByteArray aliasBeyond = testkit::HandMadeMpq({ZerosNamed(2 + kAliases)}, 64);
    // The file stating all that its stored bytes and the list's (block 1)
    // leave it, and a byte more.
    QByteArray inflatedAtTheEdge = testkit::HandMadeMpq({ZerosNamed(1)});
    const uint64_t stored = testkit::BlockValue(inflatedAtTheEdge, 0, BlockWord::kStoredSize) +
                            uint64_t{testkit::BlockValue(inflatedAtTheEdge, 1, BlockWord::kStoredSize)};
    const uint64_t listStates =
        std::max<uint64_t>(testkit::BlockValue(inflatedAtTheEdge, 1, BlockWord::kFullSize), MpqStatedBytes::kLeastFileBytes);
    const auto edge = static_cast<uint32_t>(MpqStatedBytes::kHonestRatio * stored + 2 * MpqStatedBytes::kLeastFileBytes +
                                            MpqStatedBytes::kMostBeyond - listStates);
    testkit::ChangeBlock(inflatedAtTheEdge, 0, BlockWord::kFullSize, edge);
    QByteArray inflatedBeyond = inflatedAtTheEdge;
    testkit::ChangeBlock(inflatedBeyond, 0, BlockWord::kFullSize, edge + 1);
    // Names whose three look-ups each pass all 65,536 entries: 2,730 fit in
    // 2^29, the list among them.
    constexpr uint64_t kFullTable = 65536;
    static_assert(platform::MpqLibrary::kLookUpsPerName * 2730 * kFullTable <= platform::MpqLibrary::kMostLookUpSteps);
    static_assert(platform::MpqLibrary::kLookUpsPerName * 2731 * kFullTable > platform::MpqLibrary::kMostLookUpSteps);
    const auto fullTable = [&](int files) {
        std::vector<testkit::HandMadeMpqFile> made;
        for (int i = 0; i < files; ++i) made.push_back({"Units\\f" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
        QByteArray archive = testkit::HandMadeMpq(made, kFullTable);
        testkit::FillHashTable(archive);
        return archive;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        size_t opened;        // files opened at the edge
        const char* notice;   // at the edge, or why it is refused
        const char* logged;
    } cases[] = {
        {"as many names of a file as fit", aliasesAtTheEdge, size_t(1 + kAliases), "", "stating"},
        {"a name more", aliasBeyond, 0, "中的14个文件共声明14.0MB，远超其存储的1.0MB数据所能容纳的",
         "13631488 beyond what their"},
        {"a file stating all it may", inflatedAtTheEdge, 1, "补丁文件124e.mpq中有1个文件未能加入War3Patch.mpq，游戏可能无法正常运行。",
         "places its first sector at byte"},
        {"a byte more", inflatedBeyond, 0, "远超其存储的", "12582913 beyond what their"},
        {"2,730 names in a full table", fullTable(2729), 2729, "", "stating"},
        {"2,731", fullTable(2730), 0,
         "补丁文件124e.mpq的文件表中查找文件名的代价超过上限，War3Patch.mpq未作改动，游戏可能无法正常运行。",
         "looking its 2731 names up would pass 536936448 entries of its hash table of 65536, more than a listing passes "
         "(536870912)"},
    };
    for (const auto& c : cases) {
        War3Holds({});
        const QByteArray original = Read(target_);
        WriteSource(c.bytes);
        Update();
        EXPECT_EQ(mpq_.opened.size(), c.opened) << c.name << "\n" << Log();
        EXPECT_EQ(Lines(QLatin1String(c.logged)), 1) << c.name << "\n" << Log();
        if (c.opened == 0) {
            EXPECT_EQ(Read(target_), original) << c.name;
            EXPECT_TRUE(notice_.contains(QString::fromUtf8(c.notice)) && notice_.endsWith(QStringLiteral("War3Patch.mpq未作改动，游戏可能无法正常运行。")))
                << c.name << ": " << notice_.toStdString();
        } else {
            EXPECT_EQ(notice_, QString::fromUtf8(c.notice)) << c.name;
        }
    }
    EXPECT_EQ(FileIn(target_, "Units\\f0.txt"), "<none>");
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A start that leaves War3's archive as it was says so, in words true to
// the cause: where the client's archive has no list of names to be read
// (none, or one whose sector table is damaged), its files cannot be named;
// where its block table holds no entry, it holds no file.
TEST_F(PatchArchiveBoundsTest, AnArchiveWithoutNamesOrFilesLeavesWar3sArchiveAndSaysSo) {
    const std::vector<testkit::HandMadeMpqFile> files = {{"a.txt", "honest a"}, {"b.txt", "honest b"}};
    constexpr uint32_t kListBlock = 2;
    testkit::HandMadeMpqFile damaged{"(listfile)", "a.txt\r\nb.txt\r\n", true};
    damaged.changedSectorOffsets = {{0, 33}};
    std::vector<testkit::HandMadeMpqFile> withDamagedList = files;
    withDamagedList.push_back(damaged);
    QByteArray deletedList = testkit::HandMadeMpq(files);
    testkit::ChangeBlock(deletedList, kListBlock, testkit::BlockWord::kFlags, 0);
    QByteArray noBlocks = testkit::HandMadeMpq(files);
    qToLittleEndian<uint32_t>(0, noBlocks.data() + 28);
    const QString unnamed = QStringLiteral("补丁文件124e.mpq的文件列表无法读取，War3Patch.mpq未作改动，游戏可能无法正常运行。");
    const struct {
        const char* name;
        QByteArray bytes;
        QString notice;
        const char* logged;
    } cases[] = {
        {"a damaged list", testkit::HandMadeMpq(withDamagedList), unnamed,
         "names none of its 2 files: \"(listfile)\" is not read: its sector table of 8 bytes places its first sector at byte 33"},
        {"no list", deletedList, unnamed, "names none of its 2 files: \"(listfile)\" cannot be opened"},
        {"a block table of 0 entries", noBlocks,
         QStringLiteral("补丁文件124e.mpq中没有可加入的文件，War3Patch.mpq未作改动，游戏可能无法正常运行。"),
         "the client's archive holds no file to add"},
    };
    for (const auto& c : cases) {
        const QByteArray original = Read(target_);
        WriteSource(c.bytes);
        Update();
        EXPECT_EQ(notice_, c.notice) << c.name;
        EXPECT_EQ(Lines(QLatin1String(c.logged)), 1) << c.name << "\n" << Log();
        EXPECT_TRUE(mpq_.adds.empty()) << c.name;
        EXPECT_EQ(Read(target_), original) << c.name;
    }
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A file whose sector table does not fit its block is never read: neither
// one the archive does not name (the library would read it to guess a name)
// nor a named one; War3's own copy of the named one stays. The rest goes
// across.
TEST_F(PatchArchiveBoundsTest, AFileWithADamagedSectorTableIsNeverRead) {
    const QByteArray script = Script(300);
    testkit::HandMadeMpqFile unnamed{"Scripts\\blizzard.j", script, true};
    unnamed.listed = false;
    unnamed.changedSectorOffsets = {{0, 33}};
    testkit::HandMadeMpqFile named{"Scripts\\common.j", script, true};
    named.changedSectorOffsets = {{0, 33}};
    War3Holds({{"Scripts\\common.j", "War3's own"}});
    WriteSource(testkit::HandMadeMpq({unnamed, named, {"a.txt", "honest a"}}));
    Update();
    EXPECT_EQ(FileIn(target_, "a.txt"), "honest a");
    EXPECT_EQ(FileIn(target_, "Scripts\\common.j"), "War3's own");
    EXPECT_EQ(Lines(QStringLiteral("\"Scripts\\common.j\" is passed over: \"Scripts\\common.j\" is not read: its sector table "
                                   "of 20 bytes places its first sector at byte 33")),
              1)
        << Log();
    EXPECT_EQ(Lines(QStringLiteral("files the client's archive does not name are passed over: 1")), 1) << Log();
    EXPECT_EQ(RecordingMpq::Count(mpq_.reads, "Scripts\\common.j"), 0);
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A file the hash table names 256 times, 255 times by its own name and once
// by another, is two files: each name is added, the same name once; a file of
// a piece or less is read once, a larger one read through before it is copied.
TEST_F(PatchArchiveBoundsTest, TwoNamesOfOneFileAreTwoFilesAndOneNameIsOneFile) {
    const QByteArray large = Script(40000);
    ASSERT_GT(large.size(), qsizetype{platform::MpqLibrary::kReadPiece});
    testkit::HandMadeMpqFile many{"Units\\big.slk", large, true};
    many.aliases = QList<QByteArray>(254, many.name);
    many.aliases << "Units\\copy.slk";
    WriteSource(testkit::HandMadeMpq({many, {"a.txt", "honest a", true}}, 512));
    Update();
    EXPECT_TRUE(FileIn(target_, "Units\\big.slk") == large) << Log();
    EXPECT_TRUE(FileIn(target_, "Units\\copy.slk") == large) << Log();
    EXPECT_EQ(mpq_.adds.size(), 3u);
    EXPECT_EQ(RecordingMpq::Count(mpq_.opened, "Units\\big.slk"), 2) << "read through, then copied";
    EXPECT_EQ(RecordingMpq::Count(mpq_.opened, "Units\\copy.slk"), 2) << "read through, then copied";
    EXPECT_EQ(RecordingMpq::Count(mpq_.opened, "a.txt"), 1);
    EXPECT_EQ(RecordingMpq::Count(mpq_.reads, "a.txt"), 1);
    EXPECT_TRUE(Said().isEmpty()) << Log();
}

// The library writes into the copy of War3's archive the client placed, held
// by its descriptor: a link another account renames over the name before
// the library opens it (a map of the user's is an archive) is never written
// through.
TEST_F(PatchArchiveBoundsTest, TheLibraryWritesIntoTheCopyThePlacedNotWhatALinkNames) {
    const QString map = dir_.filePath(QStringLiteral("usersmap.w3x"));
    MakeArchive(map, {{"war3map.j", "the user's map"}});
    const QByteArray mapBytes = Read(map);
    WriteSource(testkit::HandMadeMpq({{"a.txt", "honest a"}}));
    mpq_.beforeUpdateOpens = [&] {
        const QString link = war3_ + QStringLiteral("link");
        ASSERT_TRUE(QFile::link(map, link));
        ASSERT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(target_).constData()), 0);
    };
    Update();
    mpq_.beforeUpdateOpens = nullptr;
    EXPECT_EQ(mpq_.adds.size(), 1u) << Log();
    EXPECT_TRUE(Read(map) == mapBytes) << "the user's map is not written";
    EXPECT_EQ(FileIn(map, "a.txt"), "<none>");
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// 5,000 small files all go across: War3's archive (made with room for 64)
// is given room for them, and no add fails.
TEST_F(PatchArchiveBoundsTest, FiveThousandSmallFilesAreAllAdded) {
    std::vector<testkit::HandMadeMpqFile> files;
    for (int i = 0; i < 5000; ++i) files.push_back({"Units\\f" + QByteArray::number(i) + ".txt", QByteArray::number(i)});
    WriteSource(testkit::HandMadeMpq(files, 8192));
    Update();
    EXPECT_EQ(mpq_.adds.size(), 5000u);
    HANDLE archive = nullptr;
    ASSERT_TRUE(SFileOpenArchive(QFile::encodeName(target_).constData(), 0, STREAM_FLAG_READ_ONLY, &archive));
    int held = 0;
    for (const auto& file : files) held += SFileHasFile(archive, file.name.constData()) ? 1 : 0;
    EXPECT_TRUE(SFileHasFile(archive, "keep.txt"));
    SFileCloseArchive(archive);
    EXPECT_EQ(held, 5000);
    EXPECT_EQ(FileIn(target_, "Units\\f4999.txt"), "4999");
    EXPECT_TRUE(Said().isEmpty()) << Log();
}

// The window's events run before each file and between the pieces of a
// large one; where they close the archives (the program ending), the update
// ends there, with what was added kept.
TEST_F(PatchArchiveBoundsTest, EventsRunBetweenFilesAndTheUpdateEndsWhereTheyCloseTheArchives) {
    const QByteArray large = Script(40000);
    WriteSource(testkit::HandMadeMpq({{"large.j", large, true}}));
    int runs = 0;
    Update([&] { ++runs; });
    EXPECT_TRUE(FileIn(target_, "large.j") == large);
    // Before the file, and before each piece after the first, read through and copied.
    const int pieces = int((large.size() + 256 * 1024 - 1) / (256 * 1024));
    EXPECT_EQ(runs, 1 + 2 * (pieces - 1));
    // Closed while it is read through.
    War3Holds({});
    runs = 0;
    Update([&] {
        if (++runs == 3) mpq_.Destroy();
    });
    EXPECT_EQ(FileIn(target_, "large.j"), "<none>");
    EXPECT_EQ(FileIn(target_, "keep.txt"), "kept");
    EXPECT_EQ(mpq_.OpenCount(), 0);

    WriteSource(testkit::HandMadeMpq({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}));
    War3Holds({});
    runs = 0;
    Update([&] {
        if (++runs == 2) mpq_.Destroy();
    });
    ASSERT_EQ(mpq_.adds.size(), 1u) << "the first file only\n" << Log();
    EXPECT_EQ(FileIn(target_, mpq_.adds[0].name.constData()), mpq_.adds[0].name.left(1));
    EXPECT_EQ(Lines(QStringLiteral("the archives were closed meanwhile; the update ends there")), 1) << Log();
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A file of the most a patch file had goes across whole, a piece read and a
// piece written at a time: no buffer of the library's calls ever holds the
// file (seen through the buffers' room, as the address sanitizer keeps a
// test from running under an address space limit).
TEST_F(PatchArchiveBoundsTest, ALargeFileIsCopiedAPieceAtATime) {
    constexpr qsizetype kLarge = 8 << 20;
    // Bytes that do not deflate, so that a piece out of place shows.
    QByteArray bytes(kLarge, '\0');
    uint32_t seed = 1;
    for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    WriteSource(testkit::HandMadeMpq({{"Scripts\\huge.j", bytes, true}}));
    Update();
    EXPECT_TRUE(FileIn(target_, "Scripts\\huge.j") == bytes) << Log();
    EXPECT_GT(mpq_.largestBuffer, 0);
    EXPECT_LE(mpq_.largestBuffer, kLarge / 8);
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// A file whose sectors do not inflate, small or large, is not added, and
// War3's own copy of it stays (the library drops the file an add that ends
// short was to replace). A read that runs out of memory passes its file
// over and the update goes on.
TEST_F(PatchArchiveBoundsTest, AFileThatDoesNotReadWholeLeavesWar3sCopy) {
    for (const int sectors : {2, 384}) {
        QByteArray archive = testkit::HandMadeMpq({{"broken.j", Script(sectors * 100).left(sectors * 4096), true}});
        // The first sector's deflated stream, after its table and its kind.
        archive[32 + (sectors + 1) * 4 + 1] = '\xFF';
        War3Holds({{"broken.j", "War3's own"}});
        WriteSource(archive);
        Update();
        EXPECT_EQ(FileIn(target_, "broken.j"), "War3's own") << sectors;
        EXPECT_TRUE(mpq_.adds.empty()) << sectors;
        EXPECT_EQ(Lines(QStringLiteral("\"broken.j\" cannot be read whole; it is passed over")), 1) << sectors << "\n" << Log();
    }

    WriteSource(testkit::HandMadeMpq({{"a.txt", "honest a"}, {"b.txt", "honest b"}}));
    War3Holds({});
    mpq_.failingRead = true;
    Update();
    EXPECT_EQ(Lines(QStringLiteral("does not fit in memory")), 2);
    EXPECT_EQ(Lines(QStringLiteral("cannot be read whole; it is passed over")), 2);
    EXPECT_EQ(FileIn(target_, "keep.txt"), "kept");
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

// The library allocates the tables an archive's header states when it opens
// it: a hash table larger than the archive file is refused before, and War3's
// archive stays as it was.
TEST_F(PatchArchiveBoundsTest, AHashTableBeyondTheFileLeavesWar3sArchiveAsItWas) {
    WriteSource(testkit::HandMadeMpq({{"a.txt", "honest a"}}, 16, 0x10000000));
    const QByteArray original = Read(target_);
    Update();
    EXPECT_EQ(Read(target_), original);
    EXPECT_TRUE(mpq_.adds.empty());
    EXPECT_EQ(Lines(QStringLiteral("states a hash table of 268435456 entries")), 1) << Log();
    EXPECT_EQ(mpq_.OpenCount(), 0);
}

}  // namespace
}  // namespace korvath
