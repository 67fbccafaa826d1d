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
    // A position of the list without a game record is an empty game: no servers.
    const OneBasedArray<GameInfo>& games = Catalog().GameList;
    for (const GameInfo& game : games) {
        for (int k = 1; k <= game.ipCount; ++k) {
            const QString* ip = game.ipText.at(k);
            if (!ip) continue;
            pass.replay->KSW_PingHost(platform::ToGbk(*ip), 0, pass.callback, pass.context, true, 0);
            WriteLog(QStringLiteral("ping ip = ") + *ip);
        }
    }
    WriteLog(QStringLiteral("***************end ping game ip****************"));
}

}  // namespace korvath
