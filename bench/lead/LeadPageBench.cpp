// The activity room page and the web files that keep it current.
//
// The rows for a lead list of 100, 1,000 and 5,000 rooms of a game of 5,000
// rooms: ShowLead with its ping pass, which finds every row's room in the
// game's tree, beside filling the same seven cells of the same rows from a
// prepared list without any look-up. Times are reported per row. What
// ShowLead adds to the bare fill is each row's caption (a date text), its
// pictures and the room look-up; the look-ups walk the game once per pass, so
// the cost per row stays flat from 100 to 5,000 rows (one search of the game
// per row made it grow with the game). Goal: at most 20x the bare fill at
// every size; both must fill the same texts, tags and colours.
//
// A game of 5,000 and of 32,767 match rooms, loaded from its game file, every
// room in the page's prize list, with the activity and online-count files
// applied:
// - the page: its lists rebuilt and shown (UpDataLeadinfo), sorted by
//   recommendation and by begin time as its two buttons sort them, and its
//   rows refreshed in place as an arrived file refreshes them;
// - the web files: the online-count file and the activity file, naming every
//   room, arriving as the main window's download control hands them over
//   every 10 seconds (httpDown_DataArrive), with the page loaded and shown;
//   before each arrival one room is taken out of the recommended list
//   (untimed), so that the file recommends it anew and the arrival rebuilds
//   the lead lists and refreshes the page's rows, as when a match begins.
// Goal for both: the cost per room at 32,767 rooms at most 2x the cost per
// room at 5,000. Every pass must list each room once, in begin-time order,
// apply both files' entries to every room and refresh the page once per
// arrival. The heap runs with the client's thresholds. The short run takes
// 100 rows and games of 50 and 330 rooms.
#include "bench/BenchRatio.h"
#include "bench/ListDigest.h"
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/ServerClock.h"
#include "client/catalog/ServerPings.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/ErrorLog.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"
#include "client/video/LeadPage.h"
#include "platform/clock/Clock.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kGameRooms = 5000;
constexpr int32_t kNow = 100000;

struct PreparedRow {
    QString key, caption, name, prize, pingText, pingTag;
    uint32_t colour = 0;
};

// A game of 5,000 rooms made in memory, each room in lead list 1.
struct LeadSetUp {
    std::unique_ptr<korvath::ucList> list;
    std::unique_ptr<korvath::LeadPage> page;
    korvath::GameInfo game;
    std::vector<korvath::RoomRef> rooms;

    LeadSetUp() {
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
    }

    // The game as the only one of the table, its page made afresh.
    void Install() {
        page.reset();
        list = std::make_unique<korvath::ucList>();
        korvath::Catalog() = {};
        korvath::MyLogin() = {};
        korvath::MyLogin().serverTime = kNow;
        korvath::Catalog().GameList.append(game);
        korvath::Catalog().War3GameId = 1;
        korvath::LeadPage::AddColumns(*list);
        page = std::make_unique<korvath::LeadPage>(*list, korvath::SkinPictureLookup(), korvath::LeadPage::Window{});
    }

