#include "client/catalog/ServerPings.h"

#include "client/catalog/GameTable.h"
#include "client/support/ErrorLog.h"
#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"

namespace korvath {

PingPassState& PingPass() {
    static PingPassState state;
    return state;
}

void PingGameIp() {
    PingPassState& pass = PingPass();
    const uint32_t now = platform::TimeGetTime();
    if (platform::TicksBetween(pass.LastPingTime, now) < 2000) return;
    if (!pass.replay) {
        WriteLog(QStringLiteral("PingGameIp: the replay library is not loaded; no server is pinged"));
        return;
    }
    WriteLog(QStringLiteral("***************begin ping game ip****************"));
    pass.LastPingTime = now;
    // The servers the games hold: a position of either list without a record
    // has no address, and an empty address is asked nothing.
    for (const GameInfo& game : Catalog().GameList) {
        for (const auto& [k, ip] : game.ipText.Held()) {
            if (k > game.ipCount) break;
            if (ip.isEmpty()) continue;
            pass.replay->KSW_PingHost(platform::ToGbk(ip), 0, pass.callback, pass.context, true, 0);
            WriteLog(QStringLiteral("ping ip = ") + ip);
        }
    }
    WriteLog(QStringLiteral("***************end ping game ip****************"));
}

}  // namespace korvath
