#pragma once

#include <cstdint>

namespace korvath {

// The user's right in one activity.
struct ActRight {
    int32_t actId = 0;
    uint8_t rightFlag = 0;  // 0 or any other value
};

}  // namespace korvath
