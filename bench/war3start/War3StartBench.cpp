// The patch archive update of 10, 100 and 1,000 files next to two StormLib
// baselines, in the same run. Each iteration starts from War3's folder as a
// user meets it at a start: War3's own archive and nothing of the client's
// (no backup, no swap record in the folder), and a swap journal of its own
// (in the run's folder) that records none.
//
// "StormLib adds" adds the same files from memory to the open archive and
// nothing else. Beside those adds the update does work that baseline leaves
// out: it copies War3's archive to its backup (a full copy, synced to disk),
// records that backup in the swap journal first (a second synced write),
// resolves the folder's names in any letter case, and opens, lists and reads
// the client's archive file by file, both archives' tables held at once. At
// 10 files that work is most of the update's time, so the ratio to the bare
// adds is highest there. The goal is at most 2x those adds.
//
// "StormLib copies" does that same work with StormLib and Qt directly: the
// backup copy, then every file but "(listfile)" read out of the client's
// archive and added. Against it the ratio is what the update's own
// bookkeeping costs (the journal, names in any letter case, the file list);
// it is held to the same 2x.
//
// The heap runs with the thresholds the client sets at its start. With the C
// library's default thresholds the allocator gives memory back whenever the
// free space at its top passes a limit, and faults it in again on the next
// allocation; the update, holding two archives' tables of 4,096 entries,
// passes that limit and the bare adds with one archive do not, so the update
// paid about 200 page faults an iteration the adds never saw (and the client
// never pays), and each side's time hung on what ran before.
//
// Each comparison is made twice: in CPU time, and in wall-clock time, where
// the update's synced writes (the backup and the journal) show as what they
// cost the user. Every side must leave War3's archive holding the same
// files. The short run updates 10 files.
//
// Last, the update from a client's archive one of whose files states
// 2,147,483,647 bytes beside its honest twin, the same archive stating that
// file's own size: the archive states more than its stored bytes hold and
// nothing of it is added, at no cost beyond the twin's (goal: at most 2x its
// CPU time and 20 MB more memory, the most the heap holds as a file's read
// begins or ends).
//
// And the client's archive of about 8 MB that truly holds a file of 1 GiB of
// zeros, deflated in sectors of 4,096 bytes, beside its honest twin, an
// archive of about the same length whose large file (8 MiB) does not
// deflate: the archive states more than its stored bytes hold and is left
// whole, at no cost beyond the twin's, which copies its own large file a
// piece at a time (the same goals: 2x the twin's CPU time, 20 MB more
// memory).
//
// And the archives of the benchmark's length, 7.6 MB (the archive that froze
// the window 16 s at every start), each beside its honest twin of about the
// same length, which holds as many files of game data (deflating about two
// to one): as many files of 8 MiB of zeros as fit, deflated in sectors of
// 4,096 bytes (about 63 KB each); as many as fit of the files of 8 MiB of
// zeros whose sectors take 256 bytes each (about 532 KB); and one such file
// named 256 times by the hash table under its own name, beside the same file
// named once. Goal: each at most 2x its twin's CPU time.
//
// And the shapes of a client's archive that cost a start the most the
// bounds let through, each beside an honest twin of the same length that
// holds files of game data deflating about two to one: two files of 6 MiB
// of zeros; a MiB of slowly deflating text under as many names as its
// stored bytes let state; 2,729 files and the list in a hash table of 65,536
// entries none of which is free (each look-up passes the whole table, as
// many as the look-ups' bound lets pass). Goal: each at most 1 s of CPU time
// and 20 MB of memory above its twin.
//
// And honest archives that once were refused whole, each beside StormLib
// copying the same files: 4,000 small files in a hash table of 4,096 entries
// and 2,040 in 2,048 (as archive tools make them for their count), 17 files
// of a MiB that store what they state, and 64 MiB of data shaped as War3's.
// Their ratios are shown for scale; the counter MB is the most the heap
// holds above where it began while the update reads and writes.
#include "bench/BenchRatio.h"
#include "client/app/HeapThresholds.h"
#include "client/game/start/PatchArchive.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/mpq/MpqStatedBytes.h"
#include "testkit/war3/HandMadeMpq.h"
#include "testkit/war3/War3LikeData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <StormLib.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PatchFile {
    std::string name;
    QByteArray bytes;
};

std::vector<PatchFile> Files(int count) {
    std::vector<PatchFile> files;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes;
        for (int line = 0; line < 40; ++line) bytes += "call SetUnitState(u, UNIT_STATE_LIFE, " + QByteArray::number(i * 40 + line) + ")\n";
        files.push_back({"Scripts\\part" + std::to_string(i) + ".j", bytes});
    }
    return files;
}