    // The lead list of `count` rooms spread over the whole game, so that the
    // look-ups meet rooms from the first to the last.
    void UseLeadList(int count) {
        Install();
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
    state.counters["rows"] = SetUp().list->ListCount();
    // What both fill: every cell's text, tag and colour, not the pictures.
    state.counters["cells"] = bench::RowsDigest(*SetUp().list, 0, korvath::LeadPage::kCells - 1, false, false);
}

void ShowLeadWithPingLookups(benchmark::State& state, int rows) {
    LeadSetUp& setUp = SetUp();
    setUp.UseLeadList(rows);
    for (auto _ : state) {
        // Every pass may start a ping pass; none is wanted in a benchmark.
        korvath::PingPass() = {};
        setUp.page->ShowLead(1, 1);
    }
    if (setUp.list->ListCount() != rows) state.SkipWithError("not every room got a row");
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
    korvath::ucList& list = *setUp.list;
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

// The server time the activity files are written against.
constexpr int64_t kServerTime = 1700000000;

// Room k's times: a third running, a third later, a third ended, each a
// little apart from the next; hours away from any boundary.
int64_t Begins(int k) {
    switch (k % 3) {
        case 0: return kServerTime - 3600 - k;
        case 1: return kServerTime + 7200 + k;
        default: return kServerTime - 90000 + k;
    }
}
int64_t Ends(int k) { return k % 3 == 2 ? kServerTime - 3600 + k : kServerTime + 90000 + k; }
int32_t Players(int k) { return k % 97; }

QByteArray Number(int64_t k) { return QByteArray::number(k); }

// Game 1, War3, with `rooms` match rooms, every one in the prize list (lead
// bit 2), and the two web files naming every room.
struct ActivityGame {
    explicit ActivityGame(int rooms) : rooms(rooms) {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";
        QByteArray file = declaration + "<root>\r\n<ip n=\"1\"><ip1>127.0.0.1</ip1></ip>\r\n"
                          "<mgroop count=\"1\"><mg id=\"1\" mdes=\"m\" num=\"1\"><map0 mna=\"a.w3x\" msi=\"10\" md5=\"\" "
                          "dl1=\"http://127.0.0.1/a.w3x\" mid=\"1\" cmd=\"\"/></mg></mgroop>\r\n<num n=\"" +
                          Number(rooms) + "\"/>\r\n";
        onlineFile = QStringLiteral("<online><g id=\"1\">");
        actFile = QStringLiteral("<act><g id=\"1\">");
        for (int k = 1; k <= rooms; ++k) {
            file += "<r" + Number(k) + " id=\"" + Number(k) + "\" na=\"" +
                    platform::ToGbk(QStringLiteral("活动房间%1").arg(k)) + "\" num=\"100\" ct=\"3\" ip=\"1\" show=\"1\" v=\"" +
                    Number(1 + k % 5) + "\" pt=\"2\" pe=\"0\" mapid=\"1\"/>\r\n";
            onlineFile += QStringLiteral("<r id=\"%1\" n=\"%2\"/>").arg(k).arg(Players(k));
            actFile += QStringLiteral("<r id=\"%1\"><a na=\"周末联赛\" st=\"%2\" lt=\"600\" et=\"%3\" s=\"\" p=\"冠军 500 金币\" "
                                      "num=\"64\" id=\"%4\" final=\"0\"/></r>")
                           .arg(k)
                           .arg(Begins(k))
                           .arg(Ends(k))
                           .arg(1000 + k);
        }
        onlineFile += QStringLiteral("</g></online>");
        actFile += QStringLiteral("</g></act>");
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("g1"))) std::abort();
        Write(QStringLiteral("gamelist.xml"),
              declaration + "<root><game n=\"1\"/><g1 id=\"1\" n=\"War3\" ex=\"War3.exe\" gt=\"1\" v=\"1.0\"/></root>\r\n");
        Write(QStringLiteral("g1/1.xml"), file + "</root>\r\n");
    }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile out(dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::abort();
    }

    // Loads the game, applies both files once and opens the page on the
    // prize list, shown. Each benchmark then runs its pass once untimed: the
    // first pass over a game meets fresh pages of memory, and at 32,767 rooms
    // it would be one of the very few passes timed.
    void Open() {
        page.reset();
        list = std::make_unique<korvath::ucList>();
        korvath::Catalog() = {};
        korvath::MyLogin() = {};
        korvath::MyLogin().serverTime = static_cast<uint32_t>(kServerTime);
        korvath::MyLogin().tickBase = korvath::TickBaseAt(platform::TimeGetTime());
        platform::SetProgramFolder(dir.path());
        korvath::Init_Game_Info();
        ArriveFiles();
        korvath::LeadPage::AddColumns(*list);
        page = std::make_unique<korvath::LeadPage>(*list, korvath::SkinPictureLookup(),
                                                   korvath::LeadPage::Window{[] { return true; }, {}, {}});
        page->ibtnFun_Click(2);
    }

    void ArriveFiles() const {
        korvath::httpDown_DataArrive(12, QStringLiteral("online_1"), 0, onlineFile, {});
        korvath::httpDown_DataArrive(12, QStringLiteral("match_1"), 0, actFile, {});
    }

    // The rooms whose players and times are the files'.
    int Applied() const {
        const korvath::GameInfo* game = korvath::Catalog().GameList.at(1);
        int applied = 0;
        for (int k = 1; k <= rooms && game; ++k) {
            const korvath::RoomRef room = game->Room(k);
            applied += room && room->roomid == k && room->playerNum == Players(k) && room->btime == Begins(k) &&
                       room->etime == Ends(k);
        }
        return applied;
    }

    // Whether the page lists every room once, in begin-time order.
    bool ListedByBeginTime() const {
        if (list->ListCount() != rooms) return false;
        int64_t last = 0;
        std::vector<bool> seen(static_cast<size_t>(rooms) + 1);
        for (int32_t r = 0; r < list->ListCount(); ++r) {
            const QStringList key = list->ListItem(r)->Key.split(QLatin1Char('_'));
            const int k = key.value(1).toInt();
            if (key.size() != 2 || k < 1 || k > rooms || seen[static_cast<size_t>(k)] || Begins(k) < last) return false;
            seen[static_cast<size_t>(k)] = true;
            last = Begins(k);
        }
        return true;
    }

