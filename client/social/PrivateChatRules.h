#pragma once

#include <QString>

namespace korvath {

// What the private chat window does apart from its widgets.

// The most characters of one private chat line; the input box takes no more.
constexpr int kChatLineLength = 300;

// The text a send takes from the input box: without blanks around, cut to
// kChatLineLength characters; empty when there is nothing to send.
QString ChatTextToSend(const QString& typed);

// Whether a key in the input box sends: exactly Ctrl (shift state 2) with
// Enter (13), or exactly Alt (4) with S (83).
bool IsChatSendKey(int shiftState, int keyCode);

// The follow button: for a friend, online or not, asks the chat server where
// the friend plays (108); for anybody else nothing is sent.
void FollowChatFriend(const QString& nickName);

}  // namespace korvath