bool MakeArchive(const QString& path, const std::vector<PatchFile>& files) {
    QFile::remove(path);
    HANDLE archive = nullptr;
    if (!SFileCreateArchive(QFile::encodeName(path).constData(), MPQ_CREATE_ARCHIVE_V1 | MPQ_CREATE_LISTFILE, 2048, &archive)) return false;
    for (const PatchFile& file : files) {
        HANDLE handle = nullptr;
        if (!SFileCreateFile(archive, file.name.c_str(), 0, static_cast<DWORD>(file.bytes.size()), 0, MPQ_FILE_COMPRESS, &handle)) return false;
        SFileWriteFile(handle, file.bytes.constData(), static_cast<DWORD>(file.bytes.size()), MPQ_COMPRESSION_ZLIB);
        SFileFinishFile(handle);
    }
    return SFileCloseArchive(archive);
}

// One file added as the update adds a script: deflated, replacing one of
// the same name.
void AddFile(HANDLE archive, const char* name, const QByteArray& bytes) {
    HANDLE handle = nullptr;
    const DWORD flags = MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING;
    if (!SFileCreateFile(archive, name, 0, static_cast<DWORD>(bytes.size()), 0, flags, &handle)) {
        return;
    }
    SFileWriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), MPQ_COMPRESSION_ZLIB);
    SFileFinishFile(handle);
}

// The patch's files as War3's archive holds them after a side.
double ArchiveDigest(const QString& path, const std::vector<PatchFile>& files) {
    benchratio::Digest digest;
    HANDLE archive = nullptr;
    if (!SFileOpenArchive(QFile::encodeName(path).constData(), 0, STREAM_FLAG_READ_ONLY, &archive)) return -1;
    for (const PatchFile& file : files) {
        HANDLE handle = nullptr;
        digest.Text(file.name);
        if (!SFileOpenFileEx(archive, file.name.c_str(), SFILE_OPEN_FROM_MPQ, &handle)) continue;
        QByteArray bytes(static_cast<qsizetype>(SFileGetFileSize(handle, nullptr)), '\0');
        DWORD read = 0;
        SFileReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        SFileCloseFile(handle);
        digest.Text(bytes.left(static_cast<qsizetype>(read)));
    }
    SFileCloseArchive(archive);
    return digest.Value();
}

// War3's folder as a user meets it at a start: War3's own "War3Patch.mpq"
// and nothing an earlier start made there (its backup, the swap record that
// would make this start undo a swap first), and no journal.
void FreshTarget(const QString& folder, const QString& pristine, const QString& journal) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::remove(journal);
    QFile::copy(pristine, folder + QStringLiteral("/War3Patch.mpq"));
}

struct Setting {
    QTemporaryDir dir;
    QString war3 = dir.filePath(QStringLiteral("w3"));
    QString pristine = dir.filePath(QStringLiteral("pristine.mpq"));
    QString source = dir.filePath(QStringLiteral("124e.mpq"));
    QString journal = dir.filePath(QStringLiteral("war3swap.json"));
    std::vector<PatchFile> files;

    explicit Setting(int count) : files(Files(count)) {
        QDir().mkpath(war3);
        MakeArchive(pristine, {{"Units\\unitdata.slk", "ID;unit\n"}});
        MakeArchive(source, files);
    }
};

void Report(benchmark::State& state, const Setting& setting) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["archive"] = ArchiveDigest(setting.war3 + QStringLiteral("/War3Patch.mpq"), setting.files);
}

void BM_War3VerChange(benchmark::State& state) {
    Setting setting(static_cast<int>(state.range(0)));
    platform::MpqLibrary mpq;
    mpq.MpqInitialize();
    const QString program = setting.war3 + QStringLiteral("/War3.exe");
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine, setting.journal);
        state.ResumeTiming();
        korvath::War3VerChange(program, setting.source, mpq, setting.journal);
    }
    Report(state, setting);
}

void BM_StormLibAdds(benchmark::State& state) {
    Setting setting(static_cast<int>(state.range(0)));
    const QByteArray target = QFile::encodeName(setting.war3 + QStringLiteral("/War3Patch.mpq"));
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine, setting.journal);
        state.ResumeTiming();
        HANDLE archive = nullptr;
        SFileOpenArchive(target.constData(), 0, 0, &archive);
        SFileSetMaxFileCount(archive, 1024);
        for (const PatchFile& file : setting.files) AddFile(archive, file.name.c_str(), file.bytes);
        SFileCloseArchive(archive);
    }
    Report(state, setting);
}

