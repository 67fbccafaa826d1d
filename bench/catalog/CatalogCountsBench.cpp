// Catalogue files whose counts claim more than they hold, and files that hold
// every element they count, each beside the cost it should stay within. The
// files are shaped as the platform's are: a gb2312 declaration, one element a
// line, names in GBK, rooms and maps with every attribute the platform writes.
//
// A file claiming 32767 in every count (games, activity chains, servers, map
// groups, maps, top rooms and sub-rooms at three levels) and holding one
// element in each list, either its first or the last its count reaches,
// loads beside the same file claiming 1: goal at most 2x, since what it holds
// is the same, and both must load the same elements.
//
// 1,000 game files, each stating 32767 servers and holding three, load beside
// their twins stating the three they hold: goal at most 2x the CPU time and
// at most 20 MB more memory (what the loaded catalogue keeps allocated), and
// both must load the same catalogue.
//
// Dense lists, 32767 elements in one list each (the game list's games, or
// one list of a game file), load beside a bare read, conversion and parse of
// the same files, made as the loader makes them
// (BareXmlParse): goal at most 3x, so that every look-up by name stays linear
// in the file. Both the first load of a fresh process, which is what the
// client makes (one load per run), each side in a process of its own, and the
// load repeated in this process. The repeated sides take turns, round by
// round, so that both meet the same load of a busy machine; the medians of
// their rounds are compared.
//
// Every process runs with the client's heap thresholds, as the client does
// from its start. The short run loads dense lists of 300 elements and 5 game
// files stating 32767 servers, each load once.
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include "bench/BareXmlParse.h"
#include "bench/BenchRatio.h"
#include "bench/catalog/CatalogDigest.h"
#include "bench/catalog/CpuTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kClaimed = 32767;

// The elements of a dense list.
int Dense() { return benchratio::ShortRun() ? 300 : 32767; }
constexpr const char* kGameFiles[] = {"gamelist.xml", "g1/1.xml"};

QByteArray Number(int k) { return QByteArray::number(k); }
QByteArray Gbk(const char* text) { return platform::ToGbk(QString::fromUtf8(text)); }

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

// A program folder holding "gamelist.xml" and game 1's file.
struct CatalogueFolder {
    CatalogueFolder(const QByteArray& gameList, const QByteArray& gameFile) {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("g1")))) std::abort();
        Write(QString::fromLatin1(kGameFiles[0]), gameList);
        Write(QString::fromLatin1(kGameFiles[1]), gameFile);
    }

    void Write(const QString& relative, const QByteArray& bytes) {
        QFile file(dir.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }

    QTemporaryDir dir;
};

// Game element `position` of a list, naming the game of id `id`.
QByteArray Game(int position, int id) {
    return "  <g" + Number(position) + " id=\"" + Number(id) + "\" n=\"" + Gbk("魔兽争霸III") +
           "\" ex=\"War3.exe\" gt=\"1\" v=\"1.0\" s=\"0\" t=\"0\" p=\"0\" i=\"0\" "
           "m=\"9ba42777b364ac024fb41015e5f4ef3b\">\r\n    <d1 a=\"http://127.0.0.1/battle/gamelist/\"/>\r\n  </g" +
           Number(position) + ">\r\n";
}

// A list naming `count` games whose game `position` is game 1, the only one it holds.
QByteArray GameList(int count, int position) {
    return kDeclaration + "<root>\r\n  <game n=\"" + Number(count) + "\"/>\r\n" + Game(position, 1) + "</root>\r\n";
}

// A list holding all the games it counts, of ids 1 … Dense(); only game 1 has a file.
QByteArray DenseGameList() {
    QByteArray list = kDeclaration + "<root>\r\n  <game n=\"" + Number(Dense()) + "\"/>\r\n";
    for (int k = 1; k <= Dense(); ++k) list += Game(k, k);
    return list + "</root>\r\n";
}

QByteArray Map(int number, int k) {
    return "<map" + Number(number) + " mna=\"Runeward_" + Number(k) + ".w3x\" msi=\"7914582\" "
           "md5=\"c2508777c89e0cad3efbc4d004c26752\" dl1=\"http://127.0.0.1:8080/maps/Runeward_" + Number(k) +
           ".w3x\" mid=\"" + Number(k) + "\" cmd=\"-ap|-ar|-sd|-rd\"/>";
}

