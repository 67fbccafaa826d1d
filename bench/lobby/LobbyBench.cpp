// The room page's lists kept row by row, as the room's messages keep them,
// next to one rebuild of the same rows in the same run.
//
// Row by row: every player is added (AddPlayerIntoRoom), updated once and
// removed (RoomPlayerLeave); every host is added (AddHostToList), updated
// once (UpdateHostToList) and removed (DeletHostToList), all in one turn of
// the event loop, as a burst of the room's messages arrives. Each step finds
// its row and lays the view out; the list paints once, when the turn ends.
// The rebuild clears the list, appends every row and repaints once. Both
// paint into the real list windows, shown offscreen, and end with the event
// loop's turn that puts the lists on screen, so a paint costs what it costs
// on screen; a pass that does not paint each list exactly once is an error.
// The players and hosts are the sample room's (1,000 players, hosts
// repeated with fresh ids up to the count). The goal is a ceiling on the
// price of a pass of three changes a row over one rebuild, the same at
// every count, so the pass grows linearly with the rows: at most 30 rebuilds.
// Both sides must list the same rows at their fullest. The short run takes
// 20 rows.
#include "bench/BenchRatio.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/common/PaintCounter.h"
#include "testkit/room/SampleRoom.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace korvath;

// Game 1 with the sample catalogue's maps and servers, so that host rows
// look their captions and pings up as in a room.
void SetUpGame() {
    GameInfo game;
    game.id = 1;
    game.mapGroupCount = 2;
    MapGroup dota;
    for (const auto& [id, file, caption] : {std::tuple{1001, "DotA_Allstars_6.83d.w3x", "Allstars 6.83d"},
                                             std::tuple{1002, "DotA_Allstars_6.81b.w3x", "Allstars 6.81b"}}) {
        dota.mid.append(static_cast<int16_t>(id));
        dota.mna.append(QString::fromLatin1(file));
        dota.caption.append(QString::fromLatin1(caption));
        dota.msi.append(0);
    }
    dota.num = 2;
    MapGroup other;
    other.mid.append(2001);
    other.mna.append(QStringLiteral("ChengHai_3C_8.3.w3x"));
    other.caption.append(QStringLiteral("ChengHai 3C 8.3"));
    other.msi.append(0);
    other.num = 1;
    game.mapGroups.append(dota);
    game.mapGroups.append(other);
    game.ipCount = 3;
    for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) game.ipValue.append(IPToLong(QLatin1String(ip)));
    game.ping = {300, 38, 104, 180};
    Catalog() = {};
    Catalog().GameList.append(std::move(game));
    Catalog().CurGameId = 1;
}

const testkit::SampleRoomData& Sample() {
    static const testkit::SampleRoomData room = testkit::SampleRoom(0);
    return room;
}

// The first `count` sample players in the room's list, slots 1 … count.
void FillPlayers(int count) {
    PlayerLists() = {};
    for (int i = 0; i < count; ++i) {
        const testkit::SamplePlayer& p = Sample().players[i % Sample().players.size()];
        PlayerRecord record;
        record.seat = static_cast<int16_t>(p.seat);
        record.level = p.level == 0 ? 1 : p.level;
        record.name = i < Sample().players.size() ? p.name : p.name + QString::number(i);
        PlayerLists().RoomPlayerList.Put(record);
    }
}

// `count` listed hosts made from the sample ones, ids 1 … count.
void FillHosts(int count) {
    Hosts() = {};
    QList<testkit::SampleHost> listed;
    for (const testkit::SampleHost& h : Sample().hosts)
        if (h.state != HostRecord::kNotListed) listed << h;
    for (int i = 0; i < count; ++i) {
        const testkit::SampleHost& h = listed[i % listed.size()];
        HostRecord record;
        record.inUse = 1;
        record.hostId = static_cast<int16_t>(i + 1);
        record.hostName = h.hostName;
        record.hostIp = static_cast<int32_t>(h.address);
        record.players = h.players;
        record.maxPlayers = h.maxPlayers;
        record.hostFlags = h.flags;
        record.hostState = h.state;
        record.mapId = static_cast<int16_t>(h.mapId);
        record.hostCmd = h.command;
        Hosts().RoomHosts.append(record);
    }
    Hosts().HostNum = static_cast<int16_t>(count);
    Hosts().HostListRoomId = 11;
}

using testkit::PaintCounter;