// The update done with StormLib and Qt directly: the backup copy, then every
// file but "(listfile)" read out of the client's archive and added.
void CopyWithStormLib(const Setting& setting) {
    const QString targetPath = setting.war3 + QStringLiteral("/War3Patch.mpq");
    QFile::copy(targetPath, targetPath + QStringLiteral(".bak"));
    HANDLE archive = nullptr;
    HANDLE from = nullptr;
    SFileOpenArchive(QFile::encodeName(targetPath).constData(), 0, 0, &archive);
    SFileOpenArchive(QFile::encodeName(setting.source).constData(), 0, STREAM_FLAG_READ_ONLY, &from);
    SFILE_FIND_DATA found{};
    HANDLE search = SFileFindFirstFile(from, "*", &found, nullptr);
    for (bool more = search != nullptr; more; more = SFileFindNextFile(search, &found)) {
        if (std::string(found.cFileName) == "(listfile)") continue;
        HANDLE file = nullptr;
        if (!SFileOpenFileEx(from, found.cFileName, SFILE_OPEN_FROM_MPQ, &file)) continue;
        QByteArray bytes(static_cast<qsizetype>(found.dwFileSize), '\0');
        DWORD read = 0;
        SFileReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        SFileCloseFile(file);
        AddFile(archive, found.cFileName, bytes);
    }
    if (search) SFileFindClose(search);
    SFileCloseArchive(archive);
    SFileCloseArchive(from);
}

void BM_StormLibCopies(benchmark::State& state) {
    Setting setting(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine, setting.journal);
        state.ResumeTiming();
        CopyWithStormLib(setting);
    }
    Report(state, setting);
}

// The library, with the most the heap holds as each read and each write
// begins and ends, while the buffer for the file's bytes is held.
class HeapWatch final : public platform::MpqUpdateCalls {
public:
    explicit HeapWatch(platform::MpqLibrary& mpq) : mpq_(mpq) {}
    Archive MpqOpenArchiveForUpdate(const QString& p, uint32_t f, uint32_t m) override { return mpq_.MpqOpenArchiveForUpdate(p, f, m); }
    Archive SFileOpenArchive(const QString& p) override { return mpq_.SFileOpenArchive(p); }
    uint32_t SFileHashTableSize(Archive a) override { return mpq_.SFileHashTableSize(a); }
    bool SFileListFiles(Archive a, platform::MpqFileList& l) override { return mpq_.SFileListFiles(a, l); }
    bool IsOpen(Archive a) const override { return mpq_.IsOpen(a); }
    bool MpqMakeRoom(Archive a, uint32_t adds) override { return mpq_.MpqMakeRoom(a, adds); }
    File SFileOpenFileEx(Archive a, const QByteArray& n) override { return mpq_.SFileOpenFileEx(a, n); }
    bool SFileReadFile(File f, uint32_t size, QByteArray& b) override {
        Look();
        const bool read = mpq_.SFileReadFile(f, size, b);
        Look();
        return read;
    }
    uint32_t SFileFileFlags(File f) override { return mpq_.SFileFileFlags(f); }
    File MpqCreateFile(Archive a, const QByteArray& n, uint32_t s, uint32_t f, uint32_t c, int32_t l) override {
        return mpq_.MpqCreateFile(a, n, s, f, c, l);
    }
    bool MpqWriteFile(File f, const QByteArray& p, uint32_t c) override {
        Look();
        const bool written = mpq_.MpqWriteFile(f, p, c);
        Look();
        return written;
    }
    bool MpqFinishFile(File f) override { return mpq_.MpqFinishFile(f); }
    bool SFileCloseFile(File f) override { return mpq_.SFileCloseFile(f); }
    bool MpqCloseUpdatedArchive(Archive a) override { return mpq_.MpqCloseUpdatedArchive(a); }
    bool SFileCloseArchive(Archive a) override { return mpq_.SFileCloseArchive(a); }
    QString LastError() const override { return mpq_.LastError(); }
    double most = 0;

private:
    void Look() { most = std::max(most, benchratio::InUseMegabytes()); }

    platform::MpqLibrary& mpq_;
};

// One patch of War3's archive from the setting's client archive, before the
// timing, watched for the heap's most; then each timed patch on a fresh copy
// with the plain library. Returns the megabytes the watched patch added.
double TimeVerChange(benchmark::State& state, const Setting& setting) {
    platform::MpqLibrary mpq;
    mpq.MpqInitialize();
    HeapWatch watch(mpq);
    const QString program = setting.war3 + QStringLiteral("/War3.exe");
    FreshTarget(setting.war3, setting.pristine, setting.journal);
    const double before = benchratio::InUseMegabytes();
    watch.most = before;
    korvath::War3VerChange(program, setting.source, watch, setting.journal);
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine, setting.journal);
        state.ResumeTiming();
        korvath::War3VerChange(program, setting.source, mpq, setting.journal);
    }
    return watch.most - before;
}

