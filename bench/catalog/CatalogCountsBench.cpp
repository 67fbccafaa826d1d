// Catalogue files whose counts claim more than they hold, and one that holds
// every element it counts, each beside the cost it should stay within, in
// the same run.
//
// A file claiming 32767 in every count (games, activity chains, servers, map
// groups, maps, top rooms and sub-rooms at three levels) and holding one
// element each loads beside the same file claiming 1: goal at most 2x, since
// what it holds is the same. Dense game files, 32767 elements in one list
// each, load beside a bare convert-and-parse of the same files: goal at most
// 3x, so that every look-up by name stays linear in the file.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BareXmlParse.h"
#include "bench/BenchRatio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include <malloc.h>

namespace {

constexpr int kDense = 32767;

// A program folder holding "gamelist.xml" and game 1's file.
struct CatalogueFolder {
    CatalogueFolder(const QByteArray& gameList, const QByteArray& gameFile) {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("g1")))) std::abort();
        Write(QStringLiteral("gamelist.xml"), gameList);
        Write(QStringLiteral("g1/1.xml"), gameFile);
    }

    void Write(const QString& relative, const QByteArray& bytes) {
        QFile file(dir.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
        files.push_back(file.fileName());
    }

    QTemporaryDir dir;
    std::vector<QString> files;
};

// Game 1's list and file, every count stated as `count`, one element held in each.
CatalogueFolder& Sparse(int count) {
    const QByteArray n = QByteArray::number(count);
    static std::map<int, std::unique_ptr<CatalogueFolder>> folders;
    std::unique_ptr<CatalogueFolder>& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<CatalogueFolder>(
            "<root><game n=\"" + n + "\"/><g1 id=\"1\" n=\"one\" ex=\"War3.exe\"/></root>",
            "<root><auid num=\"" + n + "\"><tp0>5,6</tp0></auid><ip n=\"" + n + "\"><ip1>10.0.0.1</ip1></ip>"
            "<mgroop count=\"" + n + "\"><mg id=\"4\" num=\"" + n + "\"><map0 mna=\"a.w3x\" mid=\"9\"/></mg></mgroop>"
            "<num n=\"" + n + "\"/><r1 id=\"1\" ct=\"1\" show=\"1\" mapid=\"4\" n=\"" + n + "\"><r1 id=\"11\" n=\"" + n +
            "\"><r1 id=\"111\" n=\"" + n + "\"/></r1></r1></root>");
    }
    return *folder;
}

QByteArray Number(int k) { return QByteArray::number(k); }

// Dense game files, 32767 elements in one list each: activity chains,
// servers, the maps of one group, and top rooms (each with a sub-room and a
// map group of its own, so that every room looks its group up by id).
enum class DenseList { Chains, Servers, Maps, Rooms };

QByteArray DenseFile(DenseList list) {
    QByteArray file = "<root>";
    switch (list) {
        case DenseList::Chains:
            file += "<auid num=\"32767\">";
            for (int k = 0; k < kDense; ++k) file += "<tp" + Number(k) + ">" + Number(k) + ",7</tp" + Number(k) + ">";
            file += "</auid>";
            break;
        case DenseList::Servers:
            file += "<ip n=\"32767\">";
            for (int k = 1; k <= kDense; ++k)
                file += "<ip" + Number(k) + ">10.0." + Number(k / 256) + "." + Number(k % 256) + "</ip" + Number(k) + ">";
            file += "</ip>";
            break;
        case DenseList::Maps:
            file += "<mgroop count=\"1\"><mg id=\"1\" mdes=\"group\" num=\"32767\">";
            for (int k = 0; k < kDense; ++k)
                file += "<map" + Number(k) + " mna=\"m" + Number(k) + ".w3x\" msi=\"1000\" mid=\"" + Number(k) + "\" cmd=\"-ap\"/>";
            file += "</mg></mgroop>";
            break;
        case DenseList::Rooms:
            file += "<mgroop count=\"32767\">";
            for (int k = 1; k <= kDense; ++k)
                file += "<mg id=\"" + Number(k) + "\" mdes=\"group\" num=\"1\"><map0 mna=\"m" + Number(k) + ".w3x\" mid=\"" + Number(k) + "\"/></mg>";
            file += "</mgroop>";
            break;
    }
    file += "<num n=\"" + Number(list == DenseList::Rooms ? kDense : 1) + "\"/>";
    for (int k = 1; k <= (list == DenseList::Rooms ? kDense : 1); ++k)
        file += "<r" + Number(k) + " id=\"" + Number(k) + "\" na=\"room\" ct=\"1\" show=\"1\" ip=\"1\" mapid=\"" + Number(k) +
                "\" n=\"1\"><r1 id=\"" + Number(k) + "1\" ct=\"2\"/></r" + Number(k) + ">";
    return file + "</root>";
}

