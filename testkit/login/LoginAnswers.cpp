/*
 * Plays the game server's side of a login. The constructor puts AnswerLogin on message 1 of the
 * game link; it checks the client's fields against the sample accounts and, on success, notes the
 * connection in live_ and sends the account's record. LoggedIn and the two pushes look the
 * connection up in live_, so a login has to pass before they can answer true. Reply and pushes
 * take their figures from ProfileOf, which keeps them in agreement.
 */
#include "testkit/login/LoginAnswers.h"

#include "testkit/net/PlatformLinks.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace testkit {
namespace {

constexpr int kLogin = 1;
constexpr int kUserInfo = 11;
constexpr int kGameStats = 12;
const QString kVersion = QStringLiteral("000.001");
const QString kRetryAccount = QStringLiteral("retry_9");
const QString kOddAccount = QStringLiteral("odd_7");

QString N(uint32_t value) { return QString::number(value); }

uint32_t ServerTime() { return static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()); }

QStringList StatFields(const LoginProfile& p) {
    QStringList fields{N(static_cast<uint32_t>(p.stats.size()))};
    for (const auto& s : p.stats) fields << N(s[0]) << N(s[1]) << N(s[2]) << N(s[3]);
    return fields;
}

}  // namespace

// The values are given by position, in the order LoginProfile declares its fields, so a field
// added or moved there shifts them. The trailing 7 and 511 are seats.
LoginProfile ProfileOf(const QString& account) {
    LoginProfile p;
    if (account == QLatin1String("tester_1")) {
        p = {9999, 880001, 350, 12, 3, 1, 1500, 200, 0, 0, 0, {}, {{1, 1, 2, 0}, {2, 3, 0, 1}, {0, 3, 0, 0}}, 7};
    } else if (account == QLatin1String("vip_2")) {
        p = {10002, 880002, 5230, 40, 11, 8, 98000, 6600, 0, 0, 1, {{{3001, 1}}, {{3002, 0}}},
             {{1, 120, 80, 3}, {2, 45, 30, 2}, {0, 10, 5, 1}}, 511};
    } else {
        p = {1, 880003, 0, 0, 0, 1, 100, 0, 0, 0, 0, {}, {}};
        if (account == QLatin1String("tester_3")) p.seat = 340;
    }
    return p;
}

// The second round hashes the 32 hex letters of the first, not its 16 raw bytes. The result is
// lowercase and AnswerLogin compares it exactly, so uppercase hex counts as a wrong password.
QString LoginAnswers::PasswordHash(const QString& password) {
    const QByteArray once = QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(QCryptographicHash::hash(once, QCryptographicHash::Md5).toHex());
}

// Each list follows its own count, so the length varies: vip_2 gives 16 fixed fields, 2 acts of 2
// and a count with 3 stats of 4, 16 + 4 + 13 = 33.
QStringList LoginAnswers::SuccessFields(const SampleAccount& account, uint32_t serverTime) {
    const LoginProfile p = ProfileOf(account.account);
    QStringList fields{N(1),        account.nickName, N(account.userId), N(p.headId), N(p.number),
                       N(p.exp),    N(p.tallyA),      N(p.tallyB),       N(p.level),  N(p.gold),
                       N(p.giftMoney), N(p.tallyC),   N(p.tallyD),       N(serverTime), N(p.vip),
                       N(static_cast<uint32_t>(p.acts.size()))};
    for (const auto& act : p.acts) fields << N(act[0]) << N(act[1]);
    return fields + StatFields(p);
}

LoginAnswers::LoginAnswers(PlatformLinks& links, QList<SampleAccount> accounts)
    : links_(links), accounts_(std::move(accounts)) {
    links_.Game().SetAnswer(kLogin, [this](LinkPeer& peer, const ServerMessage& m) { AnswerLogin(peer, m); });
}

LoginAnswers::~LoginAnswers() {
    // The handler captured this object, so it is taken off here; links_ has to outlive the object.
    links_.Game().SetAnswer(kLogin, nullptr);
}

void LoginAnswers::AnswerLogin(LinkPeer& peer, const ServerMessage& message) {
    const QStringList& f = message.fields;
    // Fields 0 to 3 are read below; a shorter message gets no answer.
    if (f.size() < 4) return;
    const QString account = f[0];
    if (account == kOddAccount) {
        peer.Send(kLogin, {N(7)});
        return;
    }
    SampleAccount known;
    if (account == kRetryAccount) {
        // The flag belongs to this object, not to a connection: after one refusal the next try
        // passes from any peer, with neither version nor hash checked.
        if (!retried_) {
            retried_ = true;
            peer.Send(kLogin, {N(9)});
            return;
        }
        known = {kRetryAccount, QString(), 10009, QStringLiteral("重试玩家")};
    } else if (const auto sample = FindSampleAccount(accounts_, account)) {
        known = *sample;
        // The version comes before the hash, so a login wrong in both is answered 3, not 2.
        if (f[2] != kVersion) {
            peer.Send(kLogin, {N(3)});
            return;
        }
        const QString hash = PasswordHash(known.password);
        if (f[1] != hash || f[3] != hash) {
            peer.Send(kLogin, {N(2)});
            return;
        }
    } else {
        peer.Send(kLogin, {N(4), QStringLiteral("账号不存在！")});
        return;
    }
    // Entries of live_ are replaced, not removed, so only an open connection other than this one
    // blocks the login; logging in again on the same connection passes.
    if (LinkPeer* live = live_.value(known.account); live && live != &peer && live->Connected()) {
        peer.Send(kLogin, {N(5)});
        return;
    }
    live_.insert(known.account, &peer);
    peer.Send(kLogin, SuccessFields(known, ServerTime()));
}

bool LoginAnswers::LoggedIn(const QString& account, uint32_t userId) const {
    const auto sample = FindSampleAccount(accounts_, account);
    const LinkPeer* peer = live_.value(account);
    return sample && sample->userId == userId && peer && peer->Connected();
}

bool LoginAnswers::PushUserInfo(const QString& account, uint32_t seat) {
    LinkPeer* peer = live_.value(account);
    const auto sample = FindSampleAccount(accounts_, account);
    if (!peer || !sample) return false;
    const LoginProfile p = ProfileOf(account);
    return peer->Send(kUserInfo, {N(seat), N(0), N(0), N(p.exp), N(p.tallyA), N(p.tallyB), N(p.level), N(p.gold),
                                  N(p.giftMoney), N(p.tallyC), N(p.tallyD), N(ServerTime())});
}

bool LoginAnswers::PushStats(const QString& account) {
    LinkPeer* peer = live_.value(account);
    if (!peer) return false;
    const LoginProfile p = ProfileOf(account);
    return peer->Send(kGameStats, QStringList{N(p.exp), N(p.level)} + StatFields(p));
}

}  // namespace testkit
