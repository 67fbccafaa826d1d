#include "client/app/RoomPageWindowBinding.h"

#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayers.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/social/RoomChatRender.h"
#include "client/social/RoomChatRing.h"

namespace korvath {

void InstallRoomPageWindows(MainTimers& timers) {
    RoomPageCalls page = RoomPage();
    // A panel loads on first use and stays; its lists fill while it is hidden.
    page.hostList = [] { return &LoadedPanel<frmHostList>().Panel(); };
    page.roomPlayer = [] { return &LoadedPanel<frmRoomPlayer>().Panel(); };
    page.showRoomPage = [] { LoadedPage<frmCommon>().Display(); };
    page.showHostTeam = [] {
        frmCommon& common = LoadedPage<frmCommon>();
        common.ShowHostTeam();
        common.picEmptyWeb->hide();
    };
    page.showHostList = [] {
        frmCommon& common = LoadedPage<frmCommon>();
        common.picHostListBg->show();
        common.picHostTeamBg->hide();
        common.picEmptyWeb->show();
    };
    page.showRoomInfo = [](bool show) { LoadedPanel<frmEmptyWeb>().ShowRoomInfo(show); };
    page.showTeam = [](bool show) { LoadedPanel<frmEmptyWeb>().ShowTeam(show); };
    page.addFriend = [](int slot) { LoadedPanel<frmEmptyWeb>().AddFriend(slot); };
    page.deletFriend = [](int slot) { LoadedPanel<frmEmptyWeb>().DeletFriend(slot); };
    InstallRoomPageCalls(std::move(page));
    RoomChatLines().startChatBuffer = [&timers] { timers.SetOn(MainTimer::TimerChatBuffer, true); };
    frmNowChat::InstallRoomChatPanel();
    MainTickCalls ticks = MainTickWindows();
    ticks.roomChatQueued = [] { return !RoomChatLines().Empty(); };
    ticks.popChatBuffer = PopChatBuffer;
    InstallMainTickCalls(std::move(ticks));
    RoomEntryCalls entry = RoomEntryWindows();
    entry.clearRoomPlayers = [] { ClearRoomPlayers(); };
    entry.clearRoomChat = ClearRoomChatMsg;
    InstallRoomEntryCalls(std::move(entry));
}

}  // namespace korvath
