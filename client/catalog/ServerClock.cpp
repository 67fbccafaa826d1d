#include "client/catalog/ServerClock.h"

#include "client/shellmain/ShellMainState.h"
#include "platform/clock/Clock.h"

#include <cmath>

namespace korvath {

int64_t ServerNow() {
    const UserInfo& me = ShellMain().MyInfo;
    const double now = platform::TimeGetTime() / 1000.0 - static_cast<double>(me.tickBase) +
                       static_cast<double>(me.serverTime);
    return static_cast<int64_t>(std::nearbyint(now));
}

int64_t ServerDay(int64_t serverTime) {
    // The platform counts its days in China's time zone, whatever the machine's.
    constexpr int64_t kUtc8 = 28800;
    constexpr int64_t kDay = 86400;
    return (serverTime + kUtc8) / kDay;
}

}  // namespace korvath
