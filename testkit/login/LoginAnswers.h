#pragma once

#include "testkit/accounts/SampleAccounts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace testkit {

class LinkPeer;
class PlatformLinks;
struct ServerMessage;

// What the game server knows of an account beyond its sample line: the
// record, entitlements and statistics the login reply carries.
struct LoginProfile {
    uint32_t headId = 0;
    uint32_t number = 0;
    uint32_t exp = 0;
    uint32_t tallyA = 0;
    uint32_t tallyB = 0;
    uint32_t level = 0;
    uint32_t gold = 0;
    uint32_t giftMoney = 0;
    uint32_t tallyC = 0;
    uint32_t tallyD = 0;
    uint32_t vip = 0;
    QList<std::array<uint32_t, 2>> acts;   // activity id, flag
    QList<std::array<uint32_t, 4>> stats;  // kind, wins, losses, drops
    // The seat a room entry gives the account (its room record has this
    // profile's head and level); 0: one of its user id.
    uint32_t seat = 0;
};

// The login profile of a sample account (a plain one for an account the
// table does not name).
LoginProfile ProfileOf(const QString& account);

// The game server's answer to a login (message 1):
//   right hash and version "000.001" -> 1 with the account's record;
//   wrong hash -> 2; another version -> 3; unknown account -> 4
//   "账号不存在！"; the account live on another connection -> 5;
//   "retry_9" -> 9 the first time, then 1; "odd_7" -> 7.
// The hash is the MD5 hex of the MD5 hex of the password, in both fields 1
// and 3. The chat server asks LoggedIn before it lets a user in.
class LoginAnswers {
public:
    LoginAnswers(PlatformLinks& links, QList<SampleAccount> accounts);
    ~LoginAnswers();
    LoginAnswers(const LoginAnswers&) = delete;
    LoginAnswers& operator=(const LoginAnswers&) = delete;

    // The account's user refresh (11) and statistics (12), pushed to the
    // connection it is logged in on; false when it is not.
    bool PushUserInfo(const QString& account, uint32_t seat);
    bool PushStats(const QString& account);
    // Whether the account, with this user id, is logged in on a connection
    // that is still open.
    bool LoggedIn(const QString& account, uint32_t userId) const;

    // The login answer fields for a sample account (tests).
    static QStringList SuccessFields(const SampleAccount& account, uint32_t serverTime);
    static QString PasswordHash(const QString& password);

private:
    void AnswerLogin(LinkPeer& peer, const ServerMessage& message);

    PlatformLinks& links_;
    QList<SampleAccount> accounts_;
    QHash<QString, LinkPeer*> live_;  // account -> its game connection
    bool retried_ = false;
};

}  // namespace testkit
