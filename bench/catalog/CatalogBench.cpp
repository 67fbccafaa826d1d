// Loading a large catalogue (200 games of 500 top rooms, each with sub-rooms)
// into the game table, next to a bare parse of the same files in the same run.
//
// Both sides read the same GBK files and convert the same bytes to UTF-8
// before pugixml parses them with the same flags: the bare side with one
// plain iconv call over the whole file and an in-place parse, ours through
// the client's loader, which builds every room of the model as well. Both run
// in one process with one allocator setting: glibc's heap trimming and its
// mmap threshold are set once, at start, so that neither side hands its
// memory back to the system after a pass and faults it in again on the next
// (the bare side alone paid 90 000 page faults per pass that way). The goal
// is at most 3x the bare parse. The first load of the process, with the files
// dropped from the page cache, is reported on its own: the medians of the
// repeated loads do not show it. Its goal: at most 1.5 s of CPU.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include "bench/BareXmlParse.h"
#include "bench/BenchRatio.h"
#include "bench/catalog/GeneratedCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

using bench::GeneratedCatalogue;
constexpr int kGames = GeneratedCatalogue::kGames;

const GeneratedCatalogue& Catalogue() {
    static const GeneratedCatalogue catalogue(1);
    return catalogue;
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
    korvath::Catalog() = {};
}
BENCHMARK(BM_FirstLoadCold)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// The bare side: every file read, converted from GBK by one iconv call into a
// buffer of the worst-case size and parsed in place.
void BM_BareConvertAndParse(benchmark::State& state) {
    const GeneratedCatalogue& catalogue = Catalogue();
    bench::BareXmlParse bare;
    for (auto _ : state) {
        for (const QString& path : catalogue.files) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(bare.Parse(path, doc));
        }
    }
}
BENCHMARK(BM_BareConvertAndParse)->Unit(benchmark::kMillisecond);

void BM_LoadCatalogue(benchmark::State& state) {
    platform::SetProgramFolder(Catalogue().dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        korvath::Catalog() = {};
        state.ResumeTiming();
        korvath::Init_Game_Info();
        benchmark::DoNotOptimize(korvath::Catalog().GameNum());
    }
    state.counters["rooms"] = static_cast<double>(korvath::Catalog().GameList.at(1)->all.at(1)->count() +
                                                  korvath::Catalog().GameList.at(1)->all.at(2)->count() +
                                                  korvath::Catalog().GameList.at(1)->all.at(3)->count()) *
                              kGames;
    korvath::Catalog() = {};
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // One allocator setting for the whole process (see the top of the file).
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    Catalogue();  // written before anything is timed
    return benchratio::RunAndCompare(
        argc, argv, {{"catalogue load / bare convert-and-parse", "BM_LoadCatalogue", "BM_BareConvertAndParse", false, 3.0}},
        {{"cold first load", "BM_FirstLoadCold", 1500}});
}
