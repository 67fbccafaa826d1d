#include "client/social/WarTeamAssemblyWatch.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/support/ErrorLog.h"
#include "platform/clock/Clock.h"

namespace korvath {

void WarTeamAssemblyWatch::PacketArrived(uint32_t now) {
    lastPacket = now;
    if (!WarTeamInfoAssembling()) asked = 0;
}

void WarTeamAssemblyWatch::Tick(uint32_t now) {
    if (!WarTeamInfoAssembling()) {
        asked = 0;
        return;
    }
    if (asked >= kMostAsks || platform::TicksBetween(lastPacket, now) < kQuietMs) return;
    ++asked;
    // The next ask waits as long again for the answer.
    lastPacket = now;
    WriteLog(QStringLiteral("war team still incomplete %1 ms after its last packet; asking again (%2 of %3)")
                 .arg(kQuietMs)
                 .arg(asked)
                 .arg(kMostAsks));
    SendMsg_111(ShellMain().MyInfo.chatId);
}

WarTeamAssemblyWatch& WarTeamWatch() {
    static WarTeamAssemblyWatch watch;
    return watch;
}

}  // namespace korvath
