// The room server's host messages (63 to 69) as the room page meets them,
// taken through the receive handlers into the host table and the host
// list's rows, in large rooms beside a room of 300 hosts. A frame must cost
// what it carries, not what the room holds: per frame (per host for a page
// of a new room) the large room costs at most twice the small one.
//
// Many frames a turn: the same 300 hosts spread over rooms of 300, 3,000 and
// 10,000 are changed (64, kind 2), or removed (kind 1), one host a frame,
// all in one turn of the event loop (the removed hosts come back between
// passes, untimed).
//
// One frame a turn: after each frame the host list is read as its next
// paint reads it (its layout and the rows in its view), or painted on
// screen (offscreen), in a room of 32,767 hosts, as many as the table holds
// (30,000 where the frames bring hosts, leaving room for them): new hosts
// of the user's war team, each of which rebuilds the list; new hosts
// outside it, the user in a war team, and in none (each rebuilds the list
// too); hosts gone and hosts changed from all over the room; hosts gone and
// back where the rows go over the edge of a block of their storage (a room
// of 30,001 hosts beside one of 1,001); a further
// page of the room held; the host list's tab clicked again; the user's own
// host created, edited, left, a seat and a slot changed and gone (65 to 69
// and 64); and a page for a new room, which builds every row, per host.
// Each pass is undone untimed (the hosts it brought leave, the hosts it took
// come back), so that every pass meets the same room.
//
// The frames are the field lists the link hands the handlers (the decoding
// of frames has its own harness). The heap runs with the client's
// thresholds. Both sides of a comparison must have handled the same frames;
// a change must show in its host's record and row, a removal take its row,
// and the war team's host stand first after the war-team frames. The short
// run takes rooms of 30 and 300 hosts, and 20 and 40 one frame a turn.
#include "bench/BenchRatio.h"
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameStartCalls.h"
#include "client/game/team/Team.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/social/MyWarTeam.h"
#include "client/support/ErrorLog.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/common/PaintCounter.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace korvath;

constexpr uint16_t kRoom = 10;
constexpr int kFrames = 256;  // frames a pass, one a turn
const QString kWarTeam = QStringLiteral("龙队");

// The 13 fields of a host entry; a war-team host names the user's team on its second side.
QStringList Entry(int id, int players = 1, bool war = false) {
    return {QString::number(id), QStringLiteral("主机%1号").arg(id), QStringLiteral("16777343"), QStringLiteral("0"),
            QStringLiteral("0"), QString::number(players), QStringLiteral("10"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("-ap"), war ? QStringLiteral("虎队") : QString(),
            war ? kWarTeam : QString()};
}

// A host message's head (room, the byte or kind, the count) and its items.
QStringList Frame(int room, int second, const QList<QStringList>& items) {
    QStringList fields{QString::number(room), QString::number(second), QString::number(items.size())};
    for (const QStringList& item : items) fields << item;
    return fields;
}

// Hosts `first` … `first` + count − 1 gone, in one frame.
QStringList Gone(int first, int count) {
    QList<QStringList> ids;
    for (int id = first; id < first + count; ++id) ids << QStringList{QString::number(id)};
    return Frame(kRoom, 1, ids);
}

// The ids of `touched` hosts spread over a room of `hosts`.
std::vector<int> Spread(int hosts, int touched) {
    std::vector<int> ids;
    for (int i = 0; i < touched; ++i) ids.push_back(1 + static_cast<int>(static_cast<int64_t>(i) * hosts / touched));
    return ids;
}

// Game 1 with a map and three servers, so that host rows look their map
// captions and pings up as in a room.
void SetUpGame() {
    GameInfo game;
    game.id = 1;
    game.mapGroupCount = 1;
    MapGroup group;
    group.mid.append(1001);
    group.mna.append(QStringLiteral("DotA_Allstars_6.83d.w3x"));
    group.caption.append(QStringLiteral("Allstars 6.83d"));
    group.msi.append(0);
    group.num = 1;
    game.mapGroups.append(group);
    game.ipCount = 3;
    for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) game.ipValue.append(IPToLong(QLatin1String(ip)));
    game.ping = {300, 38, 104, 180};
    Catalog() = {};
    Catalog().GameList.append(std::move(game));
    Catalog().CurGameId = 1;
}