// Three list windows on screen (offscreen); Turn() ends a turn of the event
// loop and tells whether the first list painted exactly once in it.
struct ShownLists {
    ucListWidget lists[3];
    PaintCounter counter;
    void Show(int width, int height) {
        for (ucListWidget& list : lists) {
            list.resize(width, height);
            list.show();
        }
        lists[0].installEventFilter(&counter);
        QCoreApplication::processEvents();
    }
    bool Turn() {
        counter.paints = 0;
        QCoreApplication::processEvents();
        return counter.paints == 1;
    }
};

struct PlayerPanel : ShownLists {
    RoomPlayerPanel panel{{&lists[0].List(), &lists[1].List(), &lists[2].List()}};
    PlayerPanel() {
        panel.initFrame();
        Show(204, 456);
    }
};

struct HostPanel : ShownLists {
    HostListPanel panel{lists[0].List(), lists[1].List(), lists[2].List()};
    HostPanel() {
        panel.initFrame();
        Show(460, 282);
    }
};

void CheckTurn(benchmark::State& state, ShownLists& shown) {
    if (!shown.Turn()) state.SkipWithError("the list did not paint exactly once in the turn");
}

// The rows the list held at its fullest in the last pass.
void Report(benchmark::State& state, int rows) { state.counters["rows"] = rows; }

void PlayersRowByRow(benchmark::State& state, int count) {
    FillPlayers(count);
    PlayerPanel p;
    int rows = 0;
    for (auto _ : state) {
        for (int i = 1; i <= count; ++i) p.panel.AddPlayerIntoRoom(static_cast<int16_t>(i));
        for (int i = 1; i <= count; ++i) p.panel.AddPlayerIntoRoom(static_cast<int16_t>(i));
        rows = p.panel.List(0).ListCount();
        for (int i = 1; i <= count; ++i) p.panel.RoomPlayerLeave(PlayerLists().RoomPlayerList.RoomPlayers(i)->name);
        CheckTurn(state, p);
    }
    Report(state, rows);
}

void PlayersRebuild(benchmark::State& state, int count) {
    FillPlayers(count);
    PlayerPanel p;
    ucList& list = p.panel.List(0);
    for (auto _ : state) {
        list.Clear();
        for (int i = 1; i <= count; ++i) {
            const PlayerRecord* player = PlayerLists().RoomPlayerList.RoomPlayers(i);
            list.Add(player->name);
            const ucList::Row row = list.ListItem(list.ListCount() - 1);
            row->SubItem(0)->text = player->name;
            row->SubItem(1)->text = QString::number(player->level);
            row->SubItem(2)->text = QStringLiteral("菜鸟");
        }
        list.Refresh();
        CheckTurn(state, p);
    }
    Report(state, list.ListCount());
}

void HostsRowByRow(benchmark::State& state, int count) {
    FillHosts(count);
    HostPanel h;
    int rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) h.panel.AddHostToList(static_cast<int16_t>(i));
        for (int i = 0; i < count; ++i) h.panel.UpdateHostToList(static_cast<int16_t>(i + 1), static_cast<int16_t>(i));
        rows = h.panel.hostList().ListCount();
        for (int i = 0; i < count; ++i) h.panel.DeletHostToList(static_cast<int16_t>(i + 1));
        CheckTurn(state, h);
    }
    Report(state, rows);
}

void HostsRebuild(benchmark::State& state, int count) {
    FillHosts(count);
    HostPanel h;
    for (auto _ : state) {
        h.panel.frmClear();
        h.panel.ShowHostList(true);
        CheckTurn(state, h);
    }
    Report(state, h.panel.hostList().ListCount());
}


}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpGame();
    // Named per row count: the ratio report tells runs apart by name only.
    std::vector<benchratio::Comparison> comparisons;
    for (int count : benchratio::Sizes<int>({100, 300, 1000}, {20})) {
        const std::string n = std::to_string(count);
        const double goal = 30;
        for (const auto& [kind, rowByRow, rebuild] : {std::tuple{"players", &PlayersRowByRow, &PlayersRebuild},
                                                      std::tuple{"hosts", &HostsRowByRow, &HostsRebuild}}) {
            const std::string ours = std::string("BM_") + kind + "RowByRow/rows:" + n;
            const std::string baseline = std::string("BM_") + kind + "Rebuild/rows:" + n;
            benchmark::RegisterBenchmark(ours.c_str(), rowByRow, count)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(baseline.c_str(), rebuild, count)->Unit(benchmark::kMillisecond);
            comparisons.push_back(
                {std::string(kind) + " row by row / one rebuild at " + n, ours, baseline, false, goal, {"rows"}});
        }
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
