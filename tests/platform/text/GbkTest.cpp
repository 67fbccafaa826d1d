#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, EncodesAsciiAndChineseWithWindowsBytes) {
    EXPECT_EQ(platform::ToGbk(QStringLiteral("alice")), QByteArray("alice"));
    // 中文 in code page 936.
    EXPECT_EQ(platform::ToGbk(QString::fromUtf8("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(platform::ToGbk(QString()), QByteArray());
}

TEST(Gbk, LengthCountsBytesOfTheCodePage) {
    struct Case {
        const char* utf8;
        int bytes;
    } cases[] = {{"ab", 2}, {"对战", 4}, {"", 0}, {"a对b", 4}};
    for (const auto& c : cases) EXPECT_EQ(platform::GbkLength(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
}

TEST(Gbk, CharactersTheCodePageLacksBecomeOneQuestionMark) {
    // U+0E01 (Thai) and U+1F600 (a surrogate pair) have no GBK form.
    EXPECT_EQ(platform::ToGbk(QString::fromUtf8("a\u0E01b\U0001F600c")), QByteArray("a?b?c"));
}

TEST(Gbk, RoundTripsAndReplacesBrokenBytes) {
    const QString text = QString::fromUtf8("Korvath对战平台 1.0");
    EXPECT_EQ(platform::FromGbk(platform::ToGbk(text)), text);
    // A lead byte with nothing after it is not a character.
    EXPECT_EQ(platform::FromGbk(QByteArray("ab\xD6")), QStringLiteral("ab?"));
}

}  // namespace
