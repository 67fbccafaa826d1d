#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// Activity time states of a room (`cls_room::timeState`).
enum RoomTimeState : int32_t {
    kTimeNone = 0,     // no activity times (begin equals end)
    kTimeNotBegun = 1,
    kTimeRunning = 2,
    kTimeEnded = 4,
};

// The time state of an activity from its begin and end against the server
// clock now; the clock is not read when begin equals end.
int32_t GetRoomTimeState(int32_t btime, int32_t etime);

// The time caption the room lists show ("即将开始", "1小时30分钟后开始",
// "已结束" …); `ended` is set exactly when the activity has ended. Empty
// when begin equals end. Differences are taken in 64 bits.
QString GetLimitTime(int32_t btime, int32_t etime, bool& ended);

// The UTC+8 date and time of a server time, whatever the machine's time
// zone: selector 0 "yyyy-mm-dd hh:mm:ss", 1 "yyyy-mm-dd hh:mm", 3
// "yyyy-mm-dd", 4 "yyyy-mm", 5 "yyyy", 2 and any other "yyyy-mm-dd hh".
// Empty when t + 28800 leaves 32 signed bits.
QString ConvertSertime2str(int32_t t, uint8_t selector);

}  // namespace korvath
