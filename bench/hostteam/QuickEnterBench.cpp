// Quick enter in a room of 100, 1,000 and 10,000 open hosts whose map is
// missing: the game checks run once a click, and the map check walks a "Maps"
// tree of 1,000 files. Beside it, in the same run, one bare scan of the hosts
// and one walk of the tree. Goals: the click grows at most linearly with the
// hosts (at most 10x for 10x the hosts), and with 10,000 hosts it costs at
// most 3x one bare walk of the tree (the click also checks the game path and
// makes the download folder, and its search lists each folder in name order).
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

namespace {

constexpr int kMapFiles = 1000;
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
            for (int k = 0; k < kMapFiles / kFolders; ++k) {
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

void BM_QuickEnterWithAMissingMap(benchmark::State& state) {
    SetUp().Hosts(static_cast<int>(state.range(0)));
    SetUp().offers = 0;
    int64_t clicks = 0;
    for (auto _ : state) {
        korvath::EnterWar().iBtEnter_Click(0);
        ++clicks;
    }
    if (SetUp().offers != clicks) state.SkipWithError("the map check did not walk the tree once a click");
    state.counters["walks_per_click"] = static_cast<double>(SetUp().offers) / static_cast<double>(std::max<int64_t>(clicks, 1));
    state.counters["hosts"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_QuickEnterWithAMissingMap)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The scan alone: the candidate test over every host, no checks.
void BM_BareHostScan(benchmark::State& state) {
    SetUp().Hosts(10000);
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
BENCHMARK(BM_BareHostScan)->Unit(benchmark::kMicrosecond);

// One walk of the 1,000-file tree, as one map check makes it.
void BM_MapsTreeWalk(benchmark::State& state) {
    const QString maps = SetUp().dir.filePath(QStringLiteral("War3/Maps"));
    for (auto _ : state) {
        int files = 0;
        QDirIterator it(maps, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        if (files != kMapFiles) std::abort();
    }
}
BENCHMARK(BM_MapsTreeWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string click = "BM_QuickEnterWithAMissingMap/";
    return benchratio::RunAndCompare(
        argc, argv,
        {{"quick enter growth, 1,000 / 100 hosts", click + "1000", click + "100", false, 10.0},
         {"quick enter growth, 10,000 / 1,000 hosts", click + "10000", click + "1000", false, 10.0},
         {"quick enter of 10,000 hosts / one walk of the map tree", click + "10000", "BM_MapsTreeWalk", false, 3.0}});
}
