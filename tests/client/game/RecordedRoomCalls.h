#pragma once

#include "client/game/GameStartCalls.h"
#include "client/lobby/RoomPageCalls.h"

#include <QStringList>

namespace korvath::test {

// The room page's slot and party calls, each written to `calls` as the room's
// handlers make it; the panels themselves are the caller's to add.
inline RoomPageCalls RecordedRoomPageCalls(QStringList& calls) {
    RoomPageCalls page;
    page.showHostTeam = [&calls] { calls << QStringLiteral("host team slot"); };
    page.showHostList = [&calls] { calls << QStringLiteral("host list slot"); };
    page.showRoomInfo = [&calls](bool show) { calls << QStringLiteral("room info %1").arg(show); };
    page.showTeam = [&calls](bool show) { calls << QStringLiteral("party view %1").arg(show); };
    page.addFriend = [&calls](int slot) { calls << QStringLiteral("party add %1").arg(slot); };
    page.deletFriend = [&calls](int slot) { calls << QStringLiteral("party drop %1").arg(slot); };
    return page;
}

// The game start's window calls, each written to `calls`.
inline GameStartCalls RecordedGameStartCalls(QStringList& calls) {
    GameStartCalls game;
    game.showPlayer = [&calls](int slot) { calls << QStringLiteral("paint %1").arg(slot); };
    game.showActivityInfo = [&calls](bool show, int32_t remaining) {
        calls << QStringLiteral("countdown %1 %2").arg(show).arg(remaining);
    };
    game.showHostTeamfrm = [&calls] { calls << QStringLiteral("host team form"); };
    game.hideSlotMenu = [&calls] { calls << QStringLiteral("slot menu hidden"); };
    game.showEnterOrStart = [&calls] { calls << QStringLiteral("action bar"); };
    game.startGame = [&calls](int32_t gameId, int32_t kind) {
        calls << QStringLiteral("start %1 %2").arg(gameId).arg(kind);
    };
    return game;
}

}  // namespace korvath::test
