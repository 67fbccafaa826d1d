// The room list of the War3 game, the last of a 200 x 500 catalogue, kept
// current: one refresh after an online file of 500 entries (the counts
// applied, then every row rewritten) and the answers of one ping pass (one
// answer per server, each refreshing every row), next to the room list's own
// build of the same rows into an empty list. Times are reported per row.
// Goals: a refresh costs no more than building the rows, a ping pass (three
// refreshes) no more than three builds; the rows find their rooms through one
// index per refresh, not one search of the game per row.
#include "bench/BenchRatio.h"
#include "bench/catalog/GeneratedCatalogue.h"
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

#include <malloc.h>
#include <memory>

namespace {

using bench::GeneratedCatalogue;

struct RoomListSetUp {
    GeneratedCatalogue catalogue{GeneratedCatalogue::kGames};
    std::unique_ptr<korvath::frmRoomList> list;
    QString onlineFile;

    RoomListSetUp() {
        platform::SetProgramFolder(catalogue.dir.path());
        // The skin of the built program: the rows' pictures come from its cache.
        korvath::SkinImageList().SetPath(QStringLiteral(KORVATH_PROGRAM_DIR "\\skin\\"));
        korvath::Init_Game_Info();
        if (korvath::Catalog().War3GameId != GeneratedCatalogue::kGames) std::abort();
        list = std::make_unique<korvath::frmRoomList>();
        onlineFile = QStringLiteral("<online><g id=\"%1\">").arg(GeneratedCatalogue::kGames);
        for (int room = 1; room <= GeneratedCatalogue::kTopRooms; ++room)
            onlineFile += QStringLiteral("<r id=\"%1\" n=\"%2\"/>").arg(room).arg(room % 200);
        onlineFile += QStringLiteral("</g></online>");
    }
    int Rows() const { return list->lvRoom->List().ListCount(); }
};

RoomListSetUp& SetUp() {
    static RoomListSetUp setUp;
    return setUp;
}

void PerRow(benchmark::State& state) {
    state.counters["rows"] = SetUp().Rows();
    state.counters["per_row"] =
        benchmark::Counter(SetUp().Rows(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShowRoomListIntoAnEmptyList(benchmark::State& state) {
    korvath::frmRoomList& list = *SetUp().list;
    for (auto _ : state) {
        state.PauseTiming();
        list.lvRoom->List().Clear();
        state.ResumeTiming();
        list.ShowRoomList(GeneratedCatalogue::kGames);
    }
    PerRow(state);
}
BENCHMARK(BM_ShowRoomListIntoAnEmptyList)->Unit(benchmark::kMicrosecond);

void BM_OnlineFileRefresh(benchmark::State& state) {
    RoomListSetUp& setUp = SetUp();
    for (auto _ : state) {
        if (!korvath::UpdateOnlinePlayerNum(GeneratedCatalogue::kGames, setUp.onlineFile)) std::abort();
        setUp.list->RefreshRows();
    }
    PerRow(state);
}
BENCHMARK(BM_OnlineFileRefresh)->Unit(benchmark::kMicrosecond);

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
    PerRow(state);
}
BENCHMARK(BM_PingPassAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    SetUp();  // the catalogue written and loaded before anything is timed
    return benchratio::RunAndCompare(
        argc, argv,
        {{"online refresh / room list build", "BM_OnlineFileRefresh", "BM_ShowRoomListIntoAnEmptyList", false, 1.0},
         {"ping pass answers / room list build", "BM_PingPassAnswers", "BM_ShowRoomListIntoAnEmptyList", false, 3.0}});
}
