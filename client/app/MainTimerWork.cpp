#include "client/app/MainTimerWork.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/WebFileRequests.h"
#include "client/game/TessinMessages.h"
#include "client/game/TessinPump.h"
#include "client/net/NetState.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/InstalledCall.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/video/RoomVoiceSend.h"
#include "platform/clock/Clock.h"

#include <QTimer>

namespace korvath {

MainTimerWork::MainTimerWork(MainTimers& timers)
    : timers_(timers), keepAlive_(timers), gameLinkWake_(TessinWakeFd(), QSocketNotifier::Read) {
    const auto on = [this](MainTimer timer, void (MainTimerWork::*tick)()) {
        QObject::connect(&timers_.Timer(timer), &QTimer::timeout, [this, tick] { (this->*tick)(); });
    };
    on(MainTimer::TimerEnterRoom, &MainTimerWork::TimerEnterRoom_Timer);
    on(MainTimer::TimerUpdateState, &MainTimerWork::TimerUpdateState_Timer);
    on(MainTimer::TimerChatBuffer, &MainTimerWork::TimerChatBuffer_Timer);
    on(MainTimer::TimerTessin, &MainTimerWork::TimerTessin_Timer);
    on(MainTimer::timerRoomVoice, &MainTimerWork::timerRoomVoice_Timer);
    on(MainTimer::TimerUpLoad, &MainTimerWork::TimerUpLoad_Timer);
    QObject::connect(&timers_.Timer(MainTimer::TimerKeepAlive), &QTimer::timeout,
                     [this] { keepAlive_.TimerKeepAlive_Timer(); });
    QObject::connect(&gameLinkWake_, &QSocketNotifier::activated, [this] {
        TakeTessinWakes();
        FollowGameLink();
    });
}

void MainTimerWork::TeamBoxCountdown() {
    const RoomEntryCalls& w = RoomEntryWindows();
    if (!w.teamBoxVisible || !w.teamBoxVisible()) return;
    uint32_t& last = ShellMain().MatchBoxTime;
    const uint32_t now = platform::TimeGetTime();
    if (platform::TicksBetween(last, now) < 1000) return;
    last = now;
    const int v = ReadNumber<int>(CallInstalled(w.teamBoxCounter, "teamBoxCounter")).value_or(0);
    CallInstalled(w.setTeamBoxCounter, "setTeamBoxCounter", v > 0 ? QString::number(v - 1) : QStringLiteral("60"));
}

void MainTimerWork::RoomLinkRejoin() {
    const RoomRef& room = Catalog().CurRoom;
    RoomLinkRecord& link = ShellMain().RoomLink;
    NW_clsNetWork* game = Net().GameNet.get();
    if (!room || link.time != 0 || link.state != 1 || !game || game->GetConnectState() != 7) return;
    // The rejoin type has no send table: nothing goes out, and the link
    // stays in state 2 until the room is left or the user logs out.
    SendMsg_10(ShellMain().MyInfo.userId, ShellMain().MyInfo.playerinfo.seat, room->roomid);
    link.state = 2;
}

void MainTimerWork::TimerEnterRoom_Timer() {
    timers_.SetOn(MainTimer::TimerEnterRoom, false);
    watch_.Step();
    TeamBoxCountdown();
    EnterRoomStep();
    RoomLinkRejoin();
    CheckSendHead();
    CallTickWindow(MainTickWindows().hidePopupsOnLeave, "hidePopupsOnLeave");
    timers_.SetOn(MainTimer::TimerEnterRoom, true);
}

void MainTimerWork::TimerUpdateState_Timer() {
    timers_.SetOn(MainTimer::TimerUpdateState, false);
    const int32_t war3 = Catalog().War3GameId;
    const ArrivalPages& pages = WebArrivalPages();
    const bool leadShown = pages.leadLoaded && pages.leadLoaded() && pages.leadVisible && pages.leadVisible();
    // Each request keeps its own 10 s minimum, so two shown pages ask no more often than one.
    for (const bool shown : {FormVisible("frmroomlist"), FormVisible("frmcommon"), leadShown}) {
        if (!shown) continue;
        DownLoadOnlineFile(war3);
        DownLoadActFile(war3);
    }
    CallTickWindow(MainTickWindows().updateIcon, "updateIcon");
    timers_.SetOn(MainTimer::TimerUpdateState, true);
}

void MainTimerWork::TimerChatBuffer_Timer() {
    timers_.SetOn(MainTimer::TimerChatBuffer, false);
    MainTickCalls& w = MainTickWindows();
    // An empty queue leaves the timer off until a new line switches it on.
    if (!CallTickWindow(w.roomChatQueued, "roomChatQueued")) return;
    CallTickWindow(w.pumpEvents, "pumpEvents");
    CallTickWindow(w.popChatBuffer, "popChatBuffer");
    CallTickWindow(w.pumpEvents, "pumpEvents");
    timers_.SetOn(MainTimer::TimerChatBuffer, true);
}

void MainTimerWork::ScreenWatch() {
    ShellMainState& shell = ShellMain();
    const QSize screen = CallTickWindow(MainTickWindows().screenTwips, "screenTwips");
    if (!screen.isValid() || (screen.width() == shell.ScreenWidth && screen.height() == shell.ScreenHeight)) return;
    shell.ScreenWidth = screen.width();
    shell.ScreenHeight = screen.height();
    WriteLog(QStringLiteral("屏幕分配率发生变化，"));
    CallTickWindow(MainTickWindows().restoreMainSize, "restoreMainSize");
}

void MainTimerWork::NextLogoFrame() {
    const int n = (ReadNumber<int>(LogoTag).value_or(0) + 1) % kLogoFrames;
    LogoTag = QString::number(n);
    CallTickWindow(MainTickWindows().showLogoFrame, "showLogoFrame", n);
}

void MainTimerWork::TimerTessin_Timer() {
    DealTessinMsg();
    ScreenWatch();
    NextLogoFrame();
    CallTickWindow(MainTickWindows().playSysMsg, "playSysMsg");
    FollowGameLink();
}

void MainTimerWork::SetMainShown(bool shown) {
    mainShown_ = shown;
    FollowGameLink();
}

void MainTimerWork::FollowGameLink() {
    // Without a wake-up a message would wait for the window: the tick keeps polling.
    const bool woken = gameLinkWake_.isValid();
    timers_.SetResting(MainTimer::TimerTessin, woken && !mainShown_ && TessinMsgCount().load() <= 0);
}

void MainTimerWork::timerRoomVoice_Timer() { SendRoomVoice(); }

}  // namespace korvath
