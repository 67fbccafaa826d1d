#include "client/shellmain/RoomPageWindowBinding.h"

#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayers.h"
#include "client/lobby/frmCommon.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/social/RoomChatRing.h"

namespace korvath {

void InstallRoomPageWindows(MainTimers& timers) {
    RoomPageCalls page = RoomPage();
    page.showRoomPage = [] { LoadedPage<frmCommon>().Display(); };
    InstallRoomPageCalls(std::move(page));
    RoomChat().startChatBuffer = [&timers] { timers.SetOn(MainTimer::TimerChatBuffer, true); };
    RoomEntryCalls entry = RoomEntryWindows();
    entry.clearRoomPlayers = [] { ClearRoomPlayers(); };
    entry.clearRoomChat = [] { RoomChat().Clear(); };
    InstallRoomEntryCalls(std::move(entry));
}

}  // namespace korvath
