#include "client/social/FriendPanel.h"

#include "client/game/team/Team.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"

namespace korvath {
namespace {

constexpr int32_t kText = 1;
constexpr int32_t kLeft = 0;
constexpr int32_t kCentre = 2;
constexpr int16_t kRightButton = 2;
constexpr int32_t kOnlineColumn = 2;
constexpr int kSearchChars = 16;

QString OnlineText(const FriendInfo& slot) { return slot.State == 1 ? QStringLiteral("离线") : QStringLiteral("在线"); }

void SetCell(const ucList::Row& row, int32_t column, const QString& text) {
    if (row && row->SubItem(column)) row->SubItem(column)->text = text;
}

QString CellText(const ucList::Row& row, int32_t column) {
    return row && row->SubItem(column) ? row->SubItem(column)->text : QString();
}

// The first row whose nickname is `name`, -1 when none.
int32_t RowOf(const ucList& list, const QString& name) {
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (CellText(list.ListItem(r), 0) == name) return r;
    return -1;
}

// The selected row's nickname, "" when no row with a key is selected.
QString SelectedName(const ucList& list) {
    const ucList::Row row = list.SelectItem();
    if (!row || row->Key.isEmpty()) return QString();
    return CellText(row, 0);
}

}  // namespace

FriendPanel::FriendPanel(ucList& list) : list_(list) {}

void FriendPanel::initFrame(const Picture& bar1, const Picture& bar2, const Picture& bar3) {
    list_.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, bar1, bar2, bar3, 22);
    list_.SetBackColor(kBackColor);
    list_.AddHeadItem(130, kText, kLeft, 10);
    list_.AddHeadItem(101, kText, kCentre, 10);
    list_.AddHeadItem(101, kText, kCentre, 10);
}

void FriendPanel::FillRow(int32_t row, int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    const ucList::Row item = list_.ListItem(row);
    if (!slot || !item) return;
    SetCell(item, 0, slot->NickName);
    SetCell(item, 1, QString::number(slot->UserNo));
    SetCell(item, kOnlineColumn, OnlineText(*slot));
    item->SetForeColor(slot->State == 2 ? kOnline : kOffline);
}

void FriendPanel::AddFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || slot->State == 0) return;
    list_.Add(slot->NickName);
    FillRow(list_.ListCount() - 1, index);
    list_.SortList(kOnlineColumn, true);
}

void FriendPanel::DelFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || list_.ListCount() == 0) return;
    const int32_t row = RowOf(list_, slot->NickName);
    if (row >= 0) list_.Delete(static_cast<int16_t>(row));
}

void FriendPanel::UpdateFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || list_.ListCount() == 0) return;
    const int32_t row = RowOf(list_, slot->NickName);
    if (row >= 0) {
        FillRow(row, index);
        list_.Refresh(false);
    }
}

void FriendPanel::AddFriendToList() {
    list_.Clear();
    const FriendRosterState& roster = FriendRoster();
    for (int i = 1; i <= roster.FriendCount(); ++i) {
        const FriendInfo* slot = roster.FriendList.at(i);
        if (slot->State == 0) continue;
        list_.Add(slot->NickName);
        FillRow(list_.ListCount() - 1, i);
    }
    list_.SortList(kOnlineColumn, true);
}

void FriendPanel::ShowFriendNum() {
    int online = 0;
    int offline = 0;
    for (const FriendInfo& slot : FriendRoster().FriendList) {
        online += slot.State == 2;
        offline += slot.State == 1;
    }
    SetCounter(QStringLiteral("(%1/%2)").arg(online).arg(online + offline));
    list_.SortList(kOnlineColumn, true);
}

void FriendPanel::ClearRows() {
    list_.Clear();
    SetCounter(QString());
}

void FriendPanel::SetCounter(const QString& text) {
    lbNum_ = text;
    if (counterChanged) counterChanged(lbNum_);
}

void FriendPanel::SearchName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        MessageBox(QStringLiteral("请输入要查找的昵称！"), 101, 2, QString());
        return;
    }
    const int32_t chatId = ShellMain().MyInfo.chatId;
    if (chatId > 0 && name.size() <= kSearchChars) SendMsg_109(chatId, 2, name);
}

void FriendPanel::ItemDblClick() {
    if (list_.ListCount() == 0) return;
    const QString name = SelectedName(list_);
    if (name.isEmpty()) return;
    const int16_t chat = FindChatForm(name);
    if (chat >= 1 && chat <= ChatWindows().ChatFormCount()) DisplayChatForm(chat);
}

std::optional<bool> FriendPanel::ItemMouseDown(int16_t button) const {
    if (button != kRightButton || list_.ListCount() == 0 || SelectedName(list_).isEmpty()) return std::nullopt;
    return CheckTeamLeader();
}

}  // namespace korvath
