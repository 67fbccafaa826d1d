// The 200 ms enter-room tick with 4 and with 200 games in the table, none
// running, so that the game watch looks each one up among the processes
// (one look at /proc a tick, shared by all games: the processes started
// since the last tick, and every 10th tick a listing of /proc with the new
// processes and a few others' program names read), beside one full reading
// of /proc alone, in the same run. Its ticks come back to back, so hardly
// a process starts between them: bench_shell_watch has processes start and
// end between the watch's ticks. Every game's files were put back before the
// timed ticks (the first look of the run), as in a running client.
// Reported: core_percent, the share of one core the tick takes at its 200 ms
// interval (goal: <= 0.5 %, half of an idle client's 1 %). It grows with the
// machine's processes and with how many start between two ticks. The short
// run ticks with 4 games.
#include "client/catalog/GameTable.h"
#include "client/game/GameFileRestore.h"
#include "client/game/ProcessLookup.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/app/MainTimerWork.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/ErrorLog.h"

#include "bench/BenchRatio.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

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

void EnterRoomTick(benchmark::State& state, int games) {
    FillGames(games);
    korvath::MainTimers timers;
    korvath::MainTimerWork work(timers);
    work.TimerEnterRoom_Timer();
    const double start = ThreadSeconds();
    for (auto _ : state) work.TimerEnterRoom_Timer();
    const double perTick = (ThreadSeconds() - start) / static_cast<double>(state.iterations());
    state.counters["games"] = games;
    state.counters["core_percent"] = 100 * perTick / 0.2;
}

void BM_ProcListing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(korvath::RunningProgramNames());
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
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
    for (const int games : benchratio::Sizes<int>({4, 200}, {4}))
        benchmark::RegisterBenchmark(("BM_EnterRoomTick/" + std::to_string(games)).c_str(), EnterRoomTick, games)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ProcListing", BM_ProcListing)->Unit(benchmark::kMillisecond);
    return benchratio::RunAndCompare(argc, argv, {});
}
