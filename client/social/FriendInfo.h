#pragma once

#include <QString>
#include <cstdint>
#include <utility>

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

}  // namespace korvath
