#pragma once

#include <cstdint>
#include <functional>

namespace korvath {

// Puts a game's own program files back from the copies saved before the
// client swapped its files in. The game start installs the restore; until
// then a call is logged and restores nothing.
void GetBackGameFile(int32_t gameId);

using GameFileRestore = std::function<void(int32_t gameId)>;
void SetGameFileRestore(GameFileRestore restore);

}  // namespace korvath
