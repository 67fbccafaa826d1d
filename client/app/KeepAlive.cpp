#include "client/app/KeepAlive.h"

#include "client/catalog/GameTable.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/net/NetState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/WarTeamAssemblyWatch.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "platform/clock/Clock.h"
#include "platform/net/SocketControl.h"

namespace korvath {
namespace {

constexpr uint32_t kChatKeepAliveMs = 10000;
constexpr uint32_t kChatLostMs = 40000;
constexpr uint32_t kRoomReconnectMs = 120000;
constexpr uint32_t kRoomIdleMs = 15000;
constexpr const char* kHostTeamForm = "frmhostteam";

}  // namespace

void KeepAlive::ChatLink(uint32_t now) {
    UserInfo& me = ShellMain().MyInfo;
    if (me.chatId > 0) {
        const uint32_t since = platform::TicksBetween(me.chatTime, now);
        if (since > kChatKeepAliveMs) SendMsg_102(me.chatId);
        WarTeamWatch().Tick(now);
        if (since >= kChatLostMs && me.chatTime != 0) {
            // Cleared with the id, so the next login is not dropped at its first tick.
            me.chatId = 0;
            me.chatTime = 0;
        }
        return;
    }
    if (me.account.isEmpty() || ChatLoginTicks <= 9 || me.userId == 0 || me.nickName.isEmpty()) return;
    ChatLoginTicks = 0;
    const int16_t idx = UserConfig().ServerLineIdx;
    const ServerLine& line = ShellMain().ServerLines[idx >= 0 && idx < kServerLineCount ? idx : 0];
    if (NW_clsNetWork* chat = Net().ChatNet.get()) chat->Connect(line.ChatIp, line.ChatPort, platform::SocketControl::kUdp);
    SendMsg_101(me.userId, me.account, me.nickName);
}

void KeepAlive::RoomLink(uint32_t now) {
    if (!Catalog().CurRoom) return;
    RoomLinkRecord& link = ShellMain().RoomLink;
    NW_clsNetWork* game = Net().GameNet.get();
    if (link.time != 0 && link.state == 0 && platform::TicksBetween(link.time, now) > kRoomReconnectMs) {
        if (game) game->Connect(ShellMain().MyInfo.roomIp, Deployment().roomPort);
        link.time = 0;
        link.state = 1;
    }
}

void KeepAlive::HostTeamCountdown() {
    // Loaded is enough: a hidden host-team window still counts down.
    if (ProgramWindows().FormOpen.value(QLatin1String(kHostTeamForm))) HostTeam().update();
}

void KeepAlive::RoomKeepAlive(uint32_t now) {
    if (!Catalog().CurRoom) return;
    NW_clsNetWork* game = Net().GameNet.get();
    if (game && platform::TicksBetween(game->GetLastSendTime(), now) > kRoomIdleMs)
        SendMsg_29(ShellMain().MyInfo.playerinfo.seat);
}

void KeepAlive::TimerKeepAlive_Timer() {
    timers_.SetOn(MainTimer::TimerKeepAlive, false);
    ++ChatLoginTicks;
    ChatLink(platform::TimeGetTime());
    RoomLink(platform::TimeGetTime());
    HostTeamCountdown();
    RoomKeepAlive(platform::TimeGetTime());
    timers_.SetOn(MainTimer::TimerKeepAlive, true);
}

}  // namespace korvath