// 10 scripts, deflated, and a table stored as it is that states
// 2,147,483,647 bytes or its own size.
enum class Statement { TwoGigabytes, ItsSize };

void BM_War3VerChangeOfAFileStating(benchmark::State& state, Statement statement) {
    Setting setting(10);
    std::vector<testkit::HandMadeMpqFile> files;
    for (const PatchFile& file : setting.files) files.push_back({QByteArray::fromStdString(file.name), file.bytes, true});
    files.push_back({"Units\\unitdata.slk", "ID;unit\n", true,
                     statement == Statement::TwoGigabytes ? 2147483647u : testkit::HandMadeMpqFile::kTrueSize});
    QFile source(setting.source);
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate) || source.write(testkit::HandMadeMpq(files)) < 0) {
        state.SkipWithError("the client's archive cannot be written");
        return;
    }
    source.close();
    state.counters["MB"] = TimeVerChange(state, setting);
    state.counters["archive"] = ArchiveDigest(setting.war3 + QStringLiteral("/War3Patch.mpq"), setting.files);
}

// The client's archive of the 10 scripts and one large file, made by the
// library in sectors of 4,096 bytes, deflated a piece at a time: 1 GiB of
// zeros (an archive of about 8 MB), or its honest twin, a file of the most a
// patch file may have whose bytes do not deflate (an archive of about the
// same length).
enum class LargeFile { GibibyteOfZeros, HonestTwin };

bool MakeLargeArchive(const QString& path, const std::vector<PatchFile>& scripts, LargeFile kind, uint32_t size) {
    if (!MakeArchive(path, scripts)) return false;
    HANDLE archive = nullptr;
    HANDLE file = nullptr;
    if (!SFileOpenArchive(QFile::encodeName(path).constData(), 0, 0, &archive)) return false;
    if (!SFileCreateFile(archive, "Textures\\large.blp", 0, size, 0, MPQ_FILE_COMPRESS, &file)) {
        SFileCloseArchive(archive);
        return false;
    }
    QByteArray piece(1 << 20, '\0');
    uint32_t seed = 12345;
    bool written = true;
    for (uint32_t done = 0; written && done < size; done += static_cast<uint32_t>(piece.size())) {
        if (kind == LargeFile::HonestTwin) {
            for (char& byte : piece) {
                seed = seed * 1664525u + 1013904223u;
                byte = static_cast<char>(seed >> 24);
            }
        }
        const auto bytes = static_cast<DWORD>(std::min<uint32_t>(static_cast<uint32_t>(piece.size()), size - done));
        written = SFileWriteFile(file, piece.constData(), bytes, MPQ_COMPRESSION_ZLIB);
    }
    return SFileFinishFile(file) && SFileCloseArchive(archive) && written;
}

void BM_War3VerChangeOfALargeFile(benchmark::State& state, LargeFile kind) {
    Setting setting(10);
    const uint32_t size = kind == LargeFile::GibibyteOfZeros
                              ? benchratio::Sizes<uint32_t>({uint32_t{1} << 30}, {uint32_t{16} << 20}).front()
                              : benchratio::Sizes<uint32_t>({uint32_t{8} << 20}, {uint32_t{1} << 20}).front();
    if (!MakeLargeArchive(setting.source, setting.files, kind, size)) {
        state.SkipWithError("the client's archive cannot be made");
        return;
    }
    state.counters["MB"] = TimeVerChange(state, setting);
    state.counters["archiveMB"] = static_cast<double>(QFileInfo(setting.source).size()) / 1e6;
    state.counters["archive"] = ArchiveDigest(setting.war3 + QStringLiteral("/War3Patch.mpq"), setting.files);
}

// The archives of the benchmark's length (see the top of this file).
enum class Packed { OldLimit, OldLimitTwin, HonestLimit, HonestLimitTwin, NamedManyTimes, NamedOnce };

// Zeros deflated in sectors of 4,096 bytes, each taking at least
// `sectorBytes` of the archive.
testkit::HandMadeMpqFile ZerosFile(const QByteArray& name, qsizetype size, uint32_t sectorBytes) {
    testkit::HandMadeMpqFile file{name, QByteArray(size, '\0'), true};
    file.sectorBytes = sectorBytes;
    return file;
}

