/*
 * Handles the chat login reply in two stages: the id, the count and the number of fields are
 * checked first, and only then are the user and his friend list changed. The war-team and
 * blacklist requests go last, as they carry the chat id just stored.
 */
#include "client/social/chatloginapi/ChatLogin.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatIdText.h"
#include "client/social/FriendRoster.h"
#include "client/social/FriendRows.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"

namespace korvath {
namespace {

constexpr int kFirstFriend = 3;
constexpr int kFieldsPerFriend = 4;

}  // namespace

void RecMsg_101(const QStringList& Msg) {
    if (Msg.size() < 3 || WholeNumber(Msg[0]) != 1.0) return;
    const std::optional<int32_t> chatId = ReadChatId(Msg[1]);
    int16_t count = 0;
    // Two friends need 3 + 4 * 2 = 11 fields; extra fields are accepted.
    if (!chatId || !AssignWholeNumber(count, Msg[2]) || count < 0 ||
        Msg.size() < kFirstFriend + kFieldsPerFriend * qsizetype{count}) {
        WriteLog(QStringLiteral("RecMsg_101: chat login reply of %1 fields for %2 friends dropped")
                     .arg(Msg.size())
                     .arg(Msg.value(2)));
        return;
    }
    UserInfo& me = ShellMain().MyInfo;
    me.chatId = *chatId;
    OneBasedArray<FriendInfo> friends(count);
    for (int k = 1; k <= count; ++k) {
        // Friend 2 starts at field 3 + 4 * 1 = 7.
        const int at = kFirstFriend + kFieldsPerFriend * (k - 1);
        FriendInfo& slot = *friends.Write(k);
        slot.ChatId = ReadChatId(Msg[at]).value_or(0);
        slot.NickName = Msg[at + 1];
        slot.UserName = Msg[at + 2];
        AssignWholeNumber(slot.UserNo, Msg[at + 3]);
        // A friend whose id is 0 or unreadable keeps his place in the list, with state 1.
        slot.State = slot.ChatId == 0 ? 1 : 2;
    }
    FriendRoster().FriendList = FriendSlots(std::move(friends));
    frmFriend::AddFriendToList();
    friendTab::ShowMyFriends();
    frmFriend::ShowFriendNum();
    SendMsg_111(me.chatId);
    SendMsg_120(me.chatId);
}

}  // namespace korvath