// The room page's host list with `hosts` hosts listed from their pages,
// ids 1 … hosts, the user in a war-team room with a war team. Its list is
// read as a paint reads it after each turn, or painted on screen.
class HostRoom {
public:
    HostRoom(int hosts, bool painted) : painted_(painted) {
        if (painted_) {
            for (auto& widget : widgets_) widget = std::make_unique<ucListWidget>();
        }
        panel_ = std::make_unique<HostListPanel>(List(0), List(1), List(2));
        panel_->initFrame();
        RoomPageCalls page;
        page.hostList = [this] { return panel_.get(); };
        page.showRoomPage = [] {};
        InstallRoomPageCalls(std::move(page));
        GameStartCalls game;
        game.showPlayer = [](int) {};
        game.showHostTeamfrm = [] {};
        game.showEnterOrStart = [] {};
        InstallGameStartCalls(std::move(game));
        Hosts() = {};
        Team() = {};
        MyWarTeam() = {};
        MyWarTeam().TeamName = kWarTeam;
        auto room = std::make_shared<cls_room>();
        room->roomid = kRoom;
        room->roomType = 1;
        Catalog().CurRoom = room;
        Catalog().CurRoomId = kRoom;
        constexpr int kPage = 100;
        for (int first = 1; first <= hosts; first += kPage) {
            QList<QStringList> page;
            for (int id = first; id < first + kPage && id <= hosts; ++id) page << Entry(id);
            RecMsg_63(Frame(kRoom, 0, page));
        }
        // The look-ups the first frame would make once for the room (the
        // table's index, the rows by key and by position) are made here, so
        // that a pass times its frames alone.
        GetHostIndex(static_cast<uint16_t>(hosts), 0);
        List(0).KeyIndex(QString::number(hosts));
        if (painted_) {
            for (auto& widget : widgets_) {
                widget->resize(460, 282);
                widget->show();
            }
            widgets_[0]->installEventFilter(&counter_);
            QCoreApplication::processEvents();
        }
    }
    HostRoom(const HostRoom&) = delete;
    HostRoom& operator=(const HostRoom&) = delete;
    ~HostRoom() {
        InstallRoomPageCalls({});
        InstallGameStartCalls({});
        Catalog().CurRoom.reset();
    }

    HostListPanel& Panel() { return *panel_; }
    ucList& List(int i) { return painted_ ? widgets_[i]->List() : plain_[i]; }

    // Ends a turn of the event loop: the list painted once on screen, or read
    // as its paint reads it.
    bool Turn() {
        if (painted_) {
            counter_.paints = 0;
            QCoreApplication::processEvents();
            return counter_.paints == 1;
        }
        ucList& list = List(0);
        list.PaintPending();
        for (int32_t row = list.TopRow(); row <= list.TopRow() + list.PageRows() && row < list.ListCount(); ++row)
            list.ListItem(row);
        return true;
    }
    // Hands one frame to its handler and ends the turn.
    void Send(int type, const QStringList& fields, benchmark::State& state) {
        switch (type) {
        case 63: RecMsg_63(fields); break;
        case 64: RecMsg_64(fields); break;
        case 65: RecMsg_65(fields); break;
        case 66: RecMsg_66(fields); break;
        case 67: RecMsg_67(fields); break;
        case 68: RecMsg_68(fields); break;
        default: RecMsg_69(fields); break;
        }
        if (!Turn()) state.SkipWithError("the list did not paint exactly once in a turn");
    }
    // Whether host `id` carries `players` in its record and its row.
    bool Shows(int id, int players) {
        const HostRecord* host = Hosts().Slot(GetHostIndex(static_cast<uint16_t>(id), 0));
        const ucList::Row row = List(0).KeyItem(QString::number(id));
        return host && host->players == players && row && row->SubItem(4)->text == QStringLiteral("%1/10").arg(players);
    }

private:
    bool painted_;
    std::array<std::unique_ptr<ucListWidget>, 3> widgets_;
    std::array<ucList, 3> plain_;
    std::unique_ptr<HostListPanel> panel_;
    testkit::PaintCounter counter_;
};