QByteArray ScriptText(qsizetype size) {
    QByteArray text;
    for (int line = 0; text.size() < size; ++line) {
        text += "call SetUnitState(u, UNIT_STATE_LIFE, " + QByteArray::number(line) + ")\n";
    }
    return text.left(size);
}

// Bytes of sixteen values: they deflate about two to one, as game data does.
QByteArray GameData(qsizetype size, uint32_t seed) {
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(((seed = seed * 1664525u + 1013904223u) >> 24) & 15);
    return bytes;
}

// What a file takes of a hand-made archive: its stored bytes, its tables'
// entries and its line of the list.
qsizetype TakenBy(const testkit::HandMadeMpqFile& file) {
    return testkit::HandMadeMpq({file}).size() - testkit::HandMadeMpq({}).size();
}

uint32_t HashEntriesFor(size_t names) {
    uint32_t entries = 16;
    while (entries < 2 * (names + 2)) entries *= 2;
    return entries;
}

// As many copies of `file` (named apart) as fit in `length`, or, for a twin,
// as many files of game data, each taking about what `file` takes.
QByteArray Filled(const testkit::HandMadeMpqFile& file, qsizetype length, bool twin) {
    const qsizetype taken = TakenBy(file);
    const qsizetype count = std::max<qsizetype>(1, length / taken);
    testkit::HandMadeMpqFile each = file;
    if (twin) {
        const qsizetype guess = 2 * taken;
        each = {"", GameData(guess, 1), true};
        each.bytes = GameData(guess * taken / TakenBy(each), 1);
    }
    std::vector<testkit::HandMadeMpqFile> files;
    for (qsizetype i = 0; i < count; ++i) {
        files.push_back(each);
        files.back().name = "Textures\\file" + QByteArray::number(i) + ".blp";
    }
    return testkit::HandMadeMpq(files, HashEntriesFor(files.size()));
}

QByteArray PackedArchive(Packed kind) {
    const qsizetype length = benchratio::Sizes<qsizetype>({7600000}, {600000}).front();
    const qsizetype size = benchratio::Sizes<qsizetype>({8 << 20}, {1 << 20}).front();
    // Each sector of the files of the honest limit takes a sixteenth of its 4,096 bytes.
    const testkit::HandMadeMpqFile atTheLimit = ZerosFile("Textures\\large.blp", size, 256);
    switch (kind) {
    case Packed::OldLimit:
    case Packed::OldLimitTwin:
        return Filled(ZerosFile("", size, 0), length, kind == Packed::OldLimitTwin);
    case Packed::HonestLimit:
    case Packed::HonestLimitTwin:
        return Filled(atTheLimit, length, kind == Packed::HonestLimitTwin);
    case Packed::NamedManyTimes:
    case Packed::NamedOnce: {
        testkit::HandMadeMpqFile named = atTheLimit;
        if (kind == Packed::NamedManyTimes) named.aliases = QList<QByteArray>(255, named.name);
        return testkit::HandMadeMpq({named}, 512);
    }
    }
    return {};
}

// Times the start's patching with `archive` as the client's archive.
void TimeVerChangeOf(benchmark::State& state, const QByteArray& archive) {
    Setting setting(0);
    QFile source(setting.source);
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate) || source.write(archive) != archive.size()) {
        state.SkipWithError("the client's archive cannot be written");
        return;
    }
    source.close();
    state.counters["MB"] = TimeVerChange(state, setting);
    state.counters["archiveMB"] = static_cast<double>(archive.size()) / 1e6;
    state.counters["War3MB"] = static_cast<double>(QFileInfo(setting.war3 + QStringLiteral("/War3Patch.mpq")).size()) / 1e6;
}

void BM_War3VerChangeOfAPackedArchive(benchmark::State& state, Packed kind) { TimeVerChangeOf(state, PackedArchive(kind)); }

// The shapes of a client's archive that cost a start the most the bounds
// allow, each beside its honest twin of the same length: files of game data
// (models, textures, sounds) that deflate about two to one.
enum class Shape {
    UniformFiles,   // two files of 6 MiB of zeros
    Aliases,        // a MiB of slowly deflating text under as many names as fit
    FullHashTable,  // 2,730 names in a hash table of 65,536 entries, none free
    Twin,
};

// Text of four letters: deflated, its many short matches take the library
// longest, and it shrinks to about a third.
QByteArray SlowText(qsizetype size, uint32_t seed) {
    QByteArray text(size, 'A');
    for (char& byte : text) byte = "ACGT"[((seed = seed * 1664525u + 1013904223u) >> 24) & 3];
    return text;
}

