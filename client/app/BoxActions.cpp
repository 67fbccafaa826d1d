#include "client/app/BoxActions.h"

#include "client/catalog/HostTable.h"
#include "client/game/team/Team.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatIdText.h"
#include "client/social/MyWarTeam.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/PendingInvite.h"

namespace korvath {
namespace {

constexpr int kAccept = 1;
constexpr int kRefuse = 2;
constexpr int kRemoveMember = 2;
constexpr int kLeaveTeam = 1;
constexpr int kHostReady = 3;
constexpr int kInviteFields = 8;
constexpr int kInviteAgreed = 3;
constexpr int kJoinByInviteCode = 2;
constexpr int kLeaveParty = 3;

int32_t ChatId() { return ShellMain().MyInfo.chatId; }
int Seat() { return ShellMain().MyInfo.playerinfo.seat; }
int32_t Number(const QString& text) { return ReadNumber<int32_t>(text).value_or(0); }

// The answer to an application to my war team: (applicant's chat id, name).
// The id goes back with the bits it came with, above 2^31 too.
MsgBoxAction AllowInTeam(int answer) {
    return [answer](const MsgBoxAnswer& a) {
        if (a.Msg.size() != 2) return;
        const std::optional<int32_t> applicant = ReadChatId(a.Msg.at(0));
        if (!applicant) {
            WriteLog(QStringLiteral("AllowInTeam: no applicant id in \"%1\"").arg(a.Msg.at(0)));
            return;
        }
        SendMsg_115(ChatId(), *applicant, MyWarTeam().TeamId, a.Msg.at(1), answer);
    };
}

// The answer to a war-team invitation: its fields, at least five.
MsgBoxAction EnterWarTeam(int answer) {
    return [answer](const MsgBoxAnswer& a) {
        if (a.Msg.size() < 5) return;
        SendMsg_126(ChatId(), answer, a.Msg.at(2), Number(a.Msg.at(3)), a.Msg.at(4));
    };
}

void KickMember(const MsgBoxAnswer& a) {
    if (a.Msg.size() != 2) return;
    SendMsg_117(ChatId(), MyWarTeam().ServerTeamId, Number(a.Msg.at(0)), a.Msg.at(1), kRemoveMember);
}

void LeaveTeam(const MsgBoxAnswer&) { SendMsg_117(ChatId(), MyWarTeam().ServerTeamId, 0, QString(), kLeaveTeam); }

void AddFriend(const MsgBoxAnswer& a) { SendMsg_103(ChatId(), a.amsg, QStringLiteral("你好!")); }

void DelFriend(const MsgBoxAnswer& a) { SendMsg_105(ChatId(), a.amsg); }

void Regroup(const MsgBoxAnswer&) { SendMsg_53(Seat(), 1); }

void HostTeamReady(const MsgBoxAnswer&) {
    // A slot not known yet would go out as a wrong byte.
    if (!IsSlotIndex(Team().MySlot)) {
        WriteLog(QStringLiteral("frmHostTeam: the user's slot is not known, nothing sent"));
        return;
    }
    SendMsg_69(Seat(), Hosts().MyHostId, Team().MySlot, kHostReady);
}

// A locked host: "host id;host name" and the password typed in the box. Host
// ids are unsigned 16-bit, and a host name may itself hold ";": the name is
// everything after the first one.
void InputPassword(const MsgBoxAnswer& a) {
    const qsizetype cut = a.amsg.indexOf(QLatin1Char(';'));
    if (cut < 0) return;
    const uint16_t hostId = ReadNumber<uint16_t>(a.amsg.left(cut)).value_or(0);
    SendMsg_67(Seat(), hostId, a.amsg.mid(cut + 1), 1, Number(a.password));
}

// A friend's party invitation accepted: (chat id, inviter, me, kind, room,
// room server, code, game). The agreement goes back to the inviter; the code
// is used at once in the friend's room, else it waits for that room's entry.
void AcceptPartyInvite(const MsgBoxAnswer& a) {
    if (a.Msg.size() != kInviteFields) return;
    QStringList answer = a.Msg;
    answer[0] = QString::number(ChatId());
    answer[3] = QString::number(kInviteAgreed);
    SendMsg_123(answer);
    const int32_t gameId = Number(answer.at(7));
    const int16_t roomId = ReadNumber<int16_t>(answer.at(4)).value_or(0);
    const uint32_t code = ReadNumber<uint32_t>(answer.at(6)).value_or(0);
    if (EnterFriendRoom(gameId, roomId, answer.at(5))) {
        PendingInvite() = {code, gameId, roomId};
        return;
    }
    // Already in that room: a party the user is in is left first.
    if (Team().MyPartyRole > 0) {
        const TeamSlot* mine = MyTeamSlot();
        SendMsg_46(Seat(), kLeaveParty, mine ? mine->teamId : 0);
    }
    SendMsg_46(Seat(), kJoinByInviteCode, static_cast<int>(code));
    PendingInvite() = {};
}

}  // namespace

// "allowaddfriend" is the friend replies' own (RegisterFriendReplies).
void RegisterBoxActions() {
    SetMsgBoxAction(QStringLiteral("AllowInTeam"), AllowInTeam(kAccept), AllowInTeam(kRefuse));
    SetMsgBoxAction(QStringLiteral("enterwarteam"), EnterWarTeam(kAccept), EnterWarTeam(kRefuse));
    SetMsgBoxAction(QStringLiteral("kickmember"), KickMember, nullptr);
    SetMsgBoxAction(QStringLiteral("LeaveTeam"), LeaveTeam, nullptr);
    SetMsgBoxAction(QStringLiteral("addfriend"), AddFriend, nullptr);
    SetMsgBoxAction(QStringLiteral("DelFriend"), DelFriend, nullptr);
    SetMsgBoxAction(QStringLiteral("regroup"), Regroup, nullptr);
    SetMsgBoxAction(QStringLiteral("frmHostTeam"), HostTeamReady, nullptr);
    SetMsgBoxAction(QStringLiteral("inputPsw"), InputPassword, nullptr);
    SetMsgBoxAction(QStringLiteral("friendTeam"), AcceptPartyInvite, nullptr);
}

}  // namespace korvath
