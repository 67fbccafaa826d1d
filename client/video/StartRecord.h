#pragma once

namespace korvath {

// The game module asks to record a commentary over the replay the local
// War3 joined: asks the room server for a commentary stream of that video
// (58) unless one is asked for or recorded already. Only one recording runs
// at a time; a request for another video meanwhile is refused with a box.
void StartRecord();

}  // namespace korvath