// `text` under as many names as the bytes it stores let its names state
// (the list among them), a few in the short run.
testkit::HandMadeMpqFile NamedAsOftenAsItMay(testkit::HandMadeMpqFile text) {
    using platform::MpqStatedBytes;
    const auto fits = [](const testkit::HandMadeMpqFile& file) {
        const QByteArray archive = testkit::HandMadeMpq({file}, 256);
        MpqStatedBytes statement(static_cast<uint64_t>(archive.size()));
        for (uint32_t block : {0u, 1u}) {
            const auto word = [&](testkit::BlockWord which) { return testkit::BlockValue(archive, block, which); };
            const qsizetype names = block == 0 ? file.aliases.size() + 1 : 1;
            for (qsizetype i = 0; i < names; ++i) {
                statement.Add(block, word(testkit::BlockWord::kFullSize), word(testkit::BlockWord::kPosition),
                              word(testkit::BlockWord::kStoredSize));
            }
        }
        return !statement.Beyond();
    };
    const int most = benchratio::ShortRun() ? 16 : 200;
    for (int i = 1; i < most; ++i) {
        testkit::HandMadeMpqFile more = text;
        more.aliases.push_back("Units\\text" + QByteArray::number(i) + ".slk");
        if (!fits(more)) break;
        text = more;
    }
    return text;
}

std::vector<testkit::HandMadeMpqFile> ShapeFiles(Shape shape) {
    const bool brief = benchratio::ShortRun();
    std::vector<testkit::HandMadeMpqFile> files;
    switch (shape) {
    case Shape::UniformFiles:
        for (int i = 0; i < (brief ? 1 : 2); ++i) {
            // Together as many bytes as the names may state beyond what they store.
            const qsizetype size = brief ? 1 << 20 : qsizetype{platform::MpqStatedBytes::kMostBeyond / 2};
            files.push_back(ZerosFile("Textures\\black" + QByteArray::number(i) + ".blp", size, 0));
        }
        break;
    case Shape::Aliases:
        files.push_back(NamedAsOftenAsItMay({"Units\\text0.slk", SlowText(brief ? 64 << 10 : 1 << 20, 7), true}));
        break;
    case Shape::FullHashTable:
        for (int i = 0; i < (brief ? 20 : 2729); ++i) {
            files.push_back({"Scripts\\part" + QByteArray::number(i) + ".j", ScriptText(4096), true});
        }
        break;
    case Shape::Twin:
        break;
    }
    return files;
}

QByteArray ShapeArchive(Shape shape) {
    if (shape == Shape::FullHashTable) {
        QByteArray archive = testkit::HandMadeMpq(ShapeFiles(shape), 65536);
        testkit::FillHashTable(archive);
        return archive;
    }
    const std::vector<testkit::HandMadeMpqFile> files = ShapeFiles(shape);
    return testkit::HandMadeMpq(files, HashEntriesFor(files.size() + 32));
}

// Files of game data of a MiB each (the last smaller) making an archive of
// about `length` bytes.
QByteArray TwinArchive(qsizetype length) {
    const qsizetype perFile = TakenBy({"", GameData(1 << 20, 1), true});
    std::vector<testkit::HandMadeMpqFile> files;
    for (qsizetype left = length - testkit::HandMadeMpq({}).size(); left > 64; left -= perFile) {
        const qsizetype size = left >= perFile ? qsizetype{1} << 20 : (qsizetype{1} << 20) * left / perFile;
        files.push_back({"Units\\data" + QByteArray::number(qsizetype(files.size())) + ".mdx",
                         GameData(size, static_cast<uint32_t>(files.size()) + 1), true});
    }
    return testkit::HandMadeMpq(files, HashEntriesFor(files.size()));
}

void BM_War3VerChangeOfAShape(benchmark::State& state, Shape shape, Shape twinOf) {
    TimeVerChangeOf(state, shape == Shape::Twin ? TwinArchive(ShapeArchive(twinOf).size()) : ShapeArchive(shape));
}

// Honest archives that once were refused whole (see the top of this file).
enum class Honest { NearlyFullTable, FullerTable, StoredAsStated, War3Data };

struct HonestArchive {
    std::vector<testkit::HandMadeMpqFile> files;
    uint32_t hashEntries;
};

