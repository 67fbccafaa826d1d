#include "client/social/PrivateChatRules.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendRoster.h"

namespace korvath {
namespace {

constexpr int kCtrl = 2;
constexpr int kAlt = 4;
constexpr int kEnter = 13;
constexpr int kS = 83;

}  // namespace

QString ChatTextToSend(const QString& typed) { return typed.trimmed().left(kChatLineLength); }

bool IsChatSendKey(int shiftState, int keyCode) {
    return (shiftState == kCtrl && keyCode == kEnter) || (shiftState == kAlt && keyCode == kS);
}

void FollowChatFriend(const QString& nickName) {
    const FriendInfo* friendInfo = FriendRoster().FriendList.at(FindFriendIdx(nickName));
    if (!friendInfo) return;
    SendMsg_108(ShellMain().MyInfo.chatId, friendInfo->ChatId, friendInfo->NickName);
}

}  // namespace korvath
