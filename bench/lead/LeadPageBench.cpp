// The activity room page's rows for a lead list of 100, 1,000 and 5,000 rooms
// of a game of 5,000 rooms: ShowLead with its ping pass, which finds every
// row's room in the game's tree, beside filling the same seven cells of the
// same rows from a prepared list without any look-up. Times are reported per
// row. What ShowLead adds to the bare fill is each row's caption (a date
// text), its pictures and the room look-up; the look-ups walk the game once
// per pass, so the cost per row stays flat from 100 to 5,000 rows (one search
// of the game per row made it grow with the game). Goal: at most 20x the bare
// fill at every size.
#include "bench/BenchRatio.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/ServerPings.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"
#include "client/video/LeadPage.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGameRooms = 5000;
constexpr int32_t kNow = 100000;

struct PreparedRow {
    QString key, caption, name, prize, pingText, pingTag;
    uint32_t colour = 0;
};

struct LeadSetUp {
    korvath::ucList list;
    std::unique_ptr<korvath::LeadPage> page;
    std::vector<korvath::RoomRef> rooms;

    LeadSetUp() {
        korvath::MyLogin().serverTime = kNow;
        korvath::GameInfo game;
        game.id = 1;
        game.ipCount = 3;
        for (int i = 1; i <= 3; ++i) game.ipText.append(QStringLiteral("10.0.0.%1").arg(i));
        game.ping = {300, 60, 35, 140};
        for (int id = 1; id <= kGameRooms; ++id) {
            auto room = std::make_shared<korvath::cls_room>();
            room->roomid = id;
            room->rtype = 3;
            room->btime = kNow - 60 + id % 120;
            room->etime = kNow + 3600;
            room->Tuijiandu = static_cast<uint8_t>(1 + id % 5);
            room->ip = QStringLiteral("1,2,3");
            room->roomName = QStringLiteral("活动房间%1").arg(id);
            room->prize = QStringLiteral("奖金 %1 元").arg(id);
            game.rooms.append(room);
            rooms.push_back(room);
        }
        game.roomCount = kGameRooms;
        korvath::Catalog().GameList.append(game);
        korvath::Catalog().War3GameId = 1;
        korvath::LeadPage::AddColumns(list);
        page = std::make_unique<korvath::LeadPage>(list, korvath::SkinPictureLookup(), korvath::LeadPage::Window{});
    }

    // The lead list of `count` rooms spread over the whole game, so that the
    // look-ups meet rooms from the first to the last.
    void UseLeadList(int count) {
        korvath::RoomBucket& lead = *korvath::LeadList(*korvath::Catalog().GameList.Write(1), 1);
        lead.rooms.clear();
        const int step = kGameRooms / count;
        for (int i = 0; i < count; ++i) lead.Append(rooms[static_cast<size_t>(i * step + step - 1)]);
    }
};

LeadSetUp& SetUp() {
    static LeadSetUp setUp;
    return setUp;
}

void PerRow(benchmark::State& state, int rows) {
    state.counters["per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ShowLeadWithPingLookups(benchmark::State& state, int rows) {
    LeadSetUp& setUp = SetUp();
    setUp.UseLeadList(rows);
    for (auto _ : state) {
        // Every pass may start a ping pass; none is wanted in a benchmark.
        korvath::PingPass() = {};
        setUp.page->ShowLead(1, 1);
    }
    if (setUp.list.ListCount() != rows) state.SkipWithError("not every room got a row");
    PerRow(state, rows);
}

void FillPreparedRows(benchmark::State& state, int rows) {
    LeadSetUp& setUp = SetUp();
    setUp.UseLeadList(rows);
    std::vector<PreparedRow> prepared;
    for (const korvath::RoomRef& room : korvath::LeadList(*korvath::Catalog().GameList.at(1), 1)->rooms) {
        PreparedRow row;
        row.key = QStringLiteral("1_%1").arg(room->roomid);
        korvath::CapitionColByTime(*room, row.colour, row.caption);
        row.name = room->roomName;
        row.prize = room->prize;
        row.pingText = QStringLiteral("35ms");
        row.pingTag = QStringLiteral("35");
        prepared.push_back(row);
    }
    korvath::ucList& list = setUp.list;
    for (auto _ : state) {
        list.Clear();
        for (const PreparedRow& p : prepared) {
            list.Add(p.key);
            const korvath::ucList::Row row = list.ListItem(list.ListCount() - 1);
            row->SubItem(0)->text = p.caption;
            row->SubItem(1)->text = p.name;
            row->SubItem(4)->text = p.pingText;
            row->SubItem(3)->Tag = p.pingTag;
            row->SubItem(5)->text = p.prize;
            row->SubItem(6)->text = QStringLiteral("双击进入");
            row->SetForeColor(p.colour);
        }
        list.Refresh();
    }
    PerRow(state, rows);
}

}  // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    SetUp();
    std::vector<benchratio::Comparison> comparisons;
    for (const int rows : {100, 1000, 5000}) {
        const std::string ours = "BM_ShowLeadWithPingLookups_" + std::to_string(rows);
        const std::string baseline = "BM_FillPreparedRows_" + std::to_string(rows);
        benchmark::RegisterBenchmark(ours.c_str(), ShowLeadWithPingLookups, rows)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(baseline.c_str(), FillPreparedRows, rows)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"ShowLead / prepared rows, " + std::to_string(rows) + " rows", ours, baseline, false, 20.0});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
