#include "client/lobby/HostReplies.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"
#include "client/lobby/HostEntry.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/StartSequence.h"
#include "client/net/ReceiveDispatch.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "client/video/VideoInfos.h"

#include <limits>
#include <optional>

namespace korvath {
namespace {

QString Field(const QStringList& Msg, qsizetype i) { return i < Msg.size() ? Msg.at(i) : QString(); }

// A number field that fits T, or none (logged with the message type).
template <typename T>
std::optional<T> Number(const QStringList& Msg, qsizetype i, int type) {
    const std::optional<T> value = i < Msg.size() ? ReadNumber<T>(Msg.at(i)) : std::nullopt;
    if (!value) WriteLog(QStringLiteral("RecMsg_%1: field %2 \"%3\" is not a fitting number").arg(type).arg(i).arg(Field(Msg, i)));
    return value;
}

HostListPanel* Panel(const char* what) { return HostListLogic(what); }

// The server's text in the room lobby's box.
void ShowServerText(const QString& text, const QString& tag = QString()) { MessageBox(text, 101, 2, tag); }

uint16_t MySeat() { return ShellMain().MyInfo.playerinfo.seat; }

bool ItemsHeld(const QStringList& Msg, qsizetype count, qsizetype width, int type) {
    if (HoldsItems(Msg, 3, count, width)) return true;
    WriteLog(QStringLiteral("RecMsg_%1: %2 items announced, %3 fields held; dropped").arg(type).arg(count).arg(Msg.size()));
    return false;
}

}  // namespace

void DeleteHost(uint16_t hostId) {
    const int16_t slot = GetHostIndex(hostId, 0);
    HostRecord* host = Hosts().Slot(slot);
    if (!host) return;
    host->inUse = 0;
    if (HostListPanel* panel = Panel("DeletHostToList")) panel->DeletHostToList(hostId);
}

void UpdateHost(const HostRecord& record) {
    const int16_t slot = GetHostIndex(record.hostId, 0);
    HostRecord* host = Hosts().Slot(slot);
    if (!host) return;
    *host = record;
    if (HostListPanel* panel = Panel("UpdateHostToList")) panel->UpdateHostToList(record.hostId, slot);
    const HostTable& table = Hosts();
    if (table.MyHostId == 0 || record.hostId != table.MyHostId) return;
    if (table.MyHostRole == 0) frmHostTeam_ShowHostTeamfrm();
    const TeamSlot* mine = MyTeamSlot();
    const RoomRef& room = Catalog().CurRoom;
    if (record.hostState == 2 && mine && mine->state == 3 && room && room->roomType == 1) RunStartSequence();
}

void AddHost(const HostRecord& record) {
    int16_t slot = GetHostIndex(record.hostId, 0);
    if (const HostRecord* known = Hosts().Slot(slot); known && known->inUse != 0) return;
    if (slot < 0) slot = GetHostIndex(0, 1);
    HostRecord* host = Hosts().Slot(slot);
    if (!host) {
        WriteLog(QStringLiteral("AddHost: no free slot for host %1").arg(record.hostId));
        return;
    }
    *host = record;
    host->inUse = 1;
    if (HostListPanel* panel = Panel("AddHostToList")) panel->AddHostToList(slot);
}

void ResetRoomOnEnter() {
    Hosts() = {};
    CallInstalled(RoomPage().showRoomPage, "frmCommon.Display");
    if (HostListPanel* panel = Panel("frmClear")) {
        panel->hostList().Clear();
        panel->Hostinfo(0).Clear();
        panel->Hostinfo(1).Clear();
        panel->EnableHostTeamTab(false);
    }
    frmEnterWar_ShowEnterOrStart();
    const RoomRef& room = Catalog().CurRoom;
    if (!room) {
        WriteLog(QStringLiteral("ResetRoomOnEnter: in no room"));
        return;
    }
    if (room->bAutoHost == 1 && room->bAutoTeam == 0) {
        if (HostListPanel* panel = Panel("frmClear")) panel->frmClear();
        SendMsg_63(MySeat(), room->roomid, 0);
    }
    VideoInfoState& videos = VideoInfos();
    AssignNumber(videos.VideoListRoomId, QString::number(room->roomid));
    videos.VideoListKind = 2;
    SendMsg_57(MySeat(), room->roomid, 2);
}

void RecMsg_63(const QStringList& Msg) {
    const std::optional<uint16_t> roomId = Number<uint16_t>(Msg, 0, 63);
    const std::optional<uint16_t> count = Number<uint16_t>(Msg, 2, 63);
    if (!roomId || !count || !ItemsHeld(Msg, *count, kHostEntryFields, 63)) return;
    HostTable& table = Hosts();
    int first = 0;
    if (*roomId == table.HostListRoomId) {
        first = table.HostNum;
        if (first + *count > std::numeric_limits<int16_t>::max()) {
            WriteLog(QStringLiteral("RecMsg_63: %1 more hosts would pass 32767; page dropped").arg(*count));
            return;
        }
        table.HostNum = static_cast<int16_t>(first + *count);
        table.RoomHosts.resize(table.HostNum);
    } else {
        if (*count > std::numeric_limits<int16_t>::max()) {
            WriteLog(QStringLiteral("RecMsg_63: %1 hosts pass 32767; page dropped").arg(*count));
            return;
        }
        table.HostNum = static_cast<int16_t>(*count);
        table.HostListRoomId = *roomId;
        table.RoomHosts = QList<HostRecord>(qMax<int>(*count, 1));
    }
    for (int i = 0; i < *count; ++i) table.RoomHosts[first + i] = *ReadHostEntry(Msg, 3 + kHostEntryFields * i);
    HostListPanel* panel = Panel("iBtnTab_Click");
    if (!panel) return;
    // The list shown is rebuilt only for a new room: a further page adds its
    // own rows, or its hosts would never be listed.
    if (first > 0 && panel->shownRoomId == table.HostListRoomId)
        for (int i = 0; i < *count; ++i) panel->AddHostToList(static_cast<int16_t>(first + i));
    panel->tabEnabled[1] = true;
    panel->iBtnTab_Click(1);
}

void RecMsg_64(const QStringList& Msg) {
    const std::optional<uint16_t> roomId = Number<uint16_t>(Msg, 0, 64);
    const std::optional<uint8_t> kind = Number<uint8_t>(Msg, 1, 64);
    const std::optional<uint16_t> count = Number<uint16_t>(Msg, 2, 64);
    if (!roomId || !kind || !count || *kind < 1 || *kind > 3) return;
    const bool held = *roomId == Hosts().HostListRoomId;
    if (*kind == 1) {
        if (!ItemsHeld(Msg, *count, 1, 64) || !held) return;
        for (int i = 0; i < *count; ++i)
            if (const std::optional<uint16_t> id = Number<uint16_t>(Msg, 3 + i, 64)) DeleteHost(*id);
        return;
    }
    if (!ItemsHeld(Msg, *count, kHostEntryFields, 64)) return;
    // The last host read, or an empty one when none was (another room's
    // frame, or no hosts): its sides decide below.
    HostRecord last;
    for (int i = 0; held && i < *count; ++i) {
        last = *ReadHostEntry(Msg, 3 + kHostEntryFields * i);
        if (*kind == 2) {
            UpdateHost(last);
        } else {
            AddHost(last);
        }
    }
    // After new hosts, whichever room they are of, the list is made again
    // when the last one's side is the user's war team, the war team's host
    // first. A user without a war team matches an empty side, so nearly
    // every such frame rebuilds his list in slot order.
    const QString& warTeam = MyWarTeam().TeamName;
    if (*kind == 3 && (last.teamName1 == warTeam || last.teamName2 == warTeam)) {
        if (HostListPanel* panel = Panel("ShowHostList")) panel->ShowHostList(true);
    }
}

void RecMsg_65(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("1")) {
        const std::optional<HostRecord> host = ReadHostEntry(Msg, 1);
        if (!host) {
            WriteLog(QStringLiteral("RecMsg_65: the new host's entry is incomplete"));
            return;
        }
        AddHost(*host);
        Hosts().MyHostId = host->hostId;
        Hosts().MyHostRole = 1;
        frmEnterWar_ShowEnterOrStart();
    } else if (result == QLatin1String("2")) {
        ShowServerText(Field(Msg, 1));
    }
}

