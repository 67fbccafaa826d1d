#include "client/shellmain/LoginRules.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvath {
namespace {

TEST(LoginRules, ThePlaceholderTakesSixCharactersAcrossTheWholePool) {
    const QString pool = PwdPlaceholderPool();
    ASSERT_EQ(pool.size(), 86);
    EXPECT_TRUE(pool.endsWith(QStringLiteral("7654123908_abcdefghijklmnopqrstuvw")));

    EXPECT_EQ(CreatePwdPlaceholder([] { return 0.0; }), QStringLiteral("gggggg"));
    const double justBelowOne = std::nextafter(1.0, 0.0);
    EXPECT_EQ(CreatePwdPlaceholder([&] { return justBelowOne; }), QStringLiteral("wwwwww"));
    // Position floor(r x 86): 0.5 is the 44th character, "Y".
    EXPECT_EQ(CreatePwdPlaceholder([] { return 0.5; }), QString(6, pool[43]));
    const QString made = CreatePwdPlaceholder(ClockSeededRandom());
    ASSERT_EQ(made.size(), 6);
    for (const QChar c : made) EXPECT_TRUE(pool.contains(c));
}

TEST(LoginRules, TheInputTestsAnswerInOrderAndPassTwoToSixteenLetters) {
    const struct {
        const char* name;
        const char* password;
        const char* message;  // nullptr: passes
        bool focusPassword;
    } cases[] = {
        {"", "x", "请输入用户名！", false},
        {"", "", "请输入用户名！", false},
        {"a b", "x", "请输入正确的用户名！", false},
        {"玩家", "x", "请输入正确的用户名！", false},
        {"a", "", "请输入密码！", true},
        {"a", "x", "用户名太挫！", false},
        {"abcdefghijklmnopq", "x", "用户名太挫！", false},
        {"ab", "x", nullptr, false},
        {"abcdefghijklmnop", "x", nullptr, false},
        {"Tester_1", "x", nullptr, false},
    };
    for (const auto& c : cases) {
        const auto error = CheckLoginInput(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        SCOPED_TRACE(c.name);
        if (!c.message) {
            EXPECT_FALSE(error.has_value());
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(error->focusPassword, c.focusPassword);
    }
}

TEST(LoginRules, NamesAllowDigitsLettersAndUnderscoreOnly) {
    EXPECT_TRUE(CheckUername(QString()));
    EXPECT_TRUE(CheckUername(QStringLiteral("Az09_")));
    for (const char* bad : {"a-b", "a.b", "a b", "é", "玩", "a\tb", "@"}) EXPECT_FALSE(CheckUername(QString::fromUtf8(bad))) << bad;
}

TEST(LoginRules, SwitchHashAndTrim) {
    EXPECT_EQ(ToggledSavePwdTag(QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(ToggledSavePwdTag(QStringLiteral("1")), QStringLiteral("2"));
    EXPECT_EQ(ToggledSavePwdTag(QString()), QStringLiteral("2"));
    EXPECT_EQ(DoubleMd5(QStringLiteral("test1234")), QStringLiteral("b670eab762c7013782d240ea562305e8"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("  ab c \t ")), QStringLiteral("ab c \t"));
}

}  // namespace
}  // namespace korvath