HonestArchive HonestFiles(Honest kind) {
    const bool brief = benchratio::ShortRun();
    const auto small = [](int count) {
        std::vector<testkit::HandMadeMpqFile> files;
        for (int i = 0; i < count; ++i) files.push_back({"UI\\Widgets\\w" + QByteArray::number(i) + ".blp", QByteArray::number(i)});
        return files;
    };
    switch (kind) {
    case Honest::NearlyFullTable:
        return brief ? HonestArchive{small(250), 256} : HonestArchive{small(4000), 4096};
    case Honest::FullerTable:
        return brief ? HonestArchive{small(120), 128} : HonestArchive{small(2040), 2048};
    case Honest::StoredAsStated: {
        std::vector<testkit::HandMadeMpqFile> files;
        for (int i = 0; i < (brief ? 2 : 17); ++i) {
            // Bytes of any value: they do not deflate.
            QByteArray bytes(1 << 20, '\0');
            uint32_t seed = static_cast<uint32_t>(i) + 1;
            for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
            files.push_back({"Sound\\Music\\part" + QByteArray::number(i) + ".mp3", bytes});
        }
        return {files, 64};
    }
    case Honest::War3Data:
        return {testkit::War3LikeFiles(brief ? 4 << 20 : 64 << 20), 256};
    }
    return {};
}

// A setting whose client's archive holds the honest archive's files.
std::vector<PatchFile> SetUpHonest(Setting& setting, Honest kind) {
    const HonestArchive honest = HonestFiles(kind);
    QFile source(setting.source);
    const QByteArray bytes = testkit::HandMadeMpq(honest.files, honest.hashEntries);
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate) || source.write(bytes) != bytes.size()) return {};
    std::vector<PatchFile> files;
    for (const auto& file : honest.files) files.push_back({file.name.toStdString(), file.bytes});
    return files;
}

void BM_War3VerChangeOfAnHonestArchive(benchmark::State& state, Honest kind) {
    Setting setting(0);
    setting.files = SetUpHonest(setting, kind);
    if (setting.files.empty()) {
        state.SkipWithError("the client's archive cannot be written");
        return;
    }
    state.counters["MB"] = TimeVerChange(state, setting);
    state.counters["archiveMB"] = static_cast<double>(QFileInfo(setting.source).size()) / 1e6;
    state.counters["archive"] = ArchiveDigest(setting.war3 + QStringLiteral("/War3Patch.mpq"), setting.files);
}

