#pragma once

#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"

#include <array>

class QLabel;

namespace korvath {

class iButton;
class ucListWidget;

// The room player panel of the room page: the room's players, the user's
// friends and the match team behind three tabs. What it shows and decides
// is RoomPlayerPanel's; the window lays the controls out, forwards their
// events, mirrors tabs and headings whenever they change, and pops the
// chosen menu up at the pointer.
class frmRoomPlayer final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmroomplayer";
    frmRoomPlayer();

    RoomPlayerPanel& Panel() { return panel_; }

    void FriendImg_Click(int16_t Index) { panel_.FriendImg_Click(Index); }
    void AddPlayerIntoRoom(int16_t tmpIndex) { panel_.AddPlayerIntoRoom(tmpIndex); }
    void RoomPlayerLeave(const QString& tmpname) { panel_.RoomPlayerLeave(tmpname); }
    void ShowRoomP() { panel_.ShowRoomP(); }
    void AddFrienducList(int16_t tmpIndex) { panel_.AddFrienducList(tmpIndex); }
    void DelFrienducList(const QString& tmpname) { panel_.DelFrienducList(tmpname); }
    void ShowMyFriends() { panel_.ShowMyFriends(); }
    // The log-out: the players' and friends' tabs emptied with their lists.
    Q_INVOKABLE void ClearPlayerTabs();

    std::array<iButton*, RoomPlayerPanel::kTabs> FriendImg{};
    std::array<QLabel*, 3> LbNote{};
    std::array<ucListWidget*, RoomPlayerPanel::kTabs> uLPlayerList{};

private:
    void Mirror();
    void ItemMouseDown(int16_t Index, int16_t Button);

    RoomPlayerPanel panel_;
};

}  // namespace korvath
