#include "client/lobby/RoomPlayerPanel.h"

#include "client/game/team/Team.h"
#include "client/lobby/PlayerLists.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"

namespace korvath {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kRoomPlayerPanelText = 1;
constexpr int16_t kRightButton = 2;

const std::array<std::pair<const char*, const char*>, RoomPlayerPanel::kTabs> kTabPictures = {{
    {"friend\\rPlayer1.gif", "friend\\rPlayer2.gif"},
    {"friend\\rFriend1.gif", "friend\\rFriend2.gif"},
    {"friend\\rTeam1.gif", "friend\\rTeam2.gif"},
}};

void SetCell(const ucList::Row& row, int32_t column, const QString& text) {
    if (row && row->SubItem(column)) row->SubItem(column)->text = text;
}

// The nickname of the selected row, "" when none.
QString SelectedName(const ucList& list) {
    const ucList::Row row = list.SelectItem();
    return row && row->SubItem(0) ? row->SubItem(0)->text : QString();
}

}  // namespace

RoomPlayerPanel::RoomPlayerPanel(std::array<ucList*, kTabs> lists) : lists_(lists) {}

void RoomPlayerPanel::initFrame() {
    tabTag = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")};
    for (int t = 0; t < kTabs; ++t) tabPicture[t] = QLatin1String(t == 0 ? kTabPictures[t].second : kTabPictures[t].first);
    headings = {QStringLiteral("呢称"), QStringLiteral("等级"), QStringLiteral("称号")};
    const auto bar = [this](const char* name) { return pictures ? pictures(QLatin1String(name)) : Picture(); };
    for (ucList* list : lists_) {
        // Players and friends come and go one message at a time, many to a turn of the event loop.
        list->SetPaintLater(true);
        list->Init(nullptr, 204, 456, nullptr, nullptr, nullptr, nullptr, bar("reuse\\listBar1.gif"),
                   bar("reuse\\listBar2.gif"), bar("reuse\\listBar3.gif"), 19);
        list->SetBackColor(0 | (11 << 8) | (36 << 16));
        for (int c = 0; c < 3; ++c) list->AddHeadItem(68, kRoomPlayerPanelText, c == 0 ? 0 : 2, 10, kWhite);
    }
    listVisible = {true, false, false};
}

void RoomPlayerPanel::FriendImg_Click(int16_t Index) {
    if (Index < 0 || Index >= kTabs) return;
    if (tabTag[Index] == QLatin1String("1")) {
        for (int t = 0; t < kTabs; ++t) {
            const bool active = t == Index;
            tabTag[t] = active ? QStringLiteral("2") : QStringLiteral("1");
            tabPicture[t] = QLatin1String(active ? kTabPictures[t].second : kTabPictures[t].first);
            listVisible[t] = active;
        }
    }
    if (Index == 0) {
        headings[1] = QStringLiteral("等级");
        headings[2] = QStringLiteral("称号");
    } else {
        headings[1] = QStringLiteral("Korvath代号");
        headings[2] = QStringLiteral("状态");
    }
    if (shown) shown();
}

void RoomPlayerPanel::AddPlayerIntoRoom(int16_t tmpIndex) {
    const PlayerRecord* player = PlayerLists().RoomPlayerList.RoomPlayers(tmpIndex);
    if (!player) {
        WriteLog(QStringLiteral("AddPlayerIntoRoom: slot %1 is outside the room's players").arg(tmpIndex));
        return;
    }
    ucList& list = List(0);
    // A row's key is its nickname, the text of its column 0.
    ucList::Row row = list.KeyItem(player->name);
    if (!row) {
        list.Add(player->name);
        row = list.ListItem(list.ListCount() - 1);
        SetCell(row, 0, player->name);
    }
    SetCell(row, 1, QString::number(player->level));
    SetCell(row, 2, QStringLiteral("菜鸟"));
    list.Refresh();
}

void RoomPlayerPanel::RoomPlayerLeave(const QString& tmpname) { List(0).DeleteFormKey(tmpname); }

