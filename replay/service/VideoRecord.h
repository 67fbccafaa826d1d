#pragma once

#include "replay/pack/PackContainer.h"
#include "replay/pack/SoundPackContainer.h"

#include <memory>
#include <vector>

namespace quillbay {

// One video of a service: its game-data container and its sound containers,
// the one chosen last being the current one.
struct VideoRecord {
    int32_t gameType = 0;
    int32_t vid = 0;
    std::unique_ptr<PackContainer> gameData;
    SoundPackContainer* currentSound = nullptr;
    std::vector<std::unique_ptr<SoundPackContainer>> sounds;
    // The War3 on this machine has left it since it was last put on the
    // active list: once its game data is complete it is withdrawn.
    bool leftByLocalGame = false;
};

}  // namespace quillbay
