#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The address with the cache-busting parameter: "&t=" when it already holds
// a "?", otherwise "?t=", then the millisecond tick as signed 32-bit decimal
// (negative after about 24.8 days of uptime).
QString WithTick(const QString& address, uint32_t tick);

}  // namespace korvath
