// The patch archive update of 10, 100 and 1,000 files next to StormLib alone
// adding the same files from memory, in the same run. Ours also reads each
// file out of the client's archive and keeps War3's archive as a backup; the
// goal is at most 2x the bare adds' time.
#include "bench/BenchRatio.h"
#include "client/game/start/PatchArchive.h"
#include "platform/mpq/MpqLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <StormLib.h>
#include <benchmark/benchmark.h>

#include <string>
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

// One War3 folder with a fresh "War3Patch.mpq" and no backup.
void FreshTarget(const QString& folder, const QString& pristine) {
    QFile::remove(folder + QStringLiteral("/War3Patch.mpq"));
    QFile::remove(folder + QStringLiteral("/War3Patch.mpq.bak"));
    QFile::copy(pristine, folder + QStringLiteral("/War3Patch.mpq"));
}

struct Setting {
    QTemporaryDir dir;
    QString war3 = dir.filePath(QStringLiteral("w3"));
    QString pristine = dir.filePath(QStringLiteral("pristine.mpq"));
    QString source = dir.filePath(QStringLiteral("124e.mpq"));
    std::vector<PatchFile> files;

    explicit Setting(int count) : files(Files(count)) {
        QDir().mkpath(war3);
        MakeArchive(pristine, {{"Units\\unitdata.slk", "ID;unit\n"}});
        MakeArchive(source, files);
    }
};

void BM_War3VerChange(benchmark::State& state) {
    Setting setting(static_cast<int>(state.range(0)));
    platform::MpqLibrary mpq;
    mpq.MpqInitialize();
    const QString program = setting.war3 + QStringLiteral("/War3.exe");
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine);
        state.ResumeTiming();
        korvath::War3VerChange(program, setting.source, mpq);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StormLibAdds(benchmark::State& state) {
    Setting setting(static_cast<int>(state.range(0)));
    const QByteArray target = QFile::encodeName(setting.war3 + QStringLiteral("/War3Patch.mpq"));
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget(setting.war3, setting.pristine);
        state.ResumeTiming();
        HANDLE archive = nullptr;
        SFileOpenArchive(target.constData(), 0, 0, &archive);
        SFileSetMaxFileCount(archive, 1024);
        for (const PatchFile& file : setting.files) {
            HANDLE handle = nullptr;
            SFileCreateFile(archive, file.name.c_str(), 0, static_cast<DWORD>(file.bytes.size()), 0,
                            MPQ_FILE_COMPRESS | MPQ_FILE_REPLACEEXISTING, &handle);
            SFileWriteFile(handle, file.bytes.constData(), static_cast<DWORD>(file.bytes.size()), MPQ_COMPRESSION_ZLIB);
            SFileFinishFile(handle);
        }
        SFileCloseArchive(archive);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_War3VerChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StormLibAdds)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<benchratio::Comparison> comparisons;
    for (const int count : {10, 100, 1000}) {
        const std::string n = std::to_string(count);
        comparisons.push_back(
            {"War3VerChange of " + n + " files / StormLib adds", "BM_War3VerChange/" + n, "BM_StormLibAdds/" + n, false, 2.0});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
