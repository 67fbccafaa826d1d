// Loading a large catalogue (200 games of 500 top rooms, each with sub-rooms)
// into the game table, next to a bare read, conversion and parse of the same
// files in the same run.
//
// Both sides read the same GBK files, convert them and parse them as the
// client's document access does (BareXmlParse); ours, the client's loader,
// builds every room of the model as well, and must hold every game and room
// of the files. Both run in one process with the client's heap thresholds,
// set once, at start (with the C library's own, the bare side alone paid
// 90 000 page faults per pass handing each document's memory back). The two
// sides take turns, round by round, so that both meet the same load of a busy
// machine; the goal is at most 3x the bare side, by the medians of their
// rounds. The first load of the process, with the files dropped from the page
// cache, is reported on its own: the repeated loads do not show it. Its goal:
// at most 1.5 s of CPU. The short run loads 3 games of 20 rooms, one round.
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include "bench/BareXmlParse.h"
#include "bench/BenchRatio.h"
#include "bench/catalog/CpuTime.h"
#include "bench/catalog/GeneratedCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

using bench::GeneratedCatalogue;

const GeneratedCatalogue& Catalogue() {
    static const GeneratedCatalogue catalogue =
        benchratio::ShortRun() ? GeneratedCatalogue(1, 3, 20) : GeneratedCatalogue(1);
    return catalogue;
}

// Whether the loaded table holds every game and every top room of the files.
bool LoadedWhole() {
    const GeneratedCatalogue& files = Catalogue();
    if (korvath::Catalog().GameNum() != files.games) return false;
    for (const korvath::GameInfo& game : korvath::Catalog().GameList) {
        if (game.roomCount != files.topRooms) return false;
    }
    return true;
}

// Drops the catalogue's files from the page cache, so that the next load
// reads them from the disk.
void EvictFromPageCache(const GeneratedCatalogue& catalogue) {
    for (const QString& path : catalogue.files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0) std::abort();
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The first load of the process, from files not in the page cache. Runs once,
// before anything else has loaded a catalogue or opened a converter.
void BM_FirstLoadCold(benchmark::State& state) {
    platform::SetProgramFolder(Catalogue().dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        korvath::Catalog() = {};
        EvictFromPageCache(Catalogue());
        state.ResumeTiming();
        korvath::Init_Game_Info();
        benchmark::DoNotOptimize(korvath::Catalog().GameNum());
    }
    if (!LoadedWhole()) state.SkipWithError("the catalogue did not load whole");
    korvath::Catalog() = {};
}
BENCHMARK(BM_FirstLoadCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// The repeated loads beside the bare side, the two taking turns; false when
// a side did not read or load every file.
bool CompareRepeatedLoads() {
    const int rounds = benchratio::ShortRun() ? 1 : 11;
    const GeneratedCatalogue& catalogue = Catalogue();
    platform::SetProgramFolder(catalogue.dir.path());
    bench::BareXmlParse bare;
    std::vector<double> ours;
    std::vector<double> parsed;
    // The first round of each side meets fresh pages and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        korvath::Catalog() = {};
        size_t read = 0;
        const double started = bench::CpuMilliseconds();
        for (const QString& path : catalogue.files) {
            pugi::xml_document doc;
            read += bare.Parse(path, doc);
        }
        const double between = bench::CpuMilliseconds();
        korvath::Init_Game_Info();
        const double loaded = bench::CpuMilliseconds();
        if (read != catalogue.files.size() || !LoadedWhole()) {
            std::printf("catalogue load, repeated: a side did not read or load every file\n");
            return false;
        }
        if (round == 0) continue;
        parsed.push_back(between - started);
        ours.push_back(loaded - between);
    }
    korvath::Catalog() = {};
    const double ratio = bench::Median(ours) / bench::Median(parsed);
    if (!benchratio::ShortRun()) {
        std::printf("catalogue load, repeated: %.2f ms / bare read and parse %.2f ms of CPU: %.2fx the time "
                    "(goal <= 3.00x) %s\n",
                    bench::Median(ours), bench::Median(parsed), ratio, ratio <= 3.0 ? "met" : "MISSED");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's heap thresholds for the whole process (see the top of the file).
    korvath::SetHeapThresholds();
    Catalogue();  // written before anything is timed
    const int status = benchratio::RunAndCompare(argc, argv, {}, {{"cold first load", "BM_FirstLoadCold", 1500}});
    return CompareRepeatedLoads() ? status : 1;
}
