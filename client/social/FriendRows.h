#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

class FriendPanel;

// The friend window's rows as the receive handlers change them. The window
// hands its panel over when it loads and takes it back when it goes.
void SetFriendPanel(FriendPanel* panel);
// The loaded window's panel, loading the window on first use; none (logged)
// when it cannot be loaded.
FriendPanel* FriendRows();

// The row procedures of slot `index`; an index outside 1 … FriendCount does nothing.
void AddFriendList(int16_t index);
void DelFriendList(int16_t index);
void UpdateFriendList(int16_t index);

namespace frmFriend {
void AddFriendToList();
void ShowFriendNum();
// The log-out clean-up: a loaded friend window loses its rows and its
// counter text and hides; one never loaded stays unloaded.
void CleanUp();
}  // namespace frmFriend

// The room page's friend tab (frmRoomPlayer) as the window target reaches
// it; without these each call is logged.
struct FriendTabCalls {
    std::function<void()> ShowMyFriends;
    std::function<void(int16_t index)> AddFrienducList;
    std::function<void(const QString& name)> DelFrienducList;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"ShowMyFriends", &FriendTabCalls::ShowMyFriends},
                          CallMember{"AddFrienducList", &FriendTabCalls::AddFrienducList},
                          CallMember{"DelFrienducList", &FriendTabCalls::DelFrienducList}};
    }
};
void SetFriendTabCalls(FriendTabCalls calls);
const FriendTabCalls& InstalledFriendTabCalls();
KORVATH_CALL_TABLE(FriendTabCalls, InstalledFriendTabCalls);

namespace friendTab {
void ShowMyFriends();
void AddFrienducList(int16_t index);
void DelFrienducList(const QString& name);
}  // namespace friendTab

// The search wizard (frmSearch), loaded on first use.
namespace frmSearch {
// Shows the wizard at step `btype`; `flg` true invites to the war team,
// false adds a friend.
void Display(int16_t btype, bool flg);
// lblInfo(index), 0 … 3: nickname, number, one-byte number, online text.
void SetInfo(int16_t index, const QString& text);
// Ends the done step that waits for `name`'s answer to a friend request.
void FriendAnswered(const QString& name);
}  // namespace frmSearch

}  // namespace korvath
