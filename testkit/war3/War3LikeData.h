#pragma once

#include "testkit/war3/HandMadeMpq.h"

#include <cstdint>
#include <vector>

namespace testkit {

// Files of a MiB each (the last smaller) that together hold `bytes` bytes
// of data shaped as War3's is, deflated in sectors of 4,096 bytes to what
// each kind of file reaches: sounds and music (about 1.0 times smaller),
// models (about 1.3), textures (about 2) and tables and scripts (about 3.7),
// in turn. Their bytes come from `seed`, so that no two files share sectors.
std::vector<HandMadeMpqFile> War3LikeFiles(uint64_t bytes, uint32_t seed = 1);

}  // namespace testkit