void BM_StormLibCopiesOf(benchmark::State& state, Honest kind) {
    Setting setting(0);
    setting.files = SetUpHonest(setting, kind);
    if (setting.files.empty()) {
        state.SkipWithError("the client's archive cannot be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine, setting.journal);
        state.ResumeTiming();
        CopyWithStormLib(setting);
    }
    state.counters["archive"] = ArchiveDigest(setting.war3 + QStringLiteral("/War3Patch.mpq"), setting.files);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's own thresholds: no side pays for pages given back after an
    // earlier iteration or benchmark (see the top of this file).
    korvath::SetHeapThresholds();
    const std::vector<int> counts = benchratio::Sizes<int>({10, 100, 1000}, {10});
    for (const auto& [name, run] : {std::pair{"BM_War3VerChange", &BM_War3VerChange},
                                    std::pair{"BM_StormLibAdds", &BM_StormLibAdds},
                                    std::pair{"BM_StormLibCopies", &BM_StormLibCopies}}) {
        for (const int count : counts) benchmark::RegisterBenchmark(name, run)->Arg(count)->Unit(benchmark::kMillisecond);
    }
    const struct {
        const char* name;
        const char* says;
        Statement statement;
    } statements[] = {{"2GB", "2 GB", Statement::TwoGigabytes}, {"ItsSize", "", Statement::ItsSize}};
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::MemoryComparison> memory;
    const std::string twin = "BM_War3VerChangeOfAFileStating/ItsSize";
    for (const auto& [name, says, statement] : statements) {
        const std::string benchmarkName = std::string("BM_War3VerChangeOfAFileStating/") + name;
        benchmark::RegisterBenchmark(benchmarkName.c_str(), &BM_War3VerChangeOfAFileStating, statement)
            ->Unit(benchmark::kMillisecond);
        if (statement == Statement::ItsSize) continue;
        comparisons.push_back({"War3VerChange of an archive stating " + std::string(says) + " for a file / its honest twin",
                               benchmarkName, twin, false, 2.0, {}});
        memory.push_back({benchmarkName, twin, 20});
    }
    const std::string largeTwin = "BM_War3VerChangeOfALargeFile/HonestTwin";
    benchmark::RegisterBenchmark("BM_War3VerChangeOfALargeFile/GibibyteOfZeros", &BM_War3VerChangeOfALargeFile,
                                 LargeFile::GibibyteOfZeros)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(largeTwin.c_str(), &BM_War3VerChangeOfALargeFile, LargeFile::HonestTwin)
        ->Unit(benchmark::kMillisecond);
    comparisons.push_back({"War3VerChange of an 8 MB archive holding 1 GiB of zeros / its honest twin",
                           "BM_War3VerChangeOfALargeFile/GibibyteOfZeros", largeTwin, false, 2.0, {}});
    memory.push_back({"BM_War3VerChangeOfALargeFile/GibibyteOfZeros", largeTwin, 20});
    const struct {
        const char* ours;
        Packed kind;
        const char* twin;
        Packed twinKind;
        const char* label;
    } packed[] = {
        {"OldLimit", Packed::OldLimit, "OldLimitTwin", Packed::OldLimitTwin,
         "War3VerChange of 7.6 MB of files of 8 MiB of zeros / its honest twin"},
        {"HonestLimit", Packed::HonestLimit, "HonestLimitTwin", Packed::HonestLimitTwin,
         "War3VerChange of 7.6 MB of files of zeros stating what they may / its honest twin"},
        {"NamedManyTimes", Packed::NamedManyTimes, "NamedOnce", Packed::NamedOnce,
         "War3VerChange of a file named 256 times / named once"},
    };
    for (const auto& [ours, kind, twinName, twinKind, label] : packed) {
        const std::string oursName = std::string("BM_War3VerChangeOfAPackedArchive/") + ours;
        const std::string baselineName = std::string("BM_War3VerChangeOfAPackedArchive/") + twinName;
        benchmark::RegisterBenchmark(oursName.c_str(), &BM_War3VerChangeOfAPackedArchive, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(baselineName.c_str(), &BM_War3VerChangeOfAPackedArchive, twinKind)
            ->Unit(benchmark::kMillisecond);
        comparisons.push_back({label, oursName, baselineName, false, 2.0, {}});
    }
    std::vector<benchratio::ExcessComparison> excesses;
    const struct {
        const char* name;
        Shape shape;
        const char* label;
    } shapes[] = {
        {"UniformFiles", Shape::UniformFiles, "War3VerChange of 12 MiB of zeros in 2 files"},
        {"Aliases", Shape::Aliases, "War3VerChange of a MiB of slowly deflating text under as many names as fit"},
        {"FullHashTable", Shape::FullHashTable, "War3VerChange of 2,730 names in a full hash table of 65,536 entries"},
    };
    for (const auto& [name, shape, label] : shapes) {
        const std::string oursName = std::string("BM_War3VerChangeOfAShape/") + name;
        const std::string twinName = oursName + "Twin";
        benchmark::RegisterBenchmark(oursName.c_str(), &BM_War3VerChangeOfAShape, shape, shape)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(twinName.c_str(), &BM_War3VerChangeOfAShape, Shape::Twin, shape)
            ->Unit(benchmark::kMillisecond);
        excesses.push_back({std::string(label) + " / its honest twin", oursName, twinName, 1000});
        memory.push_back({oursName, twinName, 20});
    }
    const struct {
        const char* name;
        Honest kind;
        const char* label;
    } honest[] = {
        {"NearlyFullTable", Honest::NearlyFullTable, "War3VerChange of 4,000 files in 4,096 entries"},
        {"FullerTable", Honest::FullerTable, "War3VerChange of 2,040 files in 2,048 entries"},
        {"StoredAsStated", Honest::StoredAsStated, "War3VerChange of 17 files of a MiB that do not deflate"},
        {"War3Data", Honest::War3Data, "War3VerChange of 64 MiB of War3's data"},
    };
    for (const auto& [name, kind, label] : honest) {
        const std::string oursName = std::string("BM_War3VerChangeOfAnHonestArchive/") + name;
        const std::string copiesName = std::string("BM_StormLibCopiesOf/") + name;
        benchmark::RegisterBenchmark(oursName.c_str(), &BM_War3VerChangeOfAnHonestArchive, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(copiesName.c_str(), &BM_StormLibCopiesOf, kind)->Unit(benchmark::kMillisecond);
        comparisons.push_back({std::string(label) + " / StormLib copies", oursName, copiesName, false, 0, {"archive"}});
    }
    for (const int count : counts) {
        const std::string n = std::to_string(count);
        for (const bool wall : {false, true}) {
            for (const std::string baseline : {"Adds", "Copies"}) {
                comparisons.push_back({"War3VerChange of " + n + " files / StormLib " + (baseline == "Adds" ? "adds" : "copies"),
                                       "BM_War3VerChange/" + n, "BM_StormLib" + baseline + "/" + n, false, 2.0,
                                       {"archive"}, wall});
            }
        }
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory, excesses);
}
