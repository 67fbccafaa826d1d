#pragma once

#include <cstdint>

namespace korvath {

// In a war-team room, the first slot in use whose side name equals the
// user's war-team name (for a user without a war team, the first with an
// empty side); -1 elsewhere, or when none does.
int16_t IsExistMyhost();

}  // namespace korvath