CatalogueFolder& Dense(DenseList list) {
    static std::map<DenseList, std::unique_ptr<CatalogueFolder>> folders;
    std::unique_ptr<CatalogueFolder>& folder = folders[list];
    if (!folder)
        folder = std::make_unique<CatalogueFolder>("<root><game n=\"1\"/><g1 id=\"1\" n=\"one\" ex=\"War3.exe\"/></root>",
                                                   DenseFile(list));
    return *folder;
}

// What every load must find: game 1 and its first room.
bool Loaded(benchmark::State& state) {
    const korvath::GameInfo* game = korvath::Catalog().GameList.at(1);
    if (!game || !game->Room(1) || game->Room(1)->roomid != 1) {
        state.SkipWithError("the catalogue did not load");
        return false;
    }
    return true;
}

// Each side of a comparison runs once untimed before it is timed. The first
// pass of a process meets fresh pages, which cost this machine several times
// the work on them; and a first pass over half a second would be the only
// iteration timed.
void Load(benchmark::State& state, CatalogueFolder& folder) {
    platform::SetProgramFolder(folder.dir.path());
    korvath::Catalog() = {};
    korvath::Init_Game_Info();
    for (auto _ : state) {
        state.PauseTiming();
        korvath::Catalog() = {};
        state.ResumeTiming();
        korvath::Init_Game_Info();
        if (!Loaded(state)) break;
    }
    state.counters["games"] = korvath::Catalog().GameNum();
    state.counters["rooms"] = korvath::Catalog().GameList.at(1)->roomCount;
    korvath::Catalog() = {};
}

void BM_ClaimsOneHoldsOne(benchmark::State& state) { Load(state, Sparse(1)); }
BENCHMARK(BM_ClaimsOneHoldsOne)->Unit(benchmark::kMicrosecond);

void BM_Claims32767HoldsOne(benchmark::State& state) { Load(state, Sparse(kDense)); }
BENCHMARK(BM_Claims32767HoldsOne)->Unit(benchmark::kMicrosecond);

void BM_DenseLoad(benchmark::State& state, DenseList list) { Load(state, Dense(list)); }

void BM_DenseBareConvertAndParse(benchmark::State& state, DenseList list) {
    bench::BareXmlParse bare;
    const auto parseAll = [&] {
        for (const QString& path : Dense(list).files) {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(bare.Parse(path, doc));
        }
    };
    parseAll();
    for (auto _ : state) parseAll();
}

constexpr std::pair<DenseList, const char*> kDenseLists[] = {
    {DenseList::Chains, "Chains"}, {DenseList::Servers, "Servers"}, {DenseList::Maps, "Maps"}, {DenseList::Rooms, "Rooms"}};

}  // namespace

int main(int argc, char** argv) {
    // One allocator setting for both sides, as in the catalogue benchmark:
    // neither hands its memory back to the system between passes.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    // Written before anything is timed.
    Sparse(1);
    Sparse(kDense);
    std::vector<benchratio::Comparison> comparisons{
        {"claims 32767 holding 1 / claims 1 holding 1", "BM_Claims32767HoldsOne", "BM_ClaimsOneHoldsOne", false, 2.0}};
    for (const auto& [list, name] : kDenseLists) {
        Dense(list);
        const std::string ours = std::string("BM_DenseLoad/") + name;
        const std::string bare = std::string("BM_DenseBareConvertAndParse/") + name;
        benchmark::RegisterBenchmark(ours.c_str(), BM_DenseLoad, list)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(bare.c_str(), BM_DenseBareConvertAndParse, list)->Unit(benchmark::kMillisecond);
        comparisons.push_back({std::string("dense ") + name + ", 32767 elements / bare convert-and-parse", ours, bare, false, 3.0});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
