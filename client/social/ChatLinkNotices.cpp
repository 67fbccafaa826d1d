#include "client/social/ChatLinkNotices.h"

#include "client/catalog/RoomLookup.h"
#include "client/net/NetState.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/BlackList.h"
#include "client/social/MyWarTeam.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

constexpr int32_t kChatBox = 101;
constexpr int32_t kOkCancel = 2;
constexpr qsizetype kInviteFields = 8;
constexpr qsizetype kWarTeamInviteFields = 5;

void Box(const QString& text) { MessageBox(text, kChatBox, kOkCancel, QString()); }

// An invitation waits on its inviter (field 0, his chat id): his invitation
// again, with whatever fields, takes the place of his earlier one, so that
// the user answers each inviter once, with the fields he saw last.
void Invitation(const QString& text, const QString& tag, const QStringList& fields) {
    MessageBox(text, kChatBox, kOkCancel, tag, QString(), 0, nullptr, fields, QString(), QString(), 0, false,
               fields.value(0));
}

bool Is(const QStringList& Msg, int index, const char* value) { return Msg.value(index) == QLatin1String(value); }

void ShutSearchWizard() {
    if (FormVisible("frmsearch")) CallForm("frmsearch", "ShutDown");
}

// An invitation into a room the catalogue knows, on one of its game's
// servers: answering it agrees and enters that room, so nothing else shows.
bool KnownInviteRoom(const QStringList& Msg) {
    const std::optional<int32_t> game = ReadNumber<int32_t>(Msg.value(7));
    const std::optional<int16_t> room = ReadNumber<int16_t>(Msg.value(4));
    return game && room && FindGameRoom(*game, *room) && IsCatalogueServer(*game, Msg.value(5));
}

}  // namespace

void RecMsg_120(const QStringList& Msg) {
    const std::optional<uint8_t> n = ReadNumber<uint8_t>(Msg.value(0));
    if (!n || Msg.size() < 1 + *n) {
        WriteLog(QStringLiteral("RecMsg_120: %1 fields do not hold the names announced; dropped").arg(Msg.size()));
        return;
    }
    if (*n >= 1) BlackList().Replace(Msg.mid(1, *n));
    else BlackList().Empty();
}

void RecMsg_121(const QStringList& Msg) {
    if (!Is(Msg, 0, "1") || Msg.size() < 3) return;
    BlackListState& list = BlackList();
    const QString& name = Msg[2];
    if (Is(Msg, 1, "1")) {
        if (list.Find(name)) {
            Box(name + QStringLiteral(" 已经在您的黑名单列表！"));
            return;
        }
        if (list.Count >= BlackListState::kMostNames) {
            WriteLog(QStringLiteral("RecMsg_121: the blacklist is full; %1 not added").arg(name));
            return;
        }
        // An add into an empty list is stored like any other.
        list.Append(name);
        Box(name + QStringLiteral(" 加入黑名单列表成功！"));
    } else if (Is(Msg, 1, "2")) {
        const int found = list.Find(name);
        if (!found) return;
        list.Erase(found);
        Box(name + QStringLiteral(" 已经从您的黑名单列表删除！"));
    }
}

void RecMsg_122(const QStringList& Msg) {
    if (Msg.size() < 2) return;
    if (Is(Msg, 0, "1")) {
        MyWarTeam().TeamInfo = Msg[1];
        return;
    }
    Box(Msg[1]);
}

void RecMsg_123(const QStringList& Msg) {
    if (Msg.size() < kInviteFields) {
        WriteLog(QStringLiteral("RecMsg_123: %1 fields, %2 expected").arg(Msg.size()).arg(kInviteFields));
        return;
    }
    if (Is(Msg, 3, "1")) {
        if (!KnownInviteRoom(Msg)) {
            WriteLog(QStringLiteral("RecMsg_123: an invitation into room %1 of game %2 on \"%3\", which the catalogue "
                                    "does not list; dropped")
                         .arg(Msg[4], Msg[7], Msg[5]));
            return;
        }
        Invitation(QStringLiteral("【") + Msg[1] + QStringLiteral("】邀请你加入他的队伍,是否同意"),
                   QStringLiteral("friendTeam"), Msg.mid(0, kInviteFields));
    } else if (Is(Msg, 3, "3")) {
        Box(QStringLiteral("【") + Msg[2] + QStringLiteral("】同意加入你的队伍。"));
    } else if (Is(Msg, 3, "4")) {
        Box(QStringLiteral("【") + Msg[2] + QStringLiteral("】拒绝加入你的队伍。"));
    }
}

void RecMsg_124(const QStringList& Msg) {
    SysMsgList().Append(Msg.value(2));
    RoomChatLines().Write({QStringLiteral("8"), Msg.value(1), Msg.value(2)});
}

void RecMsg_125(const QStringList& Msg) {
    if (Msg.size() < kWarTeamInviteFields) return;
    if (Msg[3].trimmed() != QLatin1String("0")) {
        Invitation(QStringLiteral("战队【") + Msg[4] + QStringLiteral("】邀请你加入,是否同意？"),
                   QStringLiteral("enterwarteam"), Msg.mid(0, kWarTeamInviteFields));
        return;
    }
    Box(QStringLiteral("对方已拥有战队！"));
    ShutSearchWizard();
}

void RecMsg_126(const QStringList& Msg) {
    if (Msg.size() < 2) return;
    Box(Is(Msg, 1, "1") ? QStringLiteral("对方同意加入战队！") : QStringLiteral("对方拒绝加入战队！"));
    ShutSearchWizard();
}

void RecMsg_128(const QStringList& Msg) {
    if (Msg.size() < 2) return;
    Box(Msg[1]);
}

void RegisterChatLinkNotices() {
    ReceiveDispatch& dispatch = Net().dispatch;
    dispatch.RegisterChatHandler(120, &RecMsg_120);
    dispatch.RegisterChatHandler(121, &RecMsg_121);
    dispatch.RegisterChatHandler(122, &RecMsg_122);
    dispatch.RegisterChatHandler(123, &RecMsg_123);
    dispatch.RegisterChatHandler(124, &RecMsg_124);
    dispatch.RegisterChatHandler(125, &RecMsg_125);
    dispatch.RegisterChatHandler(126, &RecMsg_126);
    dispatch.RegisterChatHandler(128, &RecMsg_128);
}

}  // namespace korvath
