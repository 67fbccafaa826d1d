#pragma once

#include "client/social/FriendInfo.h"
#include "client/social/FriendSlots.h"

#include <QString>
#include <cstdint>

namespace korvath {

// The user's friends, slots 1 … FriendCount.
struct FriendRosterState {
    FriendSlots FriendList;
    int16_t FriendCount() const { return static_cast<int16_t>(FriendList.count()); }
};

// The one instance; the log-out resets it with `FriendRoster() = {}`.
FriendRosterState& FriendRoster();

// The first slot with this nickname that is not deleted; 0 when none.
int16_t FindFriendIdx(const QString& name);

// The first slot with this nickname, deleted or not; 0 when none.
int16_t FindFriendSlot(const QString& name);

// Whether the first slot with this nickname (deleted or not) is online.
bool CheckOnLine(const QString& name);

}  // namespace korvath
