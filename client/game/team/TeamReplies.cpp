/*
 * Keeps the user's team record in step with the room server's messages. RecMsg_40 replaces the
 * whole record, while RecMsg_41 and RecMsg_44 change single slots and only while the record's kind
 * is not 0. Each message is read from its text fields in full before the record is written, so a
 * bad field leaves the team as it was. The page, the room chat and the host team window hear of a
 * change through calls, and they are given the slot or read the shared record from Team().
 */
#include "client/game/team/TeamReplies.h"

#include "client/catalog/HostTable.h"
#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/link/GameLinkMessages.h"
#include "client/game/team/ReplyFields.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamPageCalls.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "platform/text/Gbk.h"

#include <set>

namespace korvath {
namespace {

using replyfields::Field;
using replyfields::Holds;
using replyfields::Number;

constexpr int32_t kNoPanelTeam = 1;
constexpr int32_t kMatchHostTeam = 2;
constexpr int32_t kParty = 3;
constexpr int32_t kHostTeam = 4;
// A member in message 40 takes ten fields, the state among them. A join has kind and event, then
// the same fields without the state: 2 + 9 = 11. A leave has its seat in field 3, so it needs
// four.
constexpr int kTeamGroupFields = 10;
constexpr int kJoinFields = 11;
constexpr int kLeaveFields = 4;

// The pointer is borrowed, not owned: whoever sets a link keeps it alive until another one, or
// null, is set.
GameLinkLibraryApi*& TeamLink() {
    static GameLinkLibraryApi* link = nullptr;
    return link;
}

// One slot from its fields: from `first` on slot, [state,] occupant, user
// number, nickname, head picture, level, highlight flag, role, team id.
std::optional<TeamSlot> ReadSlot(const QStringList& Msg, qsizetype first, bool withState, int type) {
    // The reads below run in the order of the fields and each moves the position on by one, so a
    // read added, dropped or moved shifts every field after it.
    qsizetype at = first;
    const auto index = Number<uint8_t>(Msg, at++, type);
    // Starts as a valid 0, so that a join, which has no state field, passes the check of all
    // values below.
    std::optional<uint8_t> state = uint8_t{0};
    if (withState) state = Number<uint8_t>(Msg, at++, type);
    // The seat is read as unsigned 16 bits and kept signed: 40000 is stored as -25536. Leave reads
    // its seat the same way, so the two still compare equal.
    const auto seat = Number<uint16_t, int16_t>(Msg, at++, type);
    const auto number = Number<uint32_t, int32_t>(Msg, at++, type);
    const QString nickName = Field(Msg, at++);
    const auto headId = Number<uint32_t, int32_t>(Msg, at++, type);
    const auto level = Number<uint8_t>(Msg, at++, type);
    const auto flag = Number<uint8_t>(Msg, at++, type);
    const auto role = Number<uint8_t>(Msg, at++, type);
    const auto teamId = Number<uint32_t, int32_t>(Msg, at++, type);
    if (!index || !state || !seat || !number || !headId || !level || !flag || !role || !teamId) return std::nullopt;
    TeamSlot slot;
    slot.teamId = *teamId;
    slot.index = *index;
    slot.seat = *seat;
    slot.state = *state;
    slot.number = *number;
    slot.nickName = nickName;
    slot.flag = *flag;
    slot.role = *role;
    slot.headId = *headId;
    slot.level = *level;
    slot.inUse = true;
    return slot;
}

// A member of a match host team counts as ready.
void ReadyInMatchTeam(TeamSlot& slot, int32_t kind) {
    // Only state 0 is raised to 3; a slot that came with state 1 or 2 keeps it.
    if (slot.state == 0 && kind == kMatchHostTeam) slot.state = 3;
}

void ShutBoxWhenShown(const std::function<bool()>& visible, const std::function<void()>& shut, const char* what) {
    if (CallInstalled(visible, what)) CallInstalled(shut, what);
}

// An empty slot keeps its own index, so that a repaint names the right row.
TeamSlot EmptySlot(int index) {
    TeamSlot slot;
    slot.index = static_cast<uint8_t>(index);
    return slot;
}

// The user is recognised by nickname here, whereas the leader check in RecMsg_40 goes by the
// public number.
bool IsMe(const TeamSlot& slot) { return slot.nickName == ShellMain().MyInfo.nickName; }

void PostLine(const char* lineKind, const QString& text) {
    CallInstalled(TeamPage().roomLine, "RecMsg_6", QStringList{QLatin1String(lineKind), QString(), text});
}

bool InATeam(int type) {
    if (Team().TeamKind != 0) return true;
    WriteLog(QStringLiteral("RecMsg_%1: the user is in no team; dropped").arg(type));
    return false;
}

void Join(const QStringList& Msg) {
    if (!Holds(Msg, kJoinFields, 41)) return;
    TeamRecord& team = Team();
    std::optional<TeamSlot> member = ReadSlot(Msg, 2, false, 41);
    if (!member) return;
    // Seat 0 means nobody, and Leave never searches for it, so a member stored without a seat
    // could not be taken out again.
    if (member->seat == 0) {
        WriteLog(QStringLiteral("RecMsg_41: a join of \"%1\" without a seat; dropped").arg(member->nickName));
        return;
    }
    // Comes before the slot is stored, so that the record and the page both get the adjusted
    // state.
    ReadyInMatchTeam(*member, team.TeamKind);
    TeamSlot* slot = TeamSlotAt(member->index);
    if (!slot) {
        WriteLog(QStringLiteral("RecMsg_41: a join for slot %1, outside 0 … 10; ignored").arg(member->index));
        return;
    }
    // A second join for a slot in use replaces its occupant without being counted: a team of two
    // stays at two.
    if (!slot->inUse) ++team.TeamCount;
    *slot = *member;
    if (IsMe(*member)) team.MySlot = member->index;
    CallInstalled(TeamPage().addMember2MatchTeam, "AddMember2MatchTeam", *member, team.TeamKind);
    switch (team.TeamKind) {
    case kNoPanelTeam:
    case kParty: PostLine("7", member->nickName + QStringLiteral(" 加入了队伍！")); break;
    case kMatchHostTeam:
        PostLine("5", member->nickName + QStringLiteral(" 加入了游戏！"));
        frmHostTeam_ShowPlayer(member->index);
        break;
    case kHostTeam:
        PostLine("7", member->nickName + QStringLiteral(" 加入了主机！"));
        frmHostTeam_ShowPlayer(member->index);
        break;
    default: break;
    }
}

void WriteLeaveIntoGame(const QString& text) {
    // A link set through SetTeamGameLink goes before the process's own binding. The text is turned
    // into GBK for the game, and an unavailable library is only logged.
    GameLinkLibraryApi& link = TeamLink() ? *TeamLink() : static_cast<GameLinkLibraryApi&>(Tessin());
    if (link.Tessin_WriteData(TessinOutText, 0, 0, platform::ToGbk(text), 0) == GameLinkLibraryApi::kUnavailable)
        WriteLog(QStringLiteral("Tessin_WriteData 2: %1").arg(link.LastError()));
}

void Leave(const QStringList& Msg) {
    if (!Holds(Msg, kLeaveFields, 41)) return;
    const auto seat = Number<uint16_t, int16_t>(Msg, 3, 41);
    if (!seat) return;
    TeamRecord& team = Team();
    int found = -1;
    // Seat 0 is nobody: it would match every empty slot.
    for (int i = 0; *seat != 0 && i < kTeamSlotCount && found < 0; ++i) {
        const TeamSlot& slot = team.TeamSlots[static_cast<size_t>(i)];
        if (slot.inUse && slot.seat == *seat) found = i;
    }
    if (found < 0) {
        WriteLog(QStringLiteral("RecMsg_41: a leave for seat %1, which no slot holds; ignored").arg(Field(Msg, 3)));
        return;
    }
    // The count falls only after a slot was found, so a repeated leave for the same seat changes
    // nothing.
    --team.TeamCount;
    // The chat lines below still need the nickname after the slot has been emptied, hence the
    // copy.
    const TeamSlot copy = team.TeamSlots[static_cast<size_t>(found)];
    // The page is told while the slot in the record still holds the member; the count is already
    // one lower.
    CallInstalled(TeamPage().deleteMemberFromMatchTeam, "DeleteMemberFromMatchTeam", copy, team.TeamKind);
    team.TeamSlots[static_cast<size_t>(found)] = EmptySlot(found);
    // The cast undoes the signed storage: -25536 is 40000 again and can match the user's unsigned
    // seat.
    const bool me = static_cast<uint16_t>(*seat) == ShellMain().MyInfo.playerinfo.seat;
    switch (team.TeamKind) {
    case kNoPanelTeam: PostLine("7", copy.nickName + QStringLiteral(" 离开了队伍！")); break;
    case kMatchHostTeam:
        if (me) {
            CallInstalled(TeamPage().hostListReturn, "HostListReturn");
        } else {
            frmHostTeam_ShowPlayer(found);
        }
        PostLine("5", copy.nickName + QStringLiteral(" 离开了游戏！"));
        break;
    case kParty:
        if (me) {
            CallInstalled(TeamPage().showTeam, "frmEmptyWeb.ShowTeam", false);
            CallInstalled(TeamPage().showRoomInfo, "frmEmptyWeb.ShowRoomInfo", true);
        }
        PostLine("7", copy.nickName + QStringLiteral(" 离开了队伍！"));
        break;
    case kHostTeam: {
        const QString text = copy.nickName + QStringLiteral(" 离开了主机！");
        PostLine("7", text);
        // When the user leaves, the host list comes back and the begin-game flag is cleared. When
        // somebody else leaves, the slot is repainted and the line is also written into the game.
        if (me) {
            CallInstalled(TeamPage().hostListReturn, "HostListReturn");
            GameStart().flgBeginGame = false;
            CallInstalled(RoomEntryWindows().setFlgFrm, "setFlgFrm", 0);
        } else {
            frmHostTeam_ShowPlayer(found);
            WriteLeaveIntoGame(text);
        }
        break;
    }
    default: break;
    }
    frmEnterWar_ShowEnterOrStart();
}

}  // namespace

void SetTeamGameLink(GameLinkLibraryApi* link) { TeamLink() = link; }

void RecMsg_40(const QStringList& Msg) {
    if (!Holds(Msg, 3, 40)) return;
    const auto kind = Number<uint8_t>(Msg, 0, 40);
    const auto size = Number<uint8_t>(Msg, 1, 40);
    const auto count = Number<uint8_t>(Msg, 2, 40);
    if (!kind || !size || !count) return;
    // Checks the full length before any member is read: three members need 3 + 10 * 3 = 33 fields.
    if (!Holds(Msg, 3 + qsizetype{kTeamGroupFields} * *count, 40)) return;
    QList<TeamSlot> members;
    std::set<int> taken;
    for (int i = 0; i < *count; ++i) {
        std::optional<TeamSlot> member = ReadSlot(Msg, 3 + qsizetype{kTeamGroupFields} * i, true, 40);
        if (!member) return;
        // Two members in one valid slot would overwrite each other, so the whole message is
        // dropped. An index outside the range passes here, because that member alone is skipped
        // further down.
        if (IsSlotIndex(member->index) && !taken.insert(member->index).second) {
            WriteLog(QStringLiteral("RecMsg_40: two members for slot %1; dropped").arg(member->index));
            return;
        }
        members << *member;
    }

    // The message is accepted from here on; every return above leaves the record and the boxes
    // untouched.
    const RoomEntryCalls& boxes = RoomEntryWindows();
    ShutBoxWhenShown(boxes.teamBoxVisible, boxes.shutTeamBox, "shutTeamBox");
    ShutBoxWhenShown(boxes.boxVisible, boxes.shutBox, "shutBox");
    TeamRecord& team = Team();
    // Stays at kNoSlot if none of the members turns out to be the user.
    team.MySlot = kNoSlot;
    team.MyPartyRole = 0;
    for (int i = 0; i < kTeamSlotCount; ++i) team.TeamSlots[static_cast<size_t>(i)] = EmptySlot(i);
    team.TeamKind = *kind;
    team.TeamSize = *size;
    team.TeamCount = *count;
    // An empty team is stored with its kind and size, but the page is not asked to show it.
    if (team.TeamCount < 1) return;
    for (TeamSlot& member : members) {
        ReadyInMatchTeam(member, team.TeamKind);
        if (TeamSlot* slot = TeamSlotAt(member.index)) {
            *slot = member;
            if (IsMe(member)) team.MySlot = member.index;
        } else {
            WriteLog(QStringLiteral("RecMsg_40: a member for slot %1, outside 0 … 10; skipped").arg(member.index));
        }
    }
    HostTable& hosts = Hosts();
    const int32_t myNumber = ShellMain().MyInfo.playerinfo.number;
    for (const TeamSlot& member : members) {
        // Slots 0 … 4 give role 2 and later ones role 3, so a user who leads from slot 7 gets 3.
        // Without a host of their own the role stays as it is.
        if (member.role == 2 && member.number == myNumber && hosts.MyHostId > 0)
            hosts.MyHostRole = member.index < 5 ? 2 : 3;
    }
    // Comes last, so that the page finds the slots, the user's own slot and the host role already
    // set.
    CallInstalled(TeamPage().matchTeamShow, "MatchTeamShow");
}

void RecMsg_41(const QStringList& Msg) {
    // Two fields cover only kind and event; Join and Leave each check the longer length they need.
    if (!Holds(Msg, 2, 41) || !InATeam(41)) return;
    const auto kind = Number<uint8_t>(Msg, 0, 41);
    const auto event = Number<uint8_t>(Msg, 1, 41);
    if (!kind || !event) return;
    // The kind has to match the record, so that an event for a team of another kind cannot change
    // this one.
    if (*kind != Team().TeamKind || *event > 1) {
        WriteLog(QStringLiteral("RecMsg_41: event %1 of team kind %2 while the team is of kind %3; ignored")
                     .arg(*event)
                     .arg(*kind)
                     .arg(Team().TeamKind));
        return;
    }
    if (*event == 0) {
        Join(Msg);
    } else {
        Leave(Msg);
    }
}

void RecMsg_44(const QStringList& Msg) {
    if (!Holds(Msg, 2, 44) || !InATeam(44)) return;
    const auto index = Number<uint8_t>(Msg, 0, 44);
    const auto code = Number<uint8_t>(Msg, 1, 44);
    if (!index || !code) return;
    // The code serves as an index into kStates below, so it has to be within range first.
    if (*code < 1 || *code > 4) {
        WriteLog(QStringLiteral("RecMsg_44: state code %1 is none of 1 … 4; dropped").arg(*code));
        return;
    }
    // The extra slot 10 is never addressed.
    if (*index >= kTeamSlotCount - 1) {
        WriteLog(QStringLiteral("RecMsg_44: slot %1 lies outside 0 … 9; ignored").arg(*index));
        return;
    }
    // Entry 0 is a filler, since codes start at 1. Code 1 gives state 1, code 3 gives state 3, and
    // codes 2 and 4 both give 0.
    static constexpr uint8_t kStates[] = {0, 1, 0, 3, 0};
    TeamSlot& slot = Team().TeamSlots[*index];
    // A record reset with Team() = {} has index 0 in every slot, so the index is written here for
    // the page to paint the right row.
    slot.index = *index;
    slot.state = kStates[*code];
    CallInstalled(TeamPage().setTeamerState, "SetTeamerState", slot, Team().TeamKind);
}

}  // namespace korvath
