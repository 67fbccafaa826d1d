/*
 * Checks the web link token from its smallest step up to the whole. ScrambleText is tried with a
 * fixed key and a readable alphabet, then getWebLinkpwd builds tokens from account, password hash
 * and time, and the test kit decodes them again. Clock and key source are replaced to make the
 * results predictable, and both are process-wide, so they are put back at the end.
 */
#include "client/catalog/LoginGrants.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebLinkToken.h"
#include "platform/clock/FakeClock.h"
#include "testkit/login/WebLinkTokens.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace korvath {
namespace {

// Tables whose codes follow the alphabet, so offsets can be read off.
const WebLinkTables kIdentity{QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("0123456789_")};

// The output starts with the key in two digits, then gives two digits per character, its code plus
// the offset: a is 1 + 1 = 02, c is 3 + 3 = 06, and d starts the cycle again with 4 + 1 = 05.
TEST(WebLinkToken, ScramblesKeptCharactersWithCyclingOffsets) {
    // a..f are codes 1..6; with key 3 the offsets run 1 2 3 1 2 3.
    EXPECT_EQ(ScrambleText(QStringLiteral("abcdef"), 3, kIdentity), QStringLiteral("03020406050709"));
    // Key 1 keeps the offset at 1. Capitals follow the 26 small letters and digits follow those,
    // so Z is 52 + 1, _ is 63 + 1 and 9 is 62 + 1.
    EXPECT_EQ(ScrambleText(QStringLiteral("aZ_9"), 1, kIdentity), QStringLiteral("0102536463"));
    const struct {
        QString text;
        int length;
    } cases[] = {{QString(), 2}, {QStringLiteral("a b"), 6}, {QStringLiteral("ab"), 6}, {QStringLiteral(".-中"), 2}};
    // The length is 2 for the key plus 2 per kept character; the space, the punctuation and 中 are
    // dropped.
    for (const auto& c : cases) {
        const QString scrambled = returnd1(c.text);
        EXPECT_EQ(scrambled.size(), c.length) << c.text.toStdString();
        EXPECT_EQ(scrambled.front(), QLatin1Char('0'));
    }
}

TEST(WebLinkToken, TheTokenHasThreeDigitPartsThatThePlatformReadsBack) {
    platform::FakeClock clock(2500);
    platform::SetActiveClock(&clock);
    UserInfo& me = ShellMain().MyInfo;
    LoginGrants& login = MyLogin();
    // The clock stands at 2500 ms and the tick base at 2 s, so half a second is added to the
    // server time.
    login.serverTime = 1765580000;
    login.tickBase = 2;
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (int key = 1; key <= 9; ++key) {
        SetWebLinkKeySource([key] { return key; });
        const QString token = getWebLinkpwd(QStringLiteral("tester_1"), hash);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+-[0-9]+-[0-9]+$")).match(token).hasMatch());
        const QStringList parts = token.split(QLatin1Char('-'));
        EXPECT_EQ(parts[0].size(), 2 + 2 * 8);
        // 2 key digits plus 2 for each of the 32 hash characters.
        EXPECT_EQ(parts[1].size(), 66);
        const auto identity = testkit::DecodeWebLinkToken(token);
        ASSERT_TRUE(identity.has_value()) << key;
        EXPECT_EQ(identity->account, QStringLiteral("tester_1"));
        EXPECT_EQ(identity->webPwd, hash);
        EXPECT_EQ(identity->time, QStringLiteral("17655800005"));  // 1765580000.5, its point dropped
    }
    SetWebLinkKeySource(nullptr);
    me = {};
    platform::SetActiveClock(nullptr);
    // The first text has two parts instead of three, the second a key of 00.
    EXPECT_FALSE(testkit::DecodeWebLinkToken(QStringLiteral("0101-01")).has_value());
    EXPECT_FALSE(testkit::DecodeWebLinkToken(QStringLiteral("00-0102-0102")).has_value());
}

}  // namespace
}  // namespace korvath
