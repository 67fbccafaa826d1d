#pragma once

#include <QRect>
#include <QString>

namespace korvath {

class ucList;

// The list a popup menu was popped over: its rows, and its place in its
// window in pixels (the player card opens beside it).
struct MenuCaller {
    ucList* list = nullptr;
    QRect place;
};

// Item `index` of the menu named `menu` ("FriendMenu", "Friend2Menu",
// "RoomPlayerMenu2", "WarChatMenu") was chosen: it acts on the nickname in
// the first cell of the calling list's selected row (the war-team member
// list: the row's key). Copy the nickname, open a private chat,
// invite into my party (123), follow a friend (108), show the player card and
// ask for the details (119), add (103) or delete (a "DelFriend" question) a
// friend; remove a war-team member (the leader only, a "kickmember"
// question) or add him as a friend (an "addfriend" question). An empty list, an empty nickname, a friend who is gone or an
// offline friend for an invitation ends the action silently; items without
// an action do nothing.
void MenuItemClick(const QString& menu, int index, const MenuCaller& caller);

}  // namespace korvath
