#pragma once

#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>

namespace korvath {

// One friend of the user; a deleted friend keeps the slot with State 0.
struct FriendInfo {
    FriendInfo() = default;
    FriendInfo(uint8_t state, QString nickName, int32_t userNo)
        : State(state), NickName(std::move(nickName)), UserNo(userNo) {}

    uint8_t State = 0;  // 0 deleted, 1 offline, 2 online
    QString NickName;   // the key of the friend in rows, chat windows and messages
    int32_t UserNo = 0;
    int32_t ChatId = 0;  // id on the chat link; 0 when offline at chat login
    QString UserName;    // stored as the server sends it, never read
};

// The user's friends, slots 1 … FriendCount.
struct FriendRosterState {
    OneBasedArray<FriendInfo> FriendList;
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
