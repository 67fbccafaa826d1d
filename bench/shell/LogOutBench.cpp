// The log-out's CleanUp with 10, 100 and 1,000 friends, room players, cached
// players and private chat windows, beside resetting the same records alone,
// in one run. The links are absent (their sends log and return), the 20 ms
// wait is skipped, and no window is loaded: what is timed is the records and
// the calls by name that find nothing.
#include "client/lobby/PlayerLists.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/support/ErrorLog.h"

#include <QCoreApplication>
#include <QObject>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QObject>> chatWindows;

void Fill(int n) {
    korvath::FriendRosterState& roster = korvath::FriendRoster();
    korvath::PlayerListsState& players = korvath::PlayerLists();
    for (int i = 0; i < n; ++i) {
        korvath::FriendInfo f;
        f.NickName = QStringLiteral("好友%1").arg(i);
        roster.FriendList.append(f);
        korvath::PlayerRecord p;
        p.name = QStringLiteral("玩家%1").arg(i);
        players.RoomPlayerList.Put(p);
        players.PlayerCache.Add(p);
    }
    korvath::ChatWindows() = {};
    for (int i = 0; i < n; ++i) korvath::ChatWindows().ChatForms.append(QPointer<QObject>(chatWindows[i].get()));
    korvath::ShellMain().MyInfo.userId = 1001;
}

void BM_CleanUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    korvath::MainTimers timers;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(n);
        state.ResumeTiming();
        korvath::CleanUp(timers);
    }
}
BENCHMARK(BM_CleanUp)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResetRecordsAlone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fill(n);
        state.ResumeTiming();
        korvath::FriendRoster() = {};
        korvath::PlayerLists().RoomPlayerList = {};
        korvath::PlayerLists().PlayerCache.Reset();
        korvath::ChatWindows() = {};
        korvath::ShellMain().MyInfo = {};
    }
}
BENCHMARK(BM_ResetRecordsAlone)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    for (int i = 0; i < 1000; ++i) chatWindows.push_back(std::make_unique<QObject>());
    korvath::LogOutCalls calls;
    calls.unhookMainWindow = [] {};
    calls.removeTrayIcon = [] {};
    calls.shutVisibleBoxes = [] {};
    calls.wait = [](std::function<void()> rest) { rest(); };
    korvath::InstallLogOutCalls(std::move(calls));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
