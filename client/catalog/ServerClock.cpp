#include "client/catalog/ServerClock.h"

#include "client/catalog/LoginGrants.h"
#include "platform/clock/Clock.h"

#include <cmath>

namespace korvath {
namespace {

// Milliseconds since the tick of `tickBase`, signed: a read just after the
// store may lie up to half a second before it.
int64_t ElapsedMs(const LoginGrants& login) {
    const uint32_t baseMs = login.tickBase * 1000U;  // wraps with the tick count
    return static_cast<int32_t>(platform::TimeGetTime() - baseMs);
}

}  // namespace

double ServerNowReal() {
    const LoginGrants& login = MyLogin();
    return static_cast<double>(ElapsedMs(login)) / 1000.0 + static_cast<double>(login.serverTime);
}

int64_t ServerNow() { return static_cast<int64_t>(std::nearbyint(ServerNowReal())); }

int64_t ServerNowQuotient() {
    const LoginGrants& login = MyLogin();
    const int64_t elapsed = ElapsedMs(login);
    const int64_t seconds = elapsed >= 0 ? elapsed / 1000 : -((-elapsed + 999) / 1000);
    return seconds + static_cast<int64_t>(login.serverTime);
}

uint32_t TickBaseAt(uint32_t tickMs) { return static_cast<uint32_t>(std::nearbyint(tickMs / 1000.0)); }

int64_t ServerDay(int64_t serverTime) {
    // The platform counts its days in China's time zone, whatever the machine's.
    constexpr int64_t kUtc8 = 28800;
    constexpr int64_t kDay = 86400;
    return (serverTime + kUtc8) / kDay;
}

}  // namespace korvath