// A top room's element, opened; `attributes` end it (its count of sub-rooms, its map group).
QByteArray Room(int number, int id, const QByteArray& attributes) {
    return "<r" + Number(number) + " id=\"" + Number(id) + "\" na=\"" + Gbk("新手区") + Number(id) +
           "\" num=\"100\" ct=\"1\" ip=\"1,2\" show=\"1\" bm=\"\" pd=\"\" ah=\"0\" at=\"0\" rtype=\"0\" rd=\"" +
           Gbk("所有玩家") + "\" rd2=\"" + Gbk("欢迎新手||请遵守规则") +
           "\" v=\"0\" pt=\"0\" pe=\"0\" s=\"0\" t=\"0\" e=\"0\" lv=\"0\" rt=\"0\"" + attributes;
}

// Where a file claiming more than it holds keeps its one element of each list.
enum class Held { First, Last };

// Game 1's list and file, every count stated as `count`, one element held in
// each list: the one numbered 1, or the one numbered `count`.
CatalogueFolder& Sparse(int count, Held held) {
    static std::map<std::pair<int, Held>, std::unique_ptr<CatalogueFolder>> folders;
    std::unique_ptr<CatalogueFolder>& folder = folders[{count, held}];
    if (folder) return *folder;
    const int position = held == Held::Last ? count : 1;
    const QByteArray n = Number(count);
    const QByteArray k = Number(position);
    const QByteArray k0 = Number(position - 1);  // lists numbered from 0
    folder = std::make_unique<CatalogueFolder>(
        GameList(count, position),
        kDeclaration + "<root>\r\n  <auid num=\"" + n + "\">\r\n    <tp" + k0 + ">5,6</tp" + k0 + ">\r\n  </auid>\r\n"
            "  <ip n=\"" + n + "\">\r\n    <ip" + k + ">10.0.0.1</ip" + k + ">\r\n  </ip>\r\n"
            "  <mgroop count=\"" + n + "\">\r\n    <mg id=\"4\" mdes=\"" + Gbk("符文竞技") + "\" num=\"" + n + "\">\r\n      " +
            Map(position - 1, 9) + "\r\n    </mg>\r\n  </mgroop>\r\n  <num n=\"" + n + "\"/>\r\n  " +
            Room(position, 1, " mapid=\"4\" n=\"" + n + "\">") + "\r\n    " +
            Room(position, 11, " mapid=\"4\" n=\"" + n + "\">") + "\r\n      " +
            Room(position, 111, " mapid=\"4\" n=\"" + n + "\"/>") + "\r\n    </r" + k + ">\r\n  </r" + k +
            ">\r\n</root>\r\n");
    return *folder;
}

// Dense lists, Dense() elements in one list each: the games of the game list,
// and in game 1's file activity chains, servers, the maps of one group, and
// top rooms (each with a sub-room and a map group of its own, so that every
// room looks its group up by id).
enum class DenseList { Games, Chains, Servers, Maps, Rooms };

QByteArray DenseFile(DenseList list) {
    const int dense = Dense();
    const QByteArray n = Number(dense);
    QByteArray file = kDeclaration + "<root>\r\n";
    switch (list) {
        case DenseList::Games:
            break;
        case DenseList::Chains:
            file += "  <auid num=\"" + n + "\">\r\n";
            for (int k = 0; k < dense; ++k)
                file += "    <tp" + Number(k) + ">" + Number(k) + ",7</tp" + Number(k) + ">\r\n";
            file += "  </auid>\r\n";
            break;
        case DenseList::Servers:
            file += "  <ip n=\"" + n + "\">\r\n";
            for (int k = 1; k <= dense; ++k)
                file += "    <ip" + Number(k) + ">10.0." + Number(k / 256) + "." + Number(k % 256) + "</ip" + Number(k) +
                        ">\r\n";
            file += "  </ip>\r\n";
            break;
        case DenseList::Maps:
            file += "  <mgroop count=\"1\">\r\n    <mg id=\"1\" mdes=\"" + Gbk("符文竞技") + "\" num=\"" + n + "\">\r\n";
            for (int k = 0; k < dense; ++k) file += "      " + Map(k, k) + "\r\n";
            file += "    </mg>\r\n  </mgroop>\r\n";
            break;
        case DenseList::Rooms:
            file += "  <mgroop count=\"" + n + "\">\r\n";
            for (int k = 1; k <= dense; ++k)
                file += "    <mg id=\"" + Number(k) + "\" mdes=\"" + Gbk("符文竞技") + "\" num=\"1\">\r\n      " + Map(0, k) +
                        "\r\n    </mg>\r\n";
            file += "  </mgroop>\r\n";
            break;
    }
    const int rooms = list == DenseList::Rooms ? dense : 1;
    file += "  <num n=\"" + Number(rooms) + "\"/>\r\n";
    for (int k = 1; k <= rooms; ++k) {
        const QByteArray mapid = " mapid=\"" + Number(k) + "\"";
        file += "  " + Room(k, k, mapid + " n=\"1\">") + "\r\n    " + Room(1, k * 10 + 1, mapid + " jip=\"\"/>") +
                "\r\n  </r" + Number(k) + ">\r\n";
    }
    return file + "</root>\r\n";
}