void RoomPlayerPanel::ShowRoomP() {
    List(0).Clear();
    const int16_t count = PlayerLists().RoomPlayerList.RoomPlayerNum();
    for (int i = 1; i <= count; ++i) {
        // Freed slots keep their place in the list but are nobody.
        const PlayerRecord* player = PlayerLists().RoomPlayerList.RoomPlayers(i);
        if (player && !player->name.isEmpty()) AddPlayerIntoRoom(i);
    }
}

void RoomPlayerPanel::AddFrienducList(int16_t tmpIndex) {
    const FriendInfo* friendInfo = FriendRoster().FriendList.at(tmpIndex);
    if (!friendInfo) {
        WriteLog(QStringLiteral("AddFrienducList: slot %1 is outside the friend list").arg(tmpIndex));
        return;
    }
    ucList& list = List(1);
    // A row's key is its nickname, the text of its column 0. The rows of
    // one state keep the order they stand in (ucList::SortStable): a friend
    // added or changed moves his row alone.
    ucList::Row row = list.KeyItem(friendInfo->NickName);
    if (!row) {
        row = list.Add(friendInfo->NickName);
        SetCell(row, 0, friendInfo->NickName);
        SetCell(row, 1, QString::number(friendInfo->UserNo));
    }
    list.Unsorted(row);
    if (row && friendInfo->State == 1) {
        SetCell(row, 2, QStringLiteral("离线"));
        row->SetForeColor(kOffline);
    } else if (row && friendInfo->State == 2) {
        SetCell(row, 2, QStringLiteral("在线"));
        row->SetForeColor(kOnline);
    }
    list.SortStable(2, true);
}

void RoomPlayerPanel::DelFrienducList(const QString& tmpname) { List(1).DeleteFormKey(tmpname); }

void RoomPlayerPanel::ShowMyFriends() {
    List(1).Clear();
    const FriendRosterState& roster = FriendRoster();
    for (int i = 1; i <= roster.FriendCount(); ++i) {
        // A deleted friend keeps his slot but is no friend any more.
        if (roster.FriendList.at(i)->State != 0) AddFrienducList(i);
    }
}

void RoomPlayerPanel::uLPlayerList_ItemDblClick(int16_t Index) {
    if (Index != 1 || List(1).ListCount() == 0) return;
    const int16_t chat = FindChatForm(SelectedName(List(1)));
    if (chat >= 1 && chat <= ChatWindows().ChatFormCount()) DisplayChatForm(chat);
}

std::optional<PanelMenu> RoomPlayerPanel::uLPlayerList_ItemMouseDown(int16_t Index, int16_t Button) {
    if (Button != kRightButton || (Index != 0 && Index != 1)) return std::nullopt;
    ucList& list = List(Index);
    if (list.ListCount() == 0) return std::nullopt;
    const QString name = SelectedName(list);
    if (name.isEmpty() || name == ShellMain().MyInfo.nickName) return std::nullopt;
    PanelMenu menu;
    menu.visible.fill(true);
    menu.visible[3] = CheckTeamLeader();
    if (Index == 0) {
        menu.name = QStringLiteral("RoomPlayerMenu2");
        menu.items = {QStringLiteral("复制昵称"), QStringLiteral("私人聊天"), QStringLiteral("-"),
                      QStringLiteral("邀请组队"), QStringLiteral("加为好友"), QStringLiteral("详细信息"),
                      QStringLiteral("-"), QStringLiteral("黑名单"), QStringLiteral("投诉举报")};
        menu.visible[5] = menu.visible[7] = menu.visible[8] = false;
    } else {
        menu.name = QStringLiteral("Friend2Menu");
        menu.items = {QStringLiteral("复制昵称"), QStringLiteral("私人聊天"), QStringLiteral("-"),
                      QStringLiteral("邀请组队"), QStringLiteral("拉进房间"), QStringLiteral("好友追踪"),
                      QStringLiteral("详细信息"), QStringLiteral("-"), QStringLiteral("删除好友")};
        menu.visible[6] = false;
    }
    return menu;
}

}  // namespace korvath
