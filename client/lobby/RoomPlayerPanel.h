#pragma once

#include "client/ui/Picture.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

class ucList;

// A popup menu of the shell as the panel prepares it: its name and which items show.
struct PanelMenu {
    QString name;  // "RoomPlayerMenu2" or "Friend2Menu"
    QStringList items;
    std::array<bool, 9> visible{};
};

// What the room player panel shows and does, without its window: the room's
// players (tab 0), the user's friends (tab 1) and the match team (tab 2),
// the tab pictures, the headings, and the double-click and menu decisions.
class RoomPlayerPanel {
public:
    static constexpr int kTabs = 3;

    explicit RoomPlayerPanel(std::array<ucList*, kTabs> lists);

    void initFrame();
    void FriendImg_Click(int16_t Index);
    void AddPlayerIntoRoom(int16_t tmpIndex);
    void RoomPlayerLeave(const QString& tmpname);
    void ShowRoomP();
    void AddFrienducList(int16_t tmpIndex);
    void DelFrienducList(const QString& tmpname);
    void ShowMyFriends();
    void uLPlayerList_ItemDblClick(int16_t Index);
    // The menu to pop up at the pointer for a press, none for no menu.
    std::optional<PanelMenu> uLPlayerList_ItemMouseDown(int16_t Index, int16_t Button);

    ucList& List(int index) { return *lists_[index]; }

    // Told after the active tab or the headings changed, by whichever caller;
    // the window mirrors them.
    std::function<void()> shown;
    // Makes a skin picture of a name (the list rows'); the window installs the skin cache.
    std::function<Picture(const QString& name)> pictures;

    std::array<QString, kTabs> tabTag{};      // "2" active, "1" inactive
    std::array<QString, kTabs> tabPicture{};  // "friend\" file the tab shows
    std::array<bool, kTabs> listVisible{};
    std::array<QString, 3> headings{};

    static constexpr uint32_t kOnline = 53 | (202 << 8) | (176 << 16);
    static constexpr uint32_t kOffline = 100 | (100 << 8) | (100 << 16);

private:
    std::array<ucList*, kTabs> lists_;
};

}  // namespace korvath