CatalogueFolder& DenseFolder(DenseList list) {
    static std::map<DenseList, std::unique_ptr<CatalogueFolder>> folders;
    std::unique_ptr<CatalogueFolder>& folder = folders[list];
    if (!folder) {
        folder = std::make_unique<CatalogueFolder>(list == DenseList::Games ? DenseGameList() : GameList(1, 1),
                                                   DenseFile(list));
    }
    return *folder;
}

// What every load must find: game 1 at `position` of the list, and its room
// at `position` of its rooms, both the one element its list holds there.
bool Loaded(int position) {
    const korvath::GameInfo* game = std::as_const(korvath::Catalog().GameList).at(position);
    return game && game->id == 1 && game->Room(position) && game->Room(position)->roomid == 1;
}

// Each side of a comparison runs once untimed before it is timed. The first
// pass of a process meets fresh pages, which cost this machine several times
// the work on them (the first load in a fresh process is measured on its
// own, below); and a first pass over half a second would be the only
// iteration timed.
void Load(benchmark::State& state, CatalogueFolder& folder, int position) {
    platform::SetProgramFolder(folder.dir.path());
    korvath::Catalog() = {};
    korvath::Init_Game_Info();
    for (auto _ : state) {
        state.PauseTiming();
        korvath::Catalog() = {};
        state.ResumeTiming();
        korvath::Init_Game_Info();
        if (!Loaded(position)) {
            state.SkipWithError("the catalogue did not load");
            break;
        }
    }
    state.counters["games"] = korvath::Catalog().GameNum();
    state.counters["rooms"] = std::as_const(korvath::Catalog().GameList).at(position)->roomCount;
    state.counters["held"] = bench::HeldCatalogueDigest();
    korvath::Catalog() = {};
}

void BareParse(const QString& folder) {
    bench::BareXmlParse bare;
    for (const char* name : kGameFiles) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(bare.Parse(folder + QLatin1Char('/') + QLatin1String(name), doc));
    }
}

void BM_ClaimsOneHoldsOne(benchmark::State& state) { Load(state, Sparse(1, Held::First), 1); }
void BM_Claims32767HoldsFirst(benchmark::State& state) { Load(state, Sparse(kClaimed, Held::First), 1); }
void BM_Claims32767HoldsLast(benchmark::State& state) { Load(state, Sparse(kClaimed, Held::Last), kClaimed); }

// Game files 1 … `games`, each stating `servers` servers and holding the
// first three, with a map group and a room; game 1 is War3.
struct ServersFolder {
    ServersFolder(int games, int servers) {
        if (!dir.isValid()) std::abort();
        QByteArray list = kDeclaration + "<root>\r\n  <game n=\"" + Number(games) + "\"/>\r\n";
        const QByteArray file =
            kDeclaration + "<root>\r\n  <ip n=\"" + Number(servers) +
            "\">\r\n    <ip1>10.0.0.1</ip1>\r\n    <ip2>10.0.0.2</ip2>\r\n    <ip3>10.0.0.3</ip3>\r\n  </ip>\r\n"
            "  <mgroop count=\"1\">\r\n    <mg id=\"4\" mdes=\"" + Gbk("符文竞技") + "\" num=\"1\">\r\n      " + Map(0, 9) +
            "\r\n    </mg>\r\n  </mgroop>\r\n  <num n=\"1\"/>\r\n  " + Room(1, 1, " mapid=\"4\"/>") + "\r\n</root>\r\n";
        for (int k = 1; k <= games; ++k) {
            const QByteArray game = Game(k, k);
            list += k == 1 ? game : QByteArray(game).replace("War3.exe", "game" + Number(k) + ".exe");
            const QString folder = QStringLiteral("g%1").arg(k);
            if (!QDir(dir.path()).mkpath(folder)) std::abort();
            Write(folder + QStringLiteral("/%1.xml").arg(k), file);
        }
        Write(QStringLiteral("gamelist.xml"), list + "</root>\r\n");
    }

