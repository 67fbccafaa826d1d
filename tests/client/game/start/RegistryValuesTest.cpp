#include "client/game/start/RegistryValues.h"

#include "platform/registry/RegistryKeys.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using platform::RegistryValue;

class RegistryValuesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetUserRegistry(&registry_); }
    void TearDown() override { platform::SetUserRegistry(nullptr); }
    platform::MemoryRegistry registry_;
};

TEST(GetUseNameTest, CarriesTheUtf8BytesAndPadsAnOddCountEndingInADoubleByteCharacter) {
    const struct {
        QString nick;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("abc"), QByteArray::fromHex("616263")},
        {QStringLiteral("a中"), QByteArray::fromHex("61E4B8AD")},
        {QStringLiteral("中"), QByteArray::fromHex("E4B8AD96")},
        {QStringLiteral("ab中"), QByteArray::fromHex("6162E4B8AD96")},
        {QStringLiteral("中文"), QByteArray::fromHex("E4B8ADE69687")},
        {QStringLiteral("中a"), QByteArray::fromHex("E4B8AD61")},
        {QStringLiteral("가"), QByteArray::fromHex("EAB080")},  // outside the code page: single-byte
        {QString(), QByteArray()},
    };
    for (const auto& c : cases) EXPECT_EQ(GetUseName(c.nick).toHex(' '), c.bytes.toHex(' ')) << c.nick.toStdString();
}

TEST(GetUseNameTest, Utf8ConversionsKeepZeroBytes) {
    EXPECT_EQ(UTF8ToUnicode(QByteArray("ab\0", 3)), QString(QStringLiteral("ab")) + QChar(0));
    EXPECT_TRUE(UTF8ToUnicode(QByteArray()).isEmpty());
    EXPECT_TRUE(UnicodeToUTF8(QString()).isEmpty());
}

TEST_F(RegistryValuesTest, ReadsStringsAndDwordsAsTextAndOtherTypesAsNothing) {
    registry_.CreateKey(kWar3MiscKey);
    const struct {
        RegistryValue value;
        QByteArray text;
    } cases[] = {
        {{RegistryValue::kDword, QByteArray::fromHex("01000000")}, "1"},
        {{RegistryValue::kDword, QByteArray::fromHex("FFFFFFFF")}, "-1"},
        {{RegistryValue::kBinary, QByteArray::fromHex("3100")}, ""},
        {{RegistryValue::kString, QByteArray::fromHex("E4B8AD960061")}, QByteArray::fromHex("E4B8AD96")},
    };
    for (const auto& c : cases) {
        registry_.SetValue(kWar3MiscKey, QStringLiteral("v"), c.value);
        EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("v")), c.text) << c.value.data.toHex().constData();
    }
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("none")), QByteArray());
    EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, kWar3StringKey, QStringLiteral("v")), QByteArray());
    EXPECT_EQ(GetRegValue(0x80000002u, kWar3MiscKey, QStringLiteral("v")), QByteArray()) << "only the user's root";
}

TEST_F(RegistryValuesTest, SetWritesOnlyExistingValuesAndSaveThenSetLeavesAStringWithItsZero) {
    SetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");
    EXPECT_FALSE(registry_.KeyExists(kWar3MiscKey)) << "no key made";
    registry_.CreateKey(kWar3MiscKey);
    SetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");
    EXPECT_FALSE(registry_.QueryValue(kWar3MiscKey, QStringLiteral("seenintromovie"))) << "no value made";

    registry_.SetValue(kWar3MiscKey, QStringLiteral("seenintromovie"), {RegistryValue::kDword, QByteArray::fromHex("00000000")});
    SaveRegString(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");
    EXPECT_EQ(registry_.QueryValue(kWar3MiscKey, QStringLiteral("seenintromovie")), (RegistryValue{RegistryValue::kString, "1"}));
    SetRegValue(HKEY_CURRENT_USER, kWar3MiscKey, QStringLiteral("seenintromovie"), "1");
    EXPECT_EQ(registry_.QueryValue(kWar3MiscKey, QStringLiteral("seenintromovie")),
              (RegistryValue{RegistryValue::kString, QByteArray("1\0", 2)}));

    SaveRegString(HKEY_CURRENT_USER, kWar3StringKey, QStringLiteral("userlocal"), GetUseName(QStringLiteral("中")));
    EXPECT_TRUE(registry_.KeyExists(kWar3StringKey)) << "the whole path is made";
}

}  // namespace
}  // namespace korvath
