#include "client/shellmain/MainTimerWork.h"

#include "client/catalog/GameTable.h"
#include "client/net/NetState.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"
#include "platform/clock/Clock.h"

#include <QTimer>

namespace korvath {

MainTimerWork::MainTimerWork(MainTimers& timers) : timers_(timers), keepAlive_(timers) {
    QObject::connect(&timers_.Timer(MainTimer::TimerEnterRoom), &QTimer::timeout, [this] { TimerEnterRoom_Timer(); });
    QObject::connect(&timers_.Timer(MainTimer::TimerKeepAlive), &QTimer::timeout,
                     [this] { keepAlive_.TimerKeepAlive_Timer(); });
}

void MainTimerWork::TeamBoxCountdown() {
    const RoomEntryCalls& w = RoomEntryWindows();
    if (!w.teamBoxVisible || !w.teamBoxVisible()) return;
    uint32_t& last = ShellMain().MatchBoxTime;
    const uint32_t now = platform::TimeGetTime();
    if (platform::TicksBetween(last, now) < 1000) return;
    last = now;
    const int v = ReadNumber<int>(CallRoomWindow(w.teamBoxCounter, "teamBoxCounter")).value_or(0);
    CallRoomWindow(w.setTeamBoxCounter, "setTeamBoxCounter", v > 0 ? QString::number(v - 1) : QStringLiteral("60"));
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
    TeamBoxCountdown();
    EnterRoomStep();
    RoomLinkRejoin();
    timers_.SetOn(MainTimer::TimerEnterRoom, true);
}

}  // namespace korvath
