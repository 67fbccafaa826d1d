// Host changes and removals in a room of 300, 3,000 and 10,000 hosts, as the
// room server sends them (type 64: kind 2 a changed host, kind 1 a removed
// one, one host a message), taken through the receive handler into the host
// table and the host list's rows. A pass changes, or removes, the same 300
// hosts spread over the whole room, so that every size does the same work;
// the removed hosts come back between passes, untimed. Goal: a change and a
// removal at 10,000 hosts cost at most 2x what they cost at 300, since the
// room's size should not matter to one host. Every pass must reach each of
// its hosts: a change shows in the host's record and row, a removal takes its
// row away. The heap runs with the client's thresholds. The short run changes
// 30 hosts in rooms of 30 and 300.
#include "bench/BenchRatio.h"
#include "client/app/HeapThresholds.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/support/ErrorLog.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kRoomId = 10;
constexpr int kPage = 30;

QStringList HostFields(int id, int players) {
    return {QString::number(id), QStringLiteral("主机%1号").arg(id), QStringLiteral("16777343"), "0", "0",
            QString::number(players), "10", "0", "1", "1001", "-ap", "", ""};
}

// The room page's host list, installed where the handlers find it.
struct Room {
    Room() {
        panel.initFrame();
        korvath::RoomPageCalls page;
        page.hostList = [this] { return &panel; };
        korvath::InstallRoomPageCalls(std::move(page));
        auto room = std::make_shared<korvath::cls_room>();
        room->roomid = kRoomId;
        korvath::Catalog().CurRoom = room;
        korvath::SetLogSink([](const QString&) {});
    }

    // A room entered afresh with `hosts` hosts, ids 1 … hosts, in pages.
    void Fill(int hosts) {
        korvath::Hosts() = {};
        panel.frmClear();
        for (int first = 1; first <= hosts; first += kPage) {
            const int count = std::min(kPage, hosts - first + 1);
            QStringList page{QString::number(kRoomId), "0", QString::number(count)};
            for (int id = first; id < first + count; ++id) page << HostFields(id, 1);
            korvath::RecMsg_63(page);
        }
    }

    korvath::ucList hostList, live, recorded;
    korvath::HostListPanel panel{hostList, live, recorded};
};

Room& TheRoom() {
    static Room room;
    return room;
}

// The ids of `touched` hosts spread over a room of `hosts`.
std::vector<int> Spread(int hosts, int touched) {
    std::vector<int> ids;
    for (int i = 0; i < touched; ++i) ids.push_back(1 + static_cast<int>(static_cast<int64_t>(i) * hosts / touched));
    return ids;
}

// Whether host `id` carries `players` in its record and its row.
bool Shows(int id, int players) {
    const korvath::HostRecord* host = korvath::Hosts().Slot(korvath::GetHostIndex(static_cast<uint16_t>(id), 0));
    const korvath::ucList::Row row = TheRoom().hostList.KeyItem(QString::number(id));
    return host && host->players == players && row && row->SubItem(4)->text == QStringLiteral("%1/10").arg(players);
}

void Changes(benchmark::State& state, int hosts, int touched) {
    TheRoom().Fill(hosts);
    const std::vector<int> ids = Spread(hosts, touched);
    int players = 1;
    for (auto _ : state) {
        players = players % 9 + 1;
        for (const int id : ids)
            korvath::RecMsg_64(QStringList{QString::number(kRoomId), "2", "1"} + HostFields(id, players));
    }
    int reached = 0;
    for (const int id : ids) reached += Shows(id, players);
    if (reached != touched) state.SkipWithError("a change did not reach its host");
    state.counters["changes"] = reached;
}

void Removals(benchmark::State& state, int hosts, int touched) {
    Room& room = TheRoom();
    room.Fill(hosts);
    const std::vector<int> ids = Spread(hosts, touched);
    int64_t removed = 0;
    for (auto _ : state) {
        for (const int id : ids) korvath::RecMsg_64(QStringList{QString::number(kRoomId), "1", "1", QString::number(id)});
        state.PauseTiming();
        removed += hosts - room.hostList.ListCount();
        for (const int id : ids) korvath::RecMsg_64(QStringList{QString::number(kRoomId), "3", "1"} + HostFields(id, 1));
        state.ResumeTiming();
    }
    if (room.hostList.ListCount() != hosts) state.SkipWithError("the removed hosts did not come back");
    state.counters["removals"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    korvath::SetHeapThresholds();
    const std::vector<int> sizes = benchratio::Sizes<int>({300, 3000, 10000}, {30, 300});
    const int touched = sizes.front();
    std::vector<benchratio::Comparison> comparisons;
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
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
