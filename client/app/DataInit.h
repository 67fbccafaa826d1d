#pragma once

namespace korvath {

// Puts the module data into its start state: the war-team directory, the
// key-changed flag, the skin folder of the picture cache, the chat key words,
// the room-voice state and the last match-queue time.
void DataInit();

}  // namespace korvath