    const int rooms;
    QTemporaryDir dir;
    QString onlineFile;
    QString actFile;
    std::unique_ptr<korvath::ucList> list;
    std::unique_ptr<korvath::LeadPage> page;
};

ActivityGame& Game(int rooms) {
    static std::map<int, std::unique_ptr<ActivityGame>> games;
    std::unique_ptr<ActivityGame>& game = games[rooms];
    if (!game) game = std::make_unique<ActivityGame>(rooms);
    return *game;
}

void LeadPageOfRooms(benchmark::State& state, int rooms) {
    ActivityGame& game = Game(rooms);
    game.Open();
    const auto pass = [&game] {
        korvath::PingPass() = {};
        game.page->UpDataLeadinfo();
        game.page->iBtnSort_Click(1);
        game.page->iBtnSort_Click(0);
        game.page->RefreshLeadList();
    };
    pass();  // untimed: see ActivityGame::Open
    for (auto _ : state) pass();
    if (!game.ListedByBeginTime()) state.SkipWithError("the page does not list every room by begin time");
    state.counters["rows_per_room"] = static_cast<double>(game.list->ListCount()) / rooms;
    game.page.reset();
}

void WebFilesOfRooms(benchmark::State& state, int rooms) {
    ActivityGame& game = Game(rooms);
    game.Open();
    // Room 3 runs and is recommended: the activity file recommends it anew.
    const korvath::RoomRef recommended = korvath::Catalog().GameList.at(1)->Room(3);
    if (!recommended || !(recommended->leadState & korvath::kLeadRecommended)) {
        state.SkipWithError("room 3 is not recommended");
        return;
    }
    // Untimed: see ActivityGame::Open.
    recommended->leadState &= ~korvath::kLeadRecommended;
    game.ArriveFiles();
    int64_t refreshes = 0;
    korvath::ArrivalPages& pages = korvath::WebArrivalPages();
    pages.refreshLeadList = [&refreshes, refresh = pages.refreshLeadList] {
        ++refreshes;
        refresh();
    };
    for (auto _ : state) {
        state.PauseTiming();
        korvath::PingPass() = {};
        recommended->leadState &= ~korvath::kLeadRecommended;
        state.ResumeTiming();
        game.ArriveFiles();
    }
    state.counters["applied_per_room"] = static_cast<double>(game.Applied()) / rooms;
    state.counters["refreshes_per_arrival"] = static_cast<double>(refreshes) / static_cast<double>(state.iterations());
    if (game.Applied() != rooms) state.SkipWithError("the files did not reach every room");
    if (refreshes != state.iterations()) state.SkipWithError("an arrival did not refresh the page");
    if (game.list->ListCount() != rooms) state.SkipWithError("the page does not list every room");
    game.page.reset();
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's heap thresholds, as the client sets them at its start.
    korvath::SetHeapThresholds();
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    korvath::SetLogSink([](const QString&) {});
    std::vector<benchratio::Comparison> comparisons;
    for (const int rows : benchratio::Sizes<int>({100, 1000, 5000}, {100})) {
        const std::string ours = "BM_ShowLeadWithPingLookups_" + std::to_string(rows);
        const std::string baseline = "BM_FillPreparedRows_" + std::to_string(rows);
        benchmark::RegisterBenchmark(ours.c_str(), ShowLeadWithPingLookups, rows)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(baseline.c_str(), FillPreparedRows, rows)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"ShowLead / prepared rows, " + std::to_string(rows) + " rows", ours, baseline, false, 20.0,
                               {"rows", "cells"}});
    }
    const std::vector<int> games = benchratio::Sizes<int>({5000, 32767}, {50, 330});
    using Same = std::vector<std::string>;
    for (const auto& [label, name, run, same] :
         {std::tuple{"lead page", "BM_LeadPage/", &LeadPageOfRooms, Same{"rows_per_room"}},
          std::tuple{"web files", "BM_WebFiles/", &WebFilesOfRooms, Same{"applied_per_room", "refreshes_per_arrival"}}}) {
        for (const int rooms : games) {
            Game(rooms);  // written before anything is timed
            benchmark::RegisterBenchmark((name + std::to_string(rooms)).c_str(), run, rooms)->Unit(benchmark::kMillisecond);
        }
        const std::string most = std::to_string(games.back());
        const std::string least = std::to_string(games.front());
        comparisons.push_back({std::string(label) + " per room, " + most + " / " + least + " rooms", name + most,
                               name + least, false, 2.0, same, false, static_cast<double>(games.back()),
                               static_cast<double>(games.front())});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}
