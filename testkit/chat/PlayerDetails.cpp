#include "testkit/chat/PlayerDetails.h"

#include "testkit/accounts/SampleAccounts.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/room/SampleRoom.h"

namespace testkit {
namespace {

QString N(uint32_t value) { return QString::number(value); }

// A room player has no number of his own in the room's list; his seat
// stands in for it.
constexpr uint32_t kRoomPlayerNumbers = 30000;

}  // namespace

std::optional<QStringList> PlayerDetailsOf(const QString& nickName) {
    for (const SampleAccount& account : LoadSampleAccounts()) {
        if (account.nickName != nickName) continue;
        const LoginProfile p = ProfileOf(account.account);
        return QStringList{nickName, N(p.headId), N(p.number), N(p.exp), N(p.tallyA), N(p.tallyB),
                           N(p.level), N(p.gold), N(p.giftMoney), N(p.tallyC), N(p.tallyD)};
    }
    for (const SamplePlayer& player : SampleRoom().players) {
        if (player.name != nickName) continue;
        return QStringList{nickName, N(player.headId), N(kRoomPlayerNumbers + player.seat), N(0), N(0), N(0),
                           N(player.level), N(0), N(0), N(0), N(0)};
    }
    return std::nullopt;
}

}  // namespace testkit
