/*
 * Fetches the game or chat link from Net() for the senders, with LinkOrLog reporting one that is
 * absent.
 */
#include "client/net/senders/SenderLink.h"

#include "client/net/NetState.h"
#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

constexpr int kObjectNotSet = 91;

std::shared_ptr<NW_clsNetWork> LinkOrLog(const std::shared_ptr<NW_clsNetWork>& link, const QString& sender,
                                         const char* which) {
    if (!link) {
        LogError(sender + QStringLiteral("  Mod_Msg"), kObjectNotSet,
                 QStringLiteral("the %1 link has not been created").arg(QLatin1String(which)));
    }
    return link;
}

}  // namespace

// Net() is read on each call, so a link replaced between two sends is picked up by the next.
std::shared_ptr<NW_clsNetWork> GameLinkFor(const QString& sender) { return LinkOrLog(Net().GameNet, sender, "game"); }

std::shared_ptr<NW_clsNetWork> ChatLinkFor(const QString& sender) { return LinkOrLog(Net().ChatNet, sender, "chat"); }

}  // namespace korvath