void RecMsg_66(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("1")) {
        if (const std::optional<HostRecord> host = ReadHostEntry(Msg, 1)) {
            UpdateHost(*host);
        } else {
            WriteLog(QStringLiteral("RecMsg_66: the host's entry is incomplete"));
        }
    } else if (result == QLatin1String("2")) {
        ShowServerText(Field(Msg, 1));
    }
}

void RecMsg_67(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("2")) {
        ShowServerText(Field(Msg, 2));
        return;
    }
    if (result != QLatin1String("1")) return;
    const QString action = Field(Msg, 1);
    if (action == QLatin1String("1")) {
        if (const std::optional<uint16_t> id = Number<uint16_t>(Msg, 2, 67)) Hosts().MyHostId = *id;
    } else if (action == QLatin1String("2")) {
        Hosts().MyHostId = 0;
        GameStart().flgBeginGame = false;
    }
    frmEnterWar_ShowEnterOrStart();
}

void RecMsg_68(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("2")) {
        ShowServerText(Field(Msg, 1));
        return;
    }
    if (result != QLatin1String("1")) return;
    const std::optional<uint8_t> from = Number<uint8_t>(Msg, 2, 68);
    const std::optional<uint8_t> to = Number<uint8_t>(Msg, 3, 68);
    if (!from || !to) return;
    if (*from >= kTeamSlotCount || *to >= kTeamSlotCount) {
        WriteLog(QStringLiteral("RecMsg_68: slot %1 to %2 lies outside 0 … 10; nothing moved").arg(*from).arg(*to));
        return;
    }
    TeamRecord& team = Team();
    TeamSlot& target = team.TeamSlots[*to];
    target = team.TeamSlots[*from];
    target.index = *to;
    if (static_cast<uint16_t>(target.seat) == MySeat()) team.MySlot = *to;
    TeamSlot& left = team.TeamSlots[*from];
    left.state = 0;
    left.seat = 0;
    left.flag = 0;
    left.role = 0;
    frmHostTeam_ShowPlayer(*to);
    frmHostTeam_ShowPlayer(*from);
}

