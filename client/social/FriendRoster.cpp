#include "client/social/FriendRoster.h"

namespace korvath {

FriendRosterState& FriendRoster() {
    static FriendRosterState roster;
    return roster;
}

int16_t FindFriendIdx(const QString& name) { return FriendRoster().FriendList.FirstLiveNamed(name); }

int16_t FindFriendSlot(const QString& name) { return FriendRoster().FriendList.FirstNamed(name); }

bool CheckOnLine(const QString& name) {
    const FriendInfo* slot = FriendRoster().FriendList.at(FindFriendSlot(name));
    return slot && slot->State == 2;
}

}  // namespace korvath