    void Write(const QString& relative, const QByteArray& bytes) {
        QFile file(dir.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }

    QTemporaryDir dir;
};

int ServerGames() { return benchratio::ShortRun() ? 5 : 1000; }

ServersFolder& Servers(int stated) {
    static std::map<int, std::unique_ptr<ServersFolder>> folders;
    std::unique_ptr<ServersFolder>& folder = folders[stated];
    if (!folder) folder = std::make_unique<ServersFolder>(ServerGames(), stated);
    return *folder;
}

// The load of the game files stating `stated` servers, and the memory the
// loaded catalogue keeps.
void LoadServers(benchmark::State& state, int stated) {
    platform::SetProgramFolder(Servers(stated).dir.path());
    korvath::Catalog() = {};
    const double before = benchratio::InUseMegabytes();
    korvath::Init_Game_Info();
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    for (auto _ : state) {
        state.PauseTiming();
        korvath::Catalog() = {};
        state.ResumeTiming();
        korvath::Init_Game_Info();
    }
    state.counters["games"] = korvath::Catalog().GameNum();
    state.counters["held"] = bench::HeldCatalogueDigest();
    bool whole = korvath::Catalog().GameNum() == ServerGames();
    for (const korvath::GameInfo& game : korvath::Catalog().GameList) whole = whole && game.ipText.count() == stated;
    if (!whole) state.SkipWithError("the game files did not load whole");
    korvath::Catalog() = {};
}

constexpr std::pair<DenseList, const char*> kDenseLists[] = {
    {DenseList::Games, "Games"}, {DenseList::Chains, "Chains"}, {DenseList::Servers, "Servers"},
    {DenseList::Maps, "Maps"},   {DenseList::Rooms, "Rooms"}};

void PrintComparison(const char* list, const char* what, double ours, double bare) {
    if (benchratio::ShortRun()) return;
    const double ratio = ours / bare;
    std::printf("dense %s, %s: %.2f ms / bare %.2f ms of CPU: %.2fx the time (goal <= 3.00x) %s\n", list, what, ours,
                bare, ratio, ratio <= 3.0 ? "met" : "MISSED");
}

// Whether the dense list loaded whole.
bool LoadedDense(DenseList list) {
    const korvath::CatalogState& catalog = korvath::Catalog();
    const korvath::GameInfo* game = std::as_const(catalog.GameList).at(1);
    if (!Loaded(1)) return false;
    switch (list) {
        case DenseList::Games: return catalog.GameNum() == Dense();
        case DenseList::Chains: return catalog.ActIdLists.count() == Dense();
        case DenseList::Servers: return game->ipText.count() == Dense();
        case DenseList::Maps: return game->mapGroups.at(1)->mna.count() == Dense();
        case DenseList::Rooms: return game->roomCount == Dense();
    }
    return false;
}

// The repeated loads of every dense list, the two sides taking turns; false
// when a load did not hold the whole list.
bool CompareRepeatedLoads() {
    const int rounds = benchratio::ShortRun() ? 1 : 21;
    for (const auto& [list, name] : kDenseLists) {
        const QString folder = DenseFolder(list).dir.path();
        platform::SetProgramFolder(folder);
        std::vector<double> ours;
        std::vector<double> bare;
        // The first round of each side meets fresh pages and is not counted.
        for (int round = 0; round <= rounds; ++round) {
            korvath::Catalog() = {};
            const double started = bench::CpuMilliseconds();
            BareParse(folder);
            const double parsed = bench::CpuMilliseconds();
            korvath::Init_Game_Info();
            const double loaded = bench::CpuMilliseconds();
            if (!LoadedDense(list)) {
                std::printf("dense %s: the load did not hold the whole list\n", name);
                return false;
            }
            if (round == 0) continue;
            bare.push_back(parsed - started);
            ours.push_back(loaded - parsed);
        }
        korvath::Catalog() = {};
        PrintComparison(name, "repeated load", bench::Median(ours), bench::Median(bare));
    }
    return true;
}

constexpr const char* kFirstLoadOption = "--first-load";

// The child's side: one load of the folder's catalogue in this fresh
// process, by the loader ("ours") or bare; prints its CPU milliseconds.
int FirstLoad(const char* side, const char* folder) {
    korvath::SetHeapThresholds();
    const QString path = QString::fromLocal8Bit(folder);
    const bool ours = std::strcmp(side, "ours") == 0;
    const double started = bench::CpuMilliseconds();
    if (ours) {
        platform::SetProgramFolder(path);
        korvath::Init_Game_Info();
    } else {
        BareParse(path);
    }
    const double spent = bench::CpuMilliseconds() - started;
    if (ours && !Loaded(1)) return 1;
    std::printf("%.3f\n", spent);
    return 0;
}

// The CPU milliseconds one side's first load took in a fresh process of
// this program; a child that fails ends the benchmark.
double FirstLoadInAFreshProcess(const char* side, const QString& folder) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray path = QFile::encodeName(folder);
    char* argv[] = {const_cast<char*>("bench_catalog_counts"), const_cast<char*>(kFirstLoadOption),
                    const_cast<char*>(side), const_cast<char*>(path.constData()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return std::atof(printed.c_str());
}

// Prints, for every dense list, the first load in a fresh process beside the
// bare first parse, as medians of a few processes each.
void CompareFirstLoads() {
    const int processes = benchratio::ShortRun() ? 1 : 5;
    for (const auto& [list, name] : kDenseLists) {
        const QString folder = DenseFolder(list).dir.path();
        std::vector<double> ours;
        std::vector<double> bare;
        for (int run = 0; run < processes; ++run) {
            ours.push_back(FirstLoadInAFreshProcess("ours", folder));
            bare.push_back(FirstLoadInAFreshProcess("bare", folder));
        }
        PrintComparison(name, "first load in a fresh process", bench::Median(ours), bench::Median(bare));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A child measuring one first load, with the client's heap thresholds.
    if (argc == 4 && std::strcmp(argv[1], kFirstLoadOption) == 0) return FirstLoad(argv[2], argv[3]);
    benchratio::TakeShortRun(argc, argv);
    // The client's heap thresholds for both sides of every comparison.
    korvath::SetHeapThresholds();
    const std::string games = std::to_string(ServerGames());
    const std::string claimsServers = "BM_GamesStating32767Servers/" + games;
    const std::string statesServers = "BM_GamesStating3Servers/" + games;
    std::vector<benchratio::Comparison> comparisons{
        {"claims 32767 holding its first / claims 1 holding 1", "BM_Claims32767HoldsFirst", "BM_ClaimsOneHoldsOne", false,
         2.0, {"held"}},
        {"claims 32767 holding its last / claims 1 holding 1", "BM_Claims32767HoldsLast", "BM_ClaimsOneHoldsOne", false,
         2.0, {"held"}},
        {games + " game files stating 32767 servers / stating the 3 they hold", claimsServers, statesServers, false,
         2.0, {"games", "held"}}};
    for (const auto& [name, run] : {std::pair{"BM_ClaimsOneHoldsOne", &BM_ClaimsOneHoldsOne},
                                    std::pair{"BM_Claims32767HoldsFirst", &BM_Claims32767HoldsFirst},
                                    std::pair{"BM_Claims32767HoldsLast", &BM_Claims32767HoldsLast}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(claimsServers.c_str(), LoadServers, kClaimed)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(statesServers.c_str(), LoadServers, 3)->Unit(benchmark::kMillisecond);
    // Written before anything is timed.
    Sparse(1, Held::First);
    Sparse(kClaimed, Held::First);
    Sparse(kClaimed, Held::Last);
    Servers(kClaimed);
    Servers(3);
    for (const auto& [list, name] : kDenseLists) DenseFolder(list);
    const int status = benchratio::RunAndCompare(argc, argv, comparisons, {}, {{claimsServers, statesServers, 20.0}});
    CompareFirstLoads();
    return CompareRepeatedLoads() ? status : 1;
}