void RecMsg_69(const QStringList& Msg) {
    const QString result = Field(Msg, 0);
    if (result == QLatin1String("2")) {
        ShowServerText(Field(Msg, 1));
        return;
    }
    if (result == QLatin1String("3")) {
        ShowServerText(Field(Msg, 1), QStringLiteral("frmHostTeam"));
        return;
    }
    if (result != QLatin1String("1")) return;
    const std::optional<uint8_t> slotIndex = Number<uint8_t>(Msg, 1, 69);
    const std::optional<uint8_t> state = Number<uint8_t>(Msg, 2, 69);
    if (!slotIndex || !state) return;
    const int16_t own = GetHostIndex(Hosts().MyHostId, 0);
    bool decided = false;
    if (*slotIndex < kTeamSlotCount) {
        TeamSlot& slot = Team().TeamSlots[*slotIndex];
        slot.state = *state;
        frmHostTeam_ShowPlayer(*slotIndex);
        if (slot.role == 1 && slot.state == 3) {
            RunStartSequence();
            // Set even when a check failed: the game counts as begun for the host team.
            GameStart().flgBeginGame = true;
            decided = true;
        } else if (slot.role == 1 && slot.state == 2) {
            GameStart().flgBeginGame = false;
            decided = true;
        }
    } else {
        WriteLog(QStringLiteral("RecMsg_69: slot %1 lies outside 0 … 10; no slot changed").arg(*slotIndex));
    }
    const HostRecord* mine = Hosts().MyHostId != 0 ? Hosts().Slot(own) : nullptr;
    if (!decided && mine && mine->hostState == 2) RunStartSequence();
    frmEnterWar_ShowEnterOrStart();
}

void RegisterHostReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(63, RecMsg_63);
    dispatch.RegisterGameHandler(64, RecMsg_64);
    dispatch.RegisterGameHandler(65, RecMsg_65);
    dispatch.RegisterGameHandler(66, RecMsg_66);
    dispatch.RegisterGameHandler(67, RecMsg_67);
    dispatch.RegisterGameHandler(68, RecMsg_68);
    dispatch.RegisterGameHandler(69, RecMsg_69);
}

}  // namespace korvath
