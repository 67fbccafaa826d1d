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

// The selected row's nickname, "" when no row with a key is selected.
QString SelectedName(const ucList& list) {
    const ucList::Row row = list.SelectItem();
    if (!row || row->Key.isEmpty()) return QString();
    return CellText(row, 0);
}

}  // namespace

FriendPanel::FriendPanel(ucList& list) : list_(list) {}

void FriendPanel::initFrame(const Picture& bar1, const Picture& bar2, const Picture& bar3) {
    // Friends come online, go offline and are added one message at a time,
    // many to a turn of the event loop; each asks for the order again.
    list_.SetPaintLater(true);
    list_.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, bar1, bar2, bar3, 22);
    list_.SetBackColor(kBackColor);
    list_.AddHeadItem(130, kText, kLeft, 10);
    list_.AddHeadItem(101, kText, kCentre, 10);
    list_.AddHeadItem(101, kText, kCentre, 10);
}

void FriendPanel::FillRow(const ucList::Row& item, int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || !item) return;
    SetCell(item, 0, slot->NickName);
    SetCell(item, 1, QString::number(slot->UserNo));
    SetCell(item, kOnlineColumn, OnlineText(*slot));
    item->SetForeColor(slot->State == 2 ? kOnline : kOffline);
}

// The rows are ordered on the online text, online friends first, after
// every message. The list's own sort leaves the rows of one state in an
// order that follows no rule and moves nearly every row each time it runs;
// a stable sort (ucList::SortStable) keeps them where they stand instead,
// so a friend added or changed moves his row alone and a message costs the
// friend it names, not the roster. A row's key is its nickname, the text
// of its column 0, so rows are found through the list's key index.
void FriendPanel::AddFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || slot->State == 0) return;
    FillRow(list_.Add(slot->NickName), index);
    list_.SortStable(kOnlineColumn, true);
}

void FriendPanel::DelFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || list_.ListCount() == 0) return;
    list_.DeleteFormKey(slot->NickName);
}

void FriendPanel::UpdateFriendList(int16_t index) {
    const FriendInfo* slot = FriendRoster().FriendList.at(index);
    if (!slot || list_.ListCount() == 0) return;
    // Not sorted here: the handlers count next, which sorts.
    const ucList::Row row = list_.KeyItem(slot->NickName);
    if (!row) return;
    FillRow(row, index);
    list_.Unsorted(row);
    list_.Refresh(false);
}

void FriendPanel::AddFriendToList() {
    list_.Clear();
    const FriendRosterState& roster = FriendRoster();
    for (int i = 1; i <= roster.FriendCount(); ++i) {
        const FriendInfo* slot = roster.FriendList.at(i);
        if (slot->State != 0) FillRow(list_.Add(slot->NickName), static_cast<int16_t>(i));
    }
    list_.SortStable(kOnlineColumn, true);
}

void FriendPanel::ShowFriendNum() {
    FriendSlots& roster = FriendRoster().FriendList;
    const int online = roster.Online();
    SetCounter(QStringLiteral("(%1/%2)").arg(online).arg(online + roster.Offline()));
    list_.SortStable(kOnlineColumn, true);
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
