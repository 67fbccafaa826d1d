#include "client/lobby/RoomPlayerReplies.h"

#include "client/game/GameBeginNotice.h"
#include "client/lobby/HostEntry.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/RoomPlayers.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"

#include <optional>

namespace korvath {
namespace {

constexpr qsizetype kPlayerFields = 7;
constexpr qsizetype kFirstPlayer = 4;

// A room player from the six fields seat, headId, level, two room bytes and
// name at `first`; a level of 0 or less counts as 1.
PlayerRecord ReadPlayer(const QStringList& Msg, qsizetype first) {
    PlayerRecord p;
    AssignNumber(p.seat, Msg.at(first));
    AssignNumber(p.headId, Msg.at(first + 1));
    AssignNumber(p.level, Msg.at(first + 2));
    if (p.level <= 0) p.level = 1;
    AssignNumber(p.roomByte1, Msg.at(first + 3));
    AssignNumber(p.roomByte2, Msg.at(first + 4));
    p.name = Msg.at(first + 5);
    return p;
}

}  // namespace

void RecMsg_5(const QStringList& Msg) {
    const std::optional<int32_t> total = Msg.size() > 3 ? ReadNumber<int32_t>(Msg.at(0)) : std::nullopt;
    const std::optional<uint16_t> count = Msg.size() > 3 ? ReadNumber<uint16_t>(Msg.at(3)) : std::nullopt;
    if (!total || !count || !HoldsItems(Msg, kFirstPlayer, *count, kPlayerFields)) {
        WriteLog(QStringLiteral("RecMsg_5: %1 fields do not hold the players announced; dropped").arg(Msg.size()));
        return;
    }
    RoomPlayerList& list = PlayerLists().RoomPlayerList;
    if (*total != list.RoomPlayerTotal) {
        ClearRoomPlayers();
        list.RoomPlayerTotal = *total;
    }
    for (qsizetype i = 0; i < *count; ++i) {
        const qsizetype first = kFirstPlayer + kPlayerFields * i;
        PlayerRecord p = ReadPlayer(Msg, first);
        p.roomFlag = Msg.at(first + 6) == QLatin1String("1");
        AddPlayer2pList(p);
    }
}

void RecMsg_6(const QStringList& Msg) {
    const QString kind = Msg.value(0);
    if (kind == QLatin1String("6")) {
        ShowGameBeginMsg(Msg.value(2));
        return;
    }
    if (kind == QLatin1String("5")) SysMsgList().Append(Msg.value(2));
    RoomChatLines().Write(Msg);
}

void RecMsg_7(const QStringList& Msg) {
    QString line;
    if (Msg.value(0) == QLatin1String("1")) {
        if (Msg.size() < 7) {
            WriteLog(QStringLiteral("RecMsg_7: an arrival of %1 fields; dropped").arg(Msg.size()));
            return;
        }
        const PlayerRecord p = ReadPlayer(Msg, 1);
        const int16_t code = AddPlayer2pList(p);
        if (code != 2 && code != 3) return;
        line = p.name + QStringLiteral(" 进入了房间！");
    } else {
        const std::optional<uint16_t> seat = Msg.size() > 1 ? ReadNumber<uint16_t>(Msg.at(1)) : std::nullopt;
        RoomPlayerList& list = PlayerLists().RoomPlayerList;
        const int slot = seat ? list.SlotOfSeat(*seat) : 0;
        if (slot == 0) {
            WriteLog(QStringLiteral("RecMsg_7: a leave for seat \"%1\", which no player holds").arg(Msg.value(1)));
            return;
        }
        const QString name = list.RoomPlayers(slot)->name;
        if (RoomPlayerPanel* panel = RoomPlayerLogic("RoomPlayerLeave")) panel->RoomPlayerLeave(name);
        line = name + QStringLiteral(" 离开了房间！");
        list.Free(slot);
    }
    RecMsg_6({QStringLiteral("7"), QString(), line});
}

void RecMsg_14(const QStringList&) {}

}  // namespace korvath
