#pragma once

#include "client/ui/Picture.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvath {

class cls_ListItem;
class ucList;

// What the friend window shows and does, without its window: one row per
// friend of FriendList in UcLvFriend (nickname, number, online text), the
// counter lbNum, the nickname search, and the double-click and right-click
// decisions.
class FriendPanel {
public:
    static constexpr uint32_t kOnline = 53 | (202 << 8) | (176 << 16);  // &HB0CA35
    static constexpr uint32_t kOffline = 100 | (100 << 8) | (100 << 16);
    static constexpr uint32_t kBackColor = 0x240B00;

    explicit FriendPanel(ucList& list);

    // The list's layout: 334 x 286, rows of 22 on the three row pictures,
    // columns nickname (130, left), number and online text (101, centred).
    void initFrame(const Picture& bar1, const Picture& bar2, const Picture& bar3);

    void AddFriendList(int16_t index);
    void DelFriendList(int16_t index);
    void UpdateFriendList(int16_t index);
    void AddFriendToList();
    void ShowFriendNum();
    // Empties the rows and the counter (the log-out clean-up).
    void ClearRows();

    // The search button: the trimmed nickname is searched for (109) when it
    // is 1 to 16 characters and the user is logged in on the chat link; an
    // empty one asks for a nickname.
    void SearchName(const QString& typed);
    // A double-click: the chat window of the selected friend is shown.
    void ItemDblClick();
    // A press on a row: for the right button on a selected friend, whether
    // the friend menu shows its "邀请组队" item; no menu otherwise.
    std::optional<bool> ItemMouseDown(int16_t button) const;

    ucList& List() { return list_; }
    // The counter's text; "0/0" until the first count.
    const QString& lbNum() const { return lbNum_; }
    // Told whenever the counter changes.
    std::function<void(const QString&)> counterChanged;

private:
    void FillRow(const std::shared_ptr<cls_ListItem>& item, int16_t index);
    void SetCounter(const QString& text);

    ucList& list_;
    QString lbNum_ = QStringLiteral("0/0");
};

}  // namespace korvath
