#pragma once

namespace korvath {

// The user's room voice going out as message 110 on the game link, as the
// main window's timers drive it.

// Every 10 ms while room voice is on and no header waits for its
// acknowledgement: takes one recorded pack from the library and sends it,
// a header pack asking for an acknowledgement (and kept for resending), an
// audio pack without.
void SendRoomVoice();
// Every 200 ms while a header waits for its acknowledgement: sends it again.
void CheckSendHead();

}  // namespace korvath
