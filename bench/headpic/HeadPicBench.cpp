// The head-picture cache lookup in folders of 10, 1,000 and 10,000 files: a
// hit (the picture decoded) and a miss (the placeholder decoded, the fetch
// asked), beside an exact-name QFileInfo::exists in the same folder. The
// lookup ignores letter case through a table of the folder's names, listed
// again only when the folder changes. Goal: at 10,000 files a lookup takes at
// most 0.1 ms and at most twice what it takes at 10. Every size must answer
// alike: a picture for either, a fetch asked for each miss and none for a hit.
// The short run looks up in folders of 10 and 100 files.
#include "client/shellmain/HeadPictures.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

int fetches = 0;

void Prepare(int files) {
    platform::SetProgramFolder(CacheOf(files).path());
    korvath::SetHeadFetcher([](const QString&, const QString&, const QString&, const QString&) { ++fetches; });
    fetches = 0;
}

void LookUp(benchmark::State& state, int32_t headId) {
    korvath::Picture picture;
    for (auto _ : state) {
        picture = korvath::LoadHeadPic(headId, QStringLiteral("Main_0_0"));
        benchmark::DoNotOptimize(picture);
    }
    state.counters["pixels"] = picture ? static_cast<double>(picture->width() * picture->height()) : 0;
    state.counters["fetches_per_lookup"] = static_cast<double>(fetches) / static_cast<double>(state.iterations());
}

void LoadHeadPicHit(benchmark::State& state, int files) {
    Prepare(files);
    LookUp(state, files / 2);
}

void LoadHeadPicMiss(benchmark::State& state, int files) {
    Prepare(files);
    LookUp(state, 999999);
}

void ExactNameExists(benchmark::State& state, int files) {
    const QString missing = CacheOf(files).filePath(QStringLiteral("UserHeadPhoto/999999.gif"));
    for (auto _ : state) benchmark::DoNotOptimize(QFileInfo::exists(missing));
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<int> sizes = benchratio::Sizes<int>({10, 1000, 10000}, {10, 100});
    for (const auto& [name, run] : {std::pair{"BM_LoadHeadPicHit/", &LoadHeadPicHit},
                                    std::pair{"BM_LoadHeadPicMiss/", &LoadHeadPicMiss},
                                    std::pair{"BM_ExactNameExists/", &ExactNameExists}}) {
        for (const int files : sizes) benchmark::RegisterBenchmark((name + std::to_string(files)).c_str(), run, files);
    }
    const std::string most = std::to_string(sizes.back());
    const std::string least = std::to_string(sizes.front());
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::Ceiling> ceilings;
    for (const std::string kind : {"Hit", "Miss"}) {
        const std::string name = "BM_LoadHeadPic" + kind + "/";
        comparisons.push_back({"head picture " + kind + ", " + most + " files / " + least + " files", name + most,
                               name + least, false, 2.0, {"pixels", "fetches_per_lookup"}});
        ceilings.push_back({"head picture " + kind + " at " + most + " files", name + most, 0.1});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, ceilings);
}
