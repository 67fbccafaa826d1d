// The room list of the War3 game, the last of a 200 x 500 catalogue, kept
// current: one refresh after an online file of 500 entries (the counts
// applied, then every row rewritten) and the answers of one ping pass (one
// answer per server, each refreshing every row), next to the room list's own
// build of the same rows into an empty list. Times are reported per row.
// Goals: a refresh costs no more than building the rows, a ping pass (three
// refreshes) no more than three builds; the rows find their rooms through one
// index per refresh, not one search of the game per row. The online file is
// applied once before anything is timed, so that the refresh must leave the
// rows the build makes; a ping pass keeps every row. The short run lists 20
// rooms of the last of 3 games, with the client's heap thresholds as the
// full run.
#include "bench/BenchRatio.h"
#include "bench/ListDigest.h"
#include "bench/catalog/GeneratedCatalogue.h"
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/OnlineCounts.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/lobby/frmRoomList.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/paths/ProgramPaths.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

namespace {

using bench::GeneratedCatalogue;

struct RoomListSetUp {
    GeneratedCatalogue catalogue = benchratio::ShortRun() ? GeneratedCatalogue(3, 3, 20)
                                                          : GeneratedCatalogue(GeneratedCatalogue::kGames);
    std::unique_ptr<korvath::frmRoomList> list;
    QString onlineFile;

    RoomListSetUp() {
        platform::SetProgramFolder(catalogue.dir.path());
        // The skin of the built program: the rows' pictures come from its cache.
        korvath::SkinImageList().SetPath(QStringLiteral(KORVATH_PROGRAM_DIR "\\skin\\"));
        korvath::Init_Game_Info();
        if (korvath::Catalog().War3GameId != catalogue.games) std::abort();
        list = std::make_unique<korvath::frmRoomList>();
        onlineFile = QStringLiteral("<online><g id=\"%1\">").arg(catalogue.games);
        for (int room = 1; room <= catalogue.topRooms; ++room)
            onlineFile += QStringLiteral("<r id=\"%1\" n=\"%2\"/>").arg(room).arg(room % 200);
        onlineFile += QStringLiteral("</g></online>");
        if (!korvath::UpdateOnlinePlayerNum(catalogue.games, onlineFile)) std::abort();
    }
    int Rows() const { return list->lvRoom->List().ListCount(); }
};

RoomListSetUp& SetUp() {
    static RoomListSetUp setUp;
    return setUp;
}

// The rows a side left, and (`cells`) what they show.
void PerRow(benchmark::State& state, bool cells) {
    state.counters["rows"] = SetUp().Rows();
    state.counters["per_row"] =
        benchmark::Counter(SetUp().Rows(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (cells) state.counters["cells"] = bench::RowsDigest(SetUp().list->lvRoom->List(), 0, 16);
}

void BM_ShowRoomListIntoAnEmptyList(benchmark::State& state) {
    korvath::frmRoomList& list = *SetUp().list;
    for (auto _ : state) {
        state.PauseTiming();
        list.lvRoom->List().Clear();
        state.ResumeTiming();
        list.ShowRoomList(SetUp().catalogue.games);
    }
    PerRow(state, true);
}

void BM_OnlineFileRefresh(benchmark::State& state) {
    RoomListSetUp& setUp = SetUp();
    for (auto _ : state) {
        if (!korvath::UpdateOnlinePlayerNum(setUp.catalogue.games, setUp.onlineFile)) std::abort();
        setUp.list->RefreshRows();
    }
    PerRow(state, true);
}

// Three servers answer; the shown value alternates between passes, so every
// pass rewrites the ping cells as a changed answer does.
void BM_PingPassAnswers(benchmark::State& state) {
    SetUp();
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        for (int server = 1; server <= 3; ++server) {
            korvath::UpdatePing(static_cast<uint32_t>(korvath::IPToLong(QStringLiteral("127.0.0.%1").arg(server))),
                                40 + 60 * server + pass % 2);
        }
    }
    PerRow(state, false);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    korvath::SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    SetUp();  // the catalogue written and loaded before anything is timed
    // In this order: the refresh is held to the rows the build made.
    for (const auto& [name, run] : {std::pair{"BM_ShowRoomListIntoAnEmptyList", &BM_ShowRoomListIntoAnEmptyList},
                                    std::pair{"BM_OnlineFileRefresh", &BM_OnlineFileRefresh},
                                    std::pair{"BM_PingPassAnswers", &BM_PingPassAnswers}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMicrosecond);
    return benchratio::RunAndCompare(argc, argv,
                                     {{"online refresh / room list build", "BM_OnlineFileRefresh",
                                       "BM_ShowRoomListIntoAnEmptyList", false, 1.0, {"rows", "cells"}},
                                      {"ping pass answers / room list build", "BM_PingPassAnswers",
                                       "BM_ShowRoomListIntoAnEmptyList", false, 3.0, {"rows"}}});
}
