#include "client/social/FriendRoster.h"

namespace korvath {

FriendRosterState& FriendRoster() {
    static FriendRosterState roster;
    return roster;
}

int16_t FindFriendIdx(const QString& name) {
    const FriendRosterState& roster = FriendRoster();
    for (int i = 1; i <= roster.FriendCount(); ++i) {
        const FriendInfo* slot = roster.FriendList.at(i);
        if (slot->State != 0 && slot->NickName == name) return i;
    }
    return 0;
}

int16_t FindFriendSlot(const QString& name) {
    const FriendRosterState& roster = FriendRoster();
    for (int i = 1; i <= roster.FriendCount(); ++i)
        if (roster.FriendList.at(i)->NickName == name) return i;
    return 0;
}

bool CheckOnLine(const QString& name) {
    const FriendInfo* slot = FriendRoster().FriendList.at(FindFriendSlot(name));
    return slot && slot->State == 2;
}

}  // namespace korvath
