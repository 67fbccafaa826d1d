#include "client/shell/MenuActions.h"

#include "client/catalog/GameTable.h"
#include "client/game/team/Team.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shell/MenuActionCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/InstalledCall.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvath {
namespace {

constexpr int kCopy = 0;
constexpr int kChat = 1;
constexpr int kInvite = 3;
constexpr int kAddFriend = 4;   // the room players' menu
constexpr int kFollow = 5;      // the friend menus
constexpr int kDetails = 6;     // the friend window's menu
constexpr int kDelFriend = 8;   // the friend menus
constexpr int kKickMember = 0;  // the war-team menu
constexpr int kAddMember = 1;
constexpr int kDetailsRight = 40;
constexpr int kDetailsDown = 120;

// The nickname in the first cell of the selected row; empty when none.
QString SelectedNickName(const ucList* list) {
    if (!list || list->ListCount() == 0) return QString();
    const ucList::Row row = list->SelectItem();
    return row && row->SubItem(0) ? row->SubItem(0)->text : QString();
}

void Notice(const QString& text, const QString& tag = QString(), const QString& amsg = QString()) {
    MessageBox(text, 101, 2, tag, amsg);
}

void CopyNickName(const QString& name) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(name);
}

void OpenChat(const QString& name) { CallInstalled(MenuActionLinks().openChat, "openChat", name); }

// Invites a player into my party: (my chat id, my nickname, the player,
// kind 1, my room, my room server, the party leader's member id, my game).
void Invite(const QString& name, bool onlineFriendsOnly) {
    const UserInfo& me = ShellMain().MyInfo;
    if (name == me.nickName) return;
    if (onlineFriendsOnly && !CallInstalled(MenuActionLinks().checkOnLine, "checkOnLine", name)) return;
    const CatalogState& c = Catalog();
    SendMsg_123({QString::number(me.chatId), me.nickName, name, QStringLiteral("1"), QString::number(c.CurRoomId),
                 me.roomIp, QString::number(Team().TeamSlots[0].teamId), QString::number(c.CurGameId)});
}

void Follow(const QString& name) {
    const std::optional<int32_t> chatId = CallInstalled(MenuActionLinks().friendChatId, "friendChatId", name);
    if (!chatId) return;
    SendMsg_108(ShellMain().MyInfo.chatId, *chatId, name);
}

// The card beside the friend list; a player not looked up yet gets a
// name-only card and his details are asked for.
void Details(const QString& name, const QRect& place) {
    const int32_t x = place.x() + place.width() + kDetailsRight;
    const int32_t y = place.y() + kDetailsDown;
    if (!CallInstalled(MenuActionLinks().showPlayerInRoom, "showPlayerInRoom", name, x, y))
        SendMsg_119(ShellMain().MyInfo.chatId, name);
}

bool IsFriend(const QString& name) { return CallInstalled(MenuActionLinks().isFriend, "isFriend", name); }

void DeleteFriend(const QString& name) {
    if (!IsFriend(name)) return;
    Notice(QStringLiteral("您确定要删除好友 ") + name + QStringLiteral(" 吗？"), QStringLiteral("DelFriend"), name);
}

void AddFriend(const QString& name) {
    if (IsFriend(name)) {
        Notice(name + QStringLiteral(" 已经是您的好友！"));
        return;
    }
    SendMsg_103(ShellMain().MyInfo.chatId, name, QString());
}

// The war-team member list's menu works on the row key, the member's name;
// removing him is the war-team window's remove button.
void WarChatItem(int index, const ucList* list) {
    const ucList::Row row = list && list->ListCount() > 0 ? list->SelectItem() : nullptr;
    const QString key = row ? row->Key : QString();
    if (index == kKickMember) {
        CallInstalled(MenuActionLinks().askToRemoveWarTeamMember, "askToRemoveWarTeamMember", key);
        return;
    }
    if (key.isEmpty() || index != kAddMember) return;
    const std::optional<QString> member = CallInstalled(MenuActionLinks().warTeamMemberName, "warTeamMemberName", key);
    if (!member) return;
    Notice(QStringLiteral("您确定加") + *member + QStringLiteral("为好友吗？"), QStringLiteral("addfriend"), *member);
}

void FriendItem(int index, const QString& name, const QRect& place, bool withDetails) {
    switch (index) {
    case kCopy: CopyNickName(name); break;
    case kChat: OpenChat(name); break;
    case kInvite: Invite(name, true); break;
    case kFollow: Follow(name); break;
    case kDetails:
        if (withDetails) Details(name, place);
        break;
    case kDelFriend: DeleteFriend(name); break;
    default: break;  // "拉进房间" and the separators do nothing
    }
}

void RoomPlayerItem(int index, const QString& name) {
    switch (index) {
    case kCopy: CopyNickName(name); break;
    case kChat: OpenChat(name); break;
    case kInvite: Invite(name, false); break;  // room players are online
    case kAddFriend: AddFriend(name); break;
    default: break;  // the hidden items have no action
    }
}

}  // namespace

void MenuItemClick(const QString& menu, int index, const MenuCaller& caller) {
    if (menu == QLatin1String("WarChatMenu")) {
        WarChatItem(index, caller.list);
        return;
    }
    const QString name = SelectedNickName(caller.list);
    if (name.isEmpty()) return;
    if (menu == QLatin1String("FriendMenu")) {
        FriendItem(index, name, caller.place, true);
    } else if (menu == QLatin1String("Friend2Menu")) {
        FriendItem(index, name, caller.place, false);
    } else if (menu == QLatin1String("RoomPlayerMenu2")) {
        RoomPlayerItem(index, name);
    }
}

}  // namespace korvath
