#pragma once

#include <cstdint>

namespace korvath {

// In a war-team room, the first slot in use whose side name equals the
// user's war-team name; -1 elsewhere, without a war team, or when none does.
int16_t IsExistMyhost();

}  // namespace korvath
