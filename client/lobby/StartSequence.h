#pragma once

namespace korvath {

// Starts the current room's game when the game's program path and the room's
// map check out: each check opens its own window when it fails, and the game
// starts only when both passed. Answers whether it was started.
bool RunStartSequence();

}  // namespace korvath
