#pragma once

namespace korvath {

// The message-box actions that change or leave the room: "changeroom",
// "PingMsg", "followFriend", "exitMatchRoom" and "exitgame".
void RegisterRoomActions();

}  // namespace korvath
