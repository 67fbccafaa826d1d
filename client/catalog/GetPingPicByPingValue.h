#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The skin picture ("reuse\ping1.ico" … "reuse\ping5.ico") for a ping time
// in milliseconds: below 45, below 90, below 150, below 220, and the rest.
QString GetPingPicByPingValue(int16_t pingTime);

}  // namespace korvath
