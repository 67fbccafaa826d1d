// Quick enter in a room of 100, 1,000 and 10,000 open hosts whose map is
// missing: the game checks run once a click, and the map check walks a "Maps"
// tree of 1,000 files. Beside it, in the same run, one bare scan of the hosts
// and one walk of the tree. Goals: the click grows at most linearly with the
// hosts (at most 10x for 10x the hosts), and with 10,000 hosts it costs at
// most 3x one bare walk of the tree (the click also checks the game path and
// makes the download folder, and its search lists each folder in name order).
// Every click must walk the tree once, as the bare walk does. The short run
// clicks among 10 and 100 hosts in a tree of 20 files.
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/shellmain/UserConfig.h"
#include "client/support/ErrorLog.h"

#include "bench/BenchRatio.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int MapFiles() { return benchratio::ShortRun() ? 20 : 1000; }
constexpr int kFolders = 10;

// A War3 folder whose "Maps" holds 1,000 files in ten folders, none of them
// the room's map; game 1 with room 1 naming that map and where to fetch it
// (a room without a map address skips the map check and never walks).
struct QuickEnterSetUp {
    QTemporaryDir dir;
    // Each walk that misses ends in an offer of the map, which a program
    // without windows logs: the count of walks made.
    int offers = 0;

    QuickEnterSetUp() {
        korvath::SetLogSink([this](const QString& line) {
            if (line.contains(QLatin1String("frmMapDown"))) ++offers;
        });
        const QString war3 = dir.filePath(QStringLiteral("War3"));
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = war3 + QStringLiteral("/Maps/Folder%1").arg(f);
            QDir().mkpath(folder);
            for (int k = 0; k < MapFiles() / kFolders; ++k) {
                QFile file(folder + QStringLiteral("/Map%1.w3x").arg(k));
                if (!file.open(QIODevice::WriteOnly)) std::abort();
                file.write("w3x");
            }
        }
        QFile program(war3 + QStringLiteral("/War3.exe"));
        if (!program.open(QIODevice::WriteOnly)) std::abort();
        korvath::UserConfig().GameCfgList.append(
            korvath::GameCfg{1, QStringLiteral("War3.exe"), program.fileName(), QString()});

        korvath::GameInfo game;
        game.id = 1;
        game.ex = QStringLiteral("War3.exe");  // the configured program is this game's
        auto room = std::make_shared<korvath::cls_room>();
        room->roomid = 1;
        room->bAutoHost = 1;
        room->mapname = QStringLiteral("Missing.w3x");
        room->mapurl = QStringLiteral("http://127.0.0.1:8080/maps/Missing.w3x");
        room->maplen = 1234;
        room->mapid = QStringLiteral("1001");
        game.roomCount = 1;
        game.rooms.append(room);
        korvath::Catalog().GameList.append(std::move(game));
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 1;
        korvath::Catalog().CurRoom = room;
    }

    void Hosts(int count) {
        korvath::HostTable& table = korvath::Hosts();
        table = {};
        for (int i = 0; i < count; ++i) {
            korvath::HostRecord host;
            host.inUse = 1;
            host.hostId = static_cast<int16_t>(i + 1);
            host.hostName = QStringLiteral("主机%1").arg(i);
            host.players = 1;
            host.maxPlayers = 10;
            host.hostState = 1;
            table.RoomHosts.append(host);
        }
        table.HostNum = static_cast<int16_t>(count);
    }
};

QuickEnterSetUp& SetUp() {
    static QuickEnterSetUp setUp;
    return setUp;
}

void QuickEnterWithAMissingMap(benchmark::State& state, int hosts) {
    SetUp().Hosts(hosts);
    SetUp().offers = 0;
    int64_t clicks = 0;
    for (auto _ : state) {
        korvath::EnterWar().iBtEnter_Click(0);
        ++clicks;
    }
    if (SetUp().offers != clicks) state.SkipWithError("the map check did not walk the tree once a click");
    state.counters["walks_per_click"] = static_cast<double>(SetUp().offers) / static_cast<double>(std::max<int64_t>(clicks, 1));
    state.counters["hosts"] = hosts;
}

// The scan alone: the candidate test over every host, no checks.
void BareHostScan(benchmark::State& state, int hosts) {
    SetUp().Hosts(hosts);
    for (auto _ : state) {
        int candidates = 0;
        const korvath::HostTable& table = korvath::Hosts();
        for (const korvath::HostRecord& host : table.RoomHosts) {
            candidates += host.players < host.maxPlayers && host.inUse != 0 && host.hostState == 1 && !host.Locked() &&
                          table.MyHostId == 0;
        }
        benchmark::DoNotOptimize(candidates);
    }
}

// One walk of the tree, as one map check makes it.
void BM_MapsTreeWalk(benchmark::State& state) {
    const QString maps = SetUp().dir.filePath(QStringLiteral("War3/Maps"));
    int64_t walks = 0;
    for (auto _ : state) {
        int files = 0;
        QDirIterator it(maps, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        if (files != MapFiles()) state.SkipWithError("the walk missed files");
        ++walks;
    }
    state.counters["walks_per_click"] = static_cast<double>(walks) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    const std::vector<int> sizes = benchratio::Sizes<int>({100, 1000, 10000}, {10, 100});
    const std::string click = "BM_QuickEnterWithAMissingMap/";
    std::vector<benchratio::Comparison> comparisons;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const std::string n = std::to_string(sizes[k]);
        benchmark::RegisterBenchmark((click + n).c_str(), QuickEnterWithAMissingMap, sizes[k])
            ->Unit(benchmark::kMillisecond);
        if (k > 0) {
            const std::string smaller = std::to_string(sizes[k - 1]);
            comparisons.push_back({"quick enter growth, " + n + " / " + smaller + " hosts", click + n, click + smaller,
                                   false, 10.0, {"walks_per_click"}});
        }
    }
    const std::string most = std::to_string(sizes.back());
    benchmark::RegisterBenchmark(("BM_BareHostScan/" + most).c_str(), BareHostScan, sizes.back())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MapsTreeWalk", BM_MapsTreeWalk)->Unit(benchmark::kMillisecond);
    comparisons.push_back({"quick enter of " + most + " hosts / one walk of the map tree", click + most,
                           "BM_MapsTreeWalk", false, 3.0, {"walks_per_click"}});
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
