// The drive search's walk over generated folder trees of 1,000, 10,000 and
// 100,000 folders, beside nftw over the same trees in the same run. The
// walk lists every folder once, checks each entry with lstat and keeps the
// (device, inode) pairs it entered; the counter gives the time per folder.
// Both sides must enter every folder of the tree once a walk. The short run
// walks a tree of 100 folders.
#include "../BenchRatio.h"
#include "client/settings/DriveSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ftw.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Folders fan out ten to a parent, breadth first, until `count` exist; each
// holds one small file, and the last one a program that the walk finds.
const QString& Tree(int count) {
    static QTemporaryDir root;
    static std::map<int, QString> made;
    const auto it = made.find(count);
    if (it != made.end()) return it->second;
    const QString top = root.filePath(QStringLiteral("tree%1").arg(count)) + QLatin1Char('/');
    QStringList queue{top};
    QDir().mkpath(top);
    int folders = 0;
    for (qsizetype next = 0; folders < count && next < queue.size(); ++next) {
        for (int child = 0; child < 10 && folders < count; ++child, ++folders) {
            const QString folder = queue.at(next) + QStringLiteral("f%1/").arg(child);
            QDir().mkdir(folder);
            QFile(folder + QStringLiteral("readme.txt")).open(QIODevice::WriteOnly);
            queue.append(folder);
        }
    }
    QFile(queue.last() + QStringLiteral("game.exe")).open(QIODevice::WriteOnly);
    return made.emplace(count, top).first->second;
}

void PerFolder(benchmark::State& state, int count, int64_t entered) {
    state.counters["per_folder"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["folders_per_walk"] = static_cast<double>(entered) / static_cast<double>(state.iterations());
}

void DriveSearchWalk(benchmark::State& state, int count) {
    const QString disk = Tree(count);
    const QString mounts = QStringLiteral("/dev/bench %1 ext4 rw 0 0\n").arg(disk.chopped(1));
    // The walk lets events run once in every folder it enters.
    int64_t entered = 0;
    korvath::DriveSearch search({[&] { return mounts; }, [&] { ++entered; },
                                 [](const QString& path, const QString&) { return path; }, [](const QString&) {}});
    search.FillDrives();
    search.Display();
    entered = 0;
    for (auto _ : state) {
        search.Start(QStringLiteral("game.exe"), [] { return QStringLiteral("game.exe"); });
        if (search.listresult.size() != 1) state.SkipWithError("the walk did not find the program");
        search.Stop();
    }
    PerFolder(state, count, entered);
}

int64_t nftwFolders = 0;

int CountEntry(const char*, const struct stat*, int type, struct FTW*) {
    if (type == FTW_D) ++nftwFolders;
    return 0;
}

void Nftw(benchmark::State& state, int count) {
    const QByteArray disk = QFile::encodeName(Tree(count));
    nftwFolders = 0;
    for (auto _ : state) {
        if (nftw(disk.constData(), &CountEntry, 64, FTW_PHYS | FTW_MOUNT) != 0) state.SkipWithError("nftw failed");
    }
    PerFolder(state, count, nftwFolders);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // One name per tree size, so that each comparison pairs the same tree.
    std::vector<benchratio::Comparison> comparisons;
    for (const int count : benchratio::Sizes<int>({1000, 10000, 100000}, {100})) {
        const std::string ours = "BM_DriveSearchWalk_" + std::to_string(count);
        const std::string baseline = "BM_Nftw_" + std::to_string(count);
        benchmark::RegisterBenchmark(ours.c_str(), [count](benchmark::State& state) { DriveSearchWalk(state, count); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(baseline.c_str(), [count](benchmark::State& state) { Nftw(state, count); })
            ->Unit(benchmark::kMillisecond);
        comparisons.push_back({"walk of " + std::to_string(count) + " folders, ours / nftw", ours, baseline, false, 4.0,
                               {"folders_per_walk"}});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
