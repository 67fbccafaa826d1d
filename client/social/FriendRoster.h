#pragma once

#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>

namespace korvath {

// One friend of the user; a deleted friend keeps the slot with State 0.
struct FriendInfo {
    uint8_t State = 0;  // 0 deleted, 1 offline, 2 online
    QString NickName;
    int32_t UserNo = 0;
};

// The user's friends, slots 1 … FriendCount.
struct FriendRosterState {
    OneBasedArray<FriendInfo> FriendList;
    int16_t FriendCount() const { return static_cast<int16_t>(FriendList.count()); }
};

// The one instance; the log-out resets it with `FriendRoster() = {}`.
FriendRosterState& FriendRoster();

}  // namespace korvath
