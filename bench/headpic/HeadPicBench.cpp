// The head-picture cache lookup in folders of 10, 1,000 and 10,000 files: a
// hit (the picture decoded) and a miss (the placeholder decoded, the fetch
// asked), beside an exact-name QFileInfo::exists in the same folder. The
// lookup ignores letter case through a table of the folder's names, listed
// again only when the folder changes. Goal: at 10,000 files a lookup takes at
// most 0.1 ms and at most twice what it takes at 10.
#include "client/shellmain/HeadPictures.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// One cache folder per size, filled once with copies of the placeholder.
const QTemporaryDir& CacheOf(int files) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[files];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString cache = dir->filePath(QStringLiteral("UserHeadPhoto"));
        QDir().mkpath(cache);
        QFile::copy(QStringLiteral(KORVATH_HEAD_PLACEHOLDER), cache + QStringLiteral("/0.gif"));
        for (int id = 1; id < files; ++id)
            QFile::copy(QStringLiteral(KORVATH_HEAD_PLACEHOLDER), cache + QStringLiteral("/%1.gif").arg(id));
    }
    return *dir;
}

void Prepare(int files) {
    platform::SetProgramFolder(CacheOf(files).path());
    korvath::SetHeadFetcher([](const QString&, const QString&, const QString&, const QString&) {});
}

void BM_LoadHeadPicHit(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    Prepare(files);
    for (auto _ : state) benchmark::DoNotOptimize(korvath::LoadHeadPic(files / 2, QStringLiteral("Main_0_0")));
}

void BM_LoadHeadPicMiss(benchmark::State& state) {
    Prepare(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(korvath::LoadHeadPic(999999, QStringLiteral("Main_0_0")));
}

void BM_ExactNameExists(benchmark::State& state) {
    const QString missing = CacheOf(static_cast<int>(state.range(0))).filePath(QStringLiteral("UserHeadPhoto/999999.gif"));
    for (auto _ : state) benchmark::DoNotOptimize(QFileInfo::exists(missing));
}

BENCHMARK(BM_LoadHeadPicHit)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_LoadHeadPicMiss)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ExactNameExists)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::Ceiling> ceilings;
    for (const std::string kind : {"Hit", "Miss"}) {
        const std::string name = "BM_LoadHeadPic" + kind;
        comparisons.push_back({"head picture " + kind + ", 10,000 files / 10 files", name + "/10000", name + "/10",
                               false, 2.0});
        ceilings.push_back({"head picture " + kind + " at 10,000 files", name + "/10000", 0.1});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, ceilings);
}