void Changes(benchmark::State& state, int hosts, int touched) {
    HostRoom room(hosts, false);
    const std::vector<int> ids = Spread(hosts, touched);
    int players = 1;
    for (auto _ : state) {
        players = players % 9 + 1;
        for (const int id : ids) RecMsg_64(Frame(kRoom, 2, {Entry(id, players)}));
    }
    int reached = 0;
    for (const int id : ids) reached += room.Shows(id, players);
    if (reached != touched) state.SkipWithError("a change did not reach its host");
    state.counters["changes"] = reached;
}

void Removals(benchmark::State& state, int hosts, int touched) {
    HostRoom room(hosts, false);
    const std::vector<int> ids = Spread(hosts, touched);
    int64_t removed = 0;
    for (auto _ : state) {
        for (const int id : ids) RecMsg_64(Gone(id, 1));
        state.PauseTiming();
        removed += hosts - room.List(0).ListCount();
        for (const int id : ids) RecMsg_64(Frame(kRoom, 3, {Entry(id)}));
        state.ResumeTiming();
    }
    if (room.List(0).ListCount() != hosts) state.SkipWithError("the removed hosts did not come back");
    state.counters["removals"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
}

void Report(benchmark::State& state, int frames) { state.counters["frames"] = frames; }

// New hosts of the user's war team, one a frame: each frame rebuilds the list.
void WarTeamHosts(benchmark::State& state, int hosts, bool painted) {
    HostRoom room(hosts, painted);
    std::vector<QStringList> frames;
    for (int k = 1; k <= kFrames; ++k) frames.push_back(Frame(kRoom, 3, {Entry(hosts + k, 1, true)}));
    bool warFirst = true;
    for (auto _ : state) {
        for (const QStringList& frame : frames) room.Send(64, frame, state);
        warFirst = warFirst && room.List(0).ListItem(0)->Key == QString::number(hosts + 1);
        state.PauseTiming();
        RecMsg_64(Gone(hosts + 1, kFrames));
        room.Turn();
        state.ResumeTiming();
    }
    Report(state, kFrames);
    state.counters["war team first"] = warFirst ? 1 : 0;
}

// New hosts outside the war team, one a frame. For a user without a war
// team, whose empty name matches the hosts' empty sides, each rebuilds the
// list.
void NewHosts(benchmark::State& state, int hosts, bool inAWarTeam) {
    HostRoom room(hosts, false);
    if (!inAWarTeam) MyWarTeam().TeamName.clear();
    std::vector<QStringList> frames;
    for (int k = 1; k <= kFrames; ++k) frames.push_back(Frame(kRoom, 3, {Entry(hosts + k)}));
    for (auto _ : state) {
        for (const QStringList& frame : frames) room.Send(64, frame, state);
        state.PauseTiming();
        RecMsg_64(Gone(hosts + 1, kFrames));
        room.Turn();
        state.ResumeTiming();
    }
    Report(state, kFrames);
}

// Hosts gone, one a frame, from all over the room; they come back untimed.
void HostsGone(benchmark::State& state, int hosts) {
    HostRoom room(hosts, false);
    std::vector<QStringList> frames;
    QList<QStringList> back;
    for (const int id : Spread(hosts, kFrames)) {
        frames.push_back(Gone(id, 1));
        back << Entry(id);
    }
    for (auto _ : state) {
        for (const QStringList& frame : frames) room.Send(64, frame, state);
        state.PauseTiming();
        RecMsg_64(Frame(kRoom, 3, back));
        room.Turn();
        state.ResumeTiming();
    }
    Report(state, kFrames);
}

// Two hosts gone and back, one a frame, in a room whose list holds a row
// more than a block of its storage (1,000 rows): the count of rows goes
// back and forth over the block's edge.
void HostsAtABlockEdge(benchmark::State& state, int hosts) {
    HostRoom room(hosts, false);
    const std::vector<QStringList> frames = {Gone(1, 1), Gone(hosts / 2, 1), Frame(kRoom, 3, {Entry(1)}),
                                             Frame(kRoom, 3, {Entry(hosts / 2)})};
    for (auto _ : state) {
        for (int k = 0; k < kFrames / 4; ++k)
            for (size_t f = 0; f < frames.size(); ++f) room.Send(64, frames[f], state);
    }
    Report(state, kFrames);
    state.counters["rows"] = room.List(0).ListCount();
}

// Hosts changed (their players), one a frame, from all over the room.
void HostsChanged(benchmark::State& state, int hosts) {
    HostRoom room(hosts, false);
    const std::vector<int> ids = Spread(hosts, kFrames);
    int players = 1;
    for (auto _ : state) {
        players = players % 9 + 1;
        for (const int id : ids) room.Send(64, Frame(kRoom, 2, {Entry(id, players)}), state);
    }
    int reached = 0;
    for (const int id : ids) reached += room.Shows(id, players);
    if (reached != kFrames) state.SkipWithError("a change did not reach its host");
    Report(state, kFrames);
}

// A further page of 64 hosts for the room held, its rows appended; the
// table is cut back to the room's hosts untimed.
void PageOfTheRoomHeld(benchmark::State& state, int hosts) {
    constexpr int kPage = 64;
    HostRoom room(hosts, false);
    QList<QStringList> page;
    for (int k = 1; k <= kPage; ++k) page << Entry(hosts + k);
    const QStringList frame = Frame(kRoom, 0, page);
    for (auto _ : state) {
        room.Send(63, frame, state);
        state.PauseTiming();
        RecMsg_64(Gone(hosts + 1, kPage));
        Hosts().HostNum = static_cast<int16_t>(hosts);
        Hosts().RoomHosts.resize(hosts);
        room.Turn();
        state.ResumeTiming();
    }
    Report(state, 1);
}

// A page listing a new room's hosts, which replaces the table and builds
// every row: two rooms take turns, each page the whole of its room.
void PageOfANewRoom(benchmark::State& state, int hosts) {
    HostRoom room(hosts, false);
    std::array<QStringList, 2> pages;
    for (int r = 0; r < 2; ++r) {
        QList<QStringList> listed;
        for (int id = 1; id <= hosts; ++id) listed << Entry(id + r);
        pages[r] = Frame(kRoom + 1 + r, 0, listed);
    }
    int next = 0;
    for (auto _ : state) {
        room.Send(63, pages[next], state);
        next = 1 - next;
    }
    Report(state, 1);
    state.counters["every row"] = room.List(0).ListCount() == hosts ? 1 : 0;
}

// The host list's tab clicked again, one click a turn: the list shown as it stands.
void HostListTab(benchmark::State& state, int hosts) {
    HostRoom room(hosts, false);
    for (auto _ : state) {
        for (int k = 0; k < kFrames; ++k) {
            room.Panel().iBtnTab_Click(1);
            room.Turn();
        }
    }
    Report(state, kFrames);
}

// The user's own host, a frame each a turn: created (65), edited (66),
// left (67), a seat changed (68) and a slot's state (69), then gone (64).
void MyOwnHost(benchmark::State& state, int hosts) {
    HostRoom room(hosts - 1, false);
    const int id = hosts;
    const QStringList created = QStringList{QStringLiteral("1")} + Entry(id);
    const QStringList edited = QStringList{QStringLiteral("1")} + Entry(id, 5);
    const QStringList left{QStringLiteral("1"), QStringLiteral("2"), QString::number(id), QStringLiteral("主机")};
    const QStringList seat{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("7")};
    const QStringList ready{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")};
    const QStringList gone = Gone(id, 1);
    constexpr int kRounds = kFrames / 8;
    for (auto _ : state) {
        for (int k = 0; k < kRounds; ++k) {
            room.Send(65, created, state);
            room.Send(66, edited, state);
            room.Send(67, left, state);
            room.Send(68, seat, state);
            room.Send(69, ready, state);
            room.Send(64, gone, state);
        }
    }
    Report(state, kRounds * 6);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetLogSink([](const QString&) {});
    SetUpGame();
    std::vector<benchratio::Comparison> comparisons;

    const std::vector<int> sizes = benchratio::Sizes<int>({300, 3000, 10000}, {30, 300});
    const int touched = sizes.front();
    for (const auto& [label, name, run, same] : {std::tuple{"change", "BM_HostChanges/", &Changes, "changes"},
                                                 std::tuple{"removal", "BM_HostRemovals/", &Removals, "removals"}}) {
        for (const int hosts : sizes) {
            benchmark::RegisterBenchmark((name + std::to_string(hosts)).c_str(), run, hosts, touched)
                ->Unit(benchmark::kMicrosecond);
        }
        const std::string least = std::to_string(sizes.front());
        for (size_t k = 1; k < sizes.size(); ++k) {
            const std::string n = std::to_string(sizes[k]);
            comparisons.push_back({std::string("host ") + label + " in a room of " + n + " / of " + least + " hosts",
                                   name + n, name + least, false, 2.0, {same}});
        }
    }

    const bool brief = benchratio::ShortRun();
    // The largest room, the largest that leaves room for the hosts a pass
    // brings, and the small room.
    const int full = brief ? 40 : 32767;
    const int roomy = brief ? 40 : 30000;
    const int small = brief ? 20 : 300;
    const auto compare = [&](const std::string& label, auto run, int large,
                             std::vector<std::string> same = {"frames"}) {
        const std::string ours = "BM_" + label + "/hosts:" + std::to_string(large);
        const std::string baseline = "BM_" + label + "/hosts:" + std::to_string(small);
        benchmark::RegisterBenchmark(ours.c_str(), run, large)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(baseline.c_str(), run, small)->Unit(benchmark::kMillisecond);
        comparisons.push_back({label + " per frame, " + std::to_string(large) + " / " + std::to_string(small) +
                                   " hosts",
                               ours, baseline, false, 2.0, std::move(same)});
    };
    compare("WarTeamHostsOneFrameATurn", [](benchmark::State& s, int n) { WarTeamHosts(s, n, false); }, roomy,
            {"frames", "war team first"});
    compare("WarTeamHostsOneFrameATurnPainted", [](benchmark::State& s, int n) { WarTeamHosts(s, n, true); }, roomy,
            {"frames", "war team first"});
    compare("NewHostsOneFrameATurn", [](benchmark::State& s, int n) { NewHosts(s, n, true); }, roomy);
    compare("NewHostsWithoutAWarTeamOneFrameATurn", [](benchmark::State& s, int n) { NewHosts(s, n, false); }, roomy);
    compare("HostsGoneOneFrameATurn", HostsGone, full);
    compare("HostsChangedOneFrameATurn", HostsChanged, full);
    // Rooms of a block of rows and one more, and of 30 (2 in the short run).
    const auto edge = [&](benchmark::State& s, int blocks) { HostsAtABlockEdge(s, blocks * 1000 + 1); };
    benchmark::RegisterBenchmark("BM_HostsAtABlockEdgeOneFrameATurn/hosts:1001", edge, 1)->Unit(benchmark::kMillisecond);
    const int blocks = brief ? 2 : 30;
    const std::string atTheEdge = "BM_HostsAtABlockEdgeOneFrameATurn/hosts:" + std::to_string(blocks * 1000 + 1);
    benchmark::RegisterBenchmark(atTheEdge.c_str(), edge, blocks)->Unit(benchmark::kMillisecond);
    comparisons.push_back({"HostsAtABlockEdgeOneFrameATurn per frame, " + std::to_string(blocks * 1000 + 1) +
                               " / 1001 hosts",
                           atTheEdge, "BM_HostsAtABlockEdgeOneFrameATurn/hosts:1001", false, 2.0, {"frames"}});
    compare("PageOfTheRoomHeld", PageOfTheRoomHeld, roomy);
    compare("HostListTabOneClickATurn", HostListTab, full);
    compare("MyOwnHostOneFrameATurn", MyOwnHost, full);
    // A page of a new room builds a row for each host it lists: compared per host.
    const std::string ours = "BM_PageOfANewRoom/hosts:" + std::to_string(full);
    const std::string baseline = "BM_PageOfANewRoom/hosts:" + std::to_string(small);
    benchmark::RegisterBenchmark(ours.c_str(), PageOfANewRoom, full)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(baseline.c_str(), PageOfANewRoom, small)->Unit(benchmark::kMillisecond);
    comparisons.push_back({"PageOfANewRoom per host, " + std::to_string(full) + " / " + std::to_string(small) + " hosts",
                           ours, baseline, false, 2.0, {"frames", "every row"}, false, static_cast<double>(full),
                           static_cast<double>(small)});
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
