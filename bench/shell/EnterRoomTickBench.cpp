// The 200 ms enter-room tick with 4 and with 200 games in the table, none
// running, so that the game watch looks each one up among the processes
// (one look at /proc a tick, shared by all games: the processes started
// since the last tick, and every 10th tick a listing of /proc with every
// program name read again), beside one full reading of /proc
// alone, in the same run. Every game's files were put back before the
// timed ticks (the first look of the run), as in a running client.
// Reported: core_percent, the share of one core the tick takes at its 200 ms
// interval (goal: <= 0.5 %, half of an idle client's 1 %). It grows with the
// machine's processes and with how many start between two ticks.
#include "client/catalog/GameTable.h"
#include "client/game/GameFileRestore.h"
#include "client/game/ProcessLookup.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/app/MainTimerWork.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/ErrorLog.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void FillGames(int count) {
    korvath::CatalogState& catalog = korvath::Catalog();
    catalog = {};
    for (int i = 1; i <= count; ++i) {
        korvath::GameInfo game;
        game.id = i;
        game.ex = QStringLiteral("not-running-%1.exe").arg(i);
        catalog.GameList.append(game);
    }
}

void BM_EnterRoomTick(benchmark::State& state) {
    FillGames(static_cast<int>(state.range(0)));
    korvath::MainTimers timers;
    korvath::MainTimerWork work(timers);
    work.TimerEnterRoom_Timer();
    const double start = ThreadSeconds();
    for (auto _ : state) work.TimerEnterRoom_Timer();
    const double perTick = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["games"] = static_cast<double>(state.range(0));
    state.counters["core_percent"] = 100 * perTick / 0.2;
}
BENCHMARK(BM_EnterRoomTick)->Arg(4)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ProcListing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(korvath::RunningProgramNames());
}
BENCHMARK(BM_ProcListing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    korvath::SetGameFileRestore([](int32_t) {});
    // The windows the tick reaches answer nothing; it is the watch that is timed.
    korvath::RoomEntryCalls calls;
    calls.teamBoxVisible = [] { return false; };
    calls.startBoxVisible = [] { return false; };
    korvath::InstallRoomEntryCalls(std::move(calls));
    korvath::MainTickCalls ticks;
    ticks.hidePopupsOnLeave = [] {};
    korvath::InstallMainTickCalls(std::move(ticks));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
