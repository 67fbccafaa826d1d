#include "client/lobby/RoomPlayers.h"

#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/shell/PlayerCardCalls.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"

#include <limits>

namespace korvath {
namespace {

void ShowInPanel(int slot) {
    if (RoomPlayerPanel* panel = RoomPlayerLogic("AddPlayerIntoRoom")) panel->AddPlayerIntoRoom(static_cast<int16_t>(slot));
}

}  // namespace

int16_t AddPlayer2pList(const PlayerRecord& p) {
    RoomPlayerList& list = PlayerLists().RoomPlayerList;
    const int16_t code = list.IndexOf(p.name) > 0 ? 1 : list.IndexOf(QString()) > 0 ? 2 : 3;
    if (code == 3 && list.RoomPlayerNum() == std::numeric_limits<int16_t>::max()) {
        WriteLog(QStringLiteral("AddPlayer2pList: the room's list is full, \"%1\" not added").arg(p.name));
        return 0;
    }
    ShowInPanel(list.Put(p));
    return code;
}

void ClearRoomPlayers() {
    PlayerLists().RoomPlayerList.Clear();
    if (RoomPlayerPanel* panel = RoomPlayerLogic("ShowRoomP")) panel->ShowRoomP();
}

void AddPlayer2XRoom(const PlayerRecord& p) {
    PlayerCacheList& cache = PlayerLists().PlayerCache;
    if (cache.IndexOf(p.name) > 0) return;
    const int index = cache.Add(p);
    const PlayerCardCalls& card = PlayerCard();
    if (!card.visible || !card.visible()) return;
    if (CallInstalled(card.caption, "frmPlayerInfo.Caption") == p.name) {
        CallInstalled(card.showPlayerInfo, "frmPlayerInfo.ShowPlayerInfo", index,
                      CallInstalled(card.left, "frmPlayerInfo.Left"), CallInstalled(card.top, "frmPlayerInfo.Top"));
    } else {
        CallInstalled(card.hide, "frmPlayerInfo.Hide");
    }
}

bool ShowPlayerInRoom(const QString& name, int32_t x, int32_t y) {
    const int index = PlayerLists().PlayerCache.IndexOf(name);
    if (index > 0) {
        CallInstalled(PlayerCard().showPlayerInfo, "frmPlayerInfo.ShowPlayerInfo", index, x, y);
        return true;
    }
    CallInstalled(PlayerCard().showBaseInfo, "frmPlayerInfo.ShowBaseInfo", name, x, y);
    return false;
}

}  // namespace korvath
