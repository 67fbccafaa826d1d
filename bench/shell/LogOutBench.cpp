// The log-out's CleanUp with 10, 100 and 1,000 friends, room players, cached
// players and private chat windows, and every box of a pool of 20 shown,
// beside resetting the same records alone, in one run. The links are absent
// (their sends log and return) and the 20 ms wait is skipped: what is timed
// is the records, the calls by name and the shutting of the shown boxes.
// Both sides must leave no friend, player or chat window behind. The short
// run logs out with 10 of each.
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/PlayerLists.h"
#include "client/shellmain/LogOut.h"
#include "client/app/LogOutWindowBinding.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/SocialLogOut.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QApplication>
#include <QObject>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNoticeBoxes = 16;  // beside the four boxes of their own kinds

// A private chat window as the log-out reaches it: by its ShutDown.
class ChatWindow final : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void ShutDown() { shown = false; }
    bool shown = true;
};

std::vector<std::unique_ptr<ChatWindow>> chatWindows;

void ShowEveryBox() {
    for (int slot = 1; slot <= korvath::MsgBoxCount(); ++slot) korvath::MsgBoxAt(static_cast<int16_t>(slot))->show();
}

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

// What a side left of the records it was given.
void Report(benchmark::State& state) {
    const korvath::PlayerListsState& players = korvath::PlayerLists();
    state.counters["left"] = korvath::FriendRoster().FriendCount() + players.RoomPlayerList.RoomPlayerCount +
                             players.PlayerCache.UpperBound() + static_cast<int>(korvath::ChatWindows().ChatForms.count());
}

void CleanUp(benchmark::State& state, int n) {
    korvath::MainTimers timers;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(n);
        ShowEveryBox();
        state.ResumeTiming();
        korvath::CleanUp(timers);
    }
    Report(state);
}

void ResetRecordsAlone(benchmark::State& state, int n) {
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
    Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SetProgramFolder(QStringLiteral(KORVATH_PROGRAM_DIR));
    korvath::SkinImageList().SetPath(QStringLiteral(KORVATH_PROGRAM_DIR "\\skin\\"));
    korvath::SetLogSink([](const QString&) {});
    for (int i = 0; i < 1000; ++i) chatWindows.push_back(std::make_unique<ChatWindow>());

    // The pool as a session leaves it: the four boxes of their own kinds and
    // one box for each notice that was on screen at once.
    QWidget main;
    main.resize(1000, 680);
    main.show();
    korvath::ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main);
    korvath::CreateSpecialMB();
    for (int i = 0; i < kNoticeBoxes; ++i)
        korvath::MessageBox(QStringLiteral("通知%1").arg(i), 101, 2, QString());

    korvath::LogOutCalls calls;
    calls.unhookMainWindow = [] {};
    calls.removeTrayIcon = [] {};
    calls.shutVisibleBoxes = korvath::ShutVisibleMsgBoxes;
    calls.wait = [](std::function<void()> rest) { rest(); };
    calls.forgetSocial = korvath::ForgetSocialUser;
    calls.forgetRoomPlayers = korvath::ForgetRoomPlayers;
    calls.forgetTeam = korvath::ForgetTeam;
    calls.shutPrivateChats = korvath::ShutPrivateChats;
    calls.forgetRoomVoice = korvath::ForgetRoomVoice;
    calls.forgetScores = korvath::ForgetScores;
    korvath::InstallLogOutCalls(std::move(calls));
    std::vector<benchratio::Comparison> comparisons;
    for (const int n : benchratio::Sizes<int>({10, 100, 1000}, {10})) {
        const std::string ours = "BM_CleanUp/" + std::to_string(n);
        const std::string baseline = "BM_ResetRecordsAlone/" + std::to_string(n);
        benchmark::RegisterBenchmark(ours.c_str(), CleanUp, n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(baseline.c_str(), ResetRecordsAlone, n)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"log-out / the records alone, " + std::to_string(n) + " of each", ours, baseline, false, 0,
                               {"left"}});
    }
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    korvath::ReleaseMsgBoxes();
    korvath::ProgramWindows().Forms.remove(QStringLiteral("frmmain"));
    return result;
}

#include "LogOutBench.moc"
