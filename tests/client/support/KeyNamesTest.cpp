/*
 * Pins the names given to key codes, the two key filters, and how a key layout fills the boxes and
 * switches of the key settings. InitUserKey consults the global catalogue and does nothing until
 * CurGameId is set, so the fixture clears the catalogue before and after each test.
 */
#include "client/catalog/GameTable.h"
#include "client/support/KeyNames.h"
#include "client/shellmain/War3KeyBoxes.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyNames, NamesFromTheTableAndTheCodePage) {
    // The rows with an empty name cover 0, the values just outside 0 to 255, and 0x81, which in
    // GBK only begins a two-byte character.
    struct Case {
        int code;
        const char* name;
    } cases[] = {{112, "F1"},       {123, "F12"},     {65, "A"},       {57, "9"},     {9, "TAB"},
                 {27, "esc"},       {96, "小键盘0"},  {105, "小键盘9"}, {109, "小键盘-"}, {37, "←"},
                 {220, "\\"},       {255, "WakeUp"},  {110, "n"},      {0, ""},       {0x81, ""},
                 {256, ""},         {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(korvath::KeyCode2String(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST(KeyNames, Filters) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(korvath::KeyCodeFilter(code), code == 91 || code == 93 || code == 229) << code;
    }
    EXPECT_TRUE(korvath::KeyAsciiFilter(27));
    EXPECT_FALSE(korvath::KeyAsciiFilter(13));
    EXPECT_FALSE(korvath::KeyAsciiFilter(65));
}

class KeyBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        korvath::Catalog() = {};
        korvath::DefUserKey(defaults_);
    }
    void TearDown() override { korvath::Catalog() = {}; }

    korvath::KeyCfg defaults_;
    korvath::War3KeyBoxes boxes_;
};

TEST_F(KeyBoxes, DefaultLayoutFillsNamesAndTags) {
    korvath::Catalog().CurGameId = 1;
    korvath::InitUserKey(defaults_, 1, 0, boxes_);
    EXPECT_EQ(boxes_.txtHero[0].text, QStringLiteral("F1"));
    // The text shows the key's name, while the tag keeps its code as a decimal number.
    EXPECT_EQ(boxes_.txtHero[3].tag, QStringLiteral("115"));
    const char* packs[] = {"7", "8", "4", "5", "1", "2"};
    const char* tags[] = {"103", "104", "100", "101", "97", "98"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(boxes_.txtPack[i].text, QString::fromUtf8("小键盘") + QLatin1String(packs[i]));
        EXPECT_EQ(boxes_.txtPack[i].tag, QLatin1String(tags[i]));
    }
    EXPECT_EQ(boxes_.txtCom34[3].text, QString());
    EXPECT_EQ(boxes_.txtCom34[3].tag, QStringLiteral("0"));
    EXPECT_EQ(boxes_.imgCheck[0].tag, QStringLiteral("1"));
    EXPECT_EQ(boxes_.imgCheck[0].picture, 1);
    EXPECT_EQ(boxes_.imgCheck[1].picture, 0);

    // A switch value other than 0 or 1 leaves that switch alone.
    korvath::InitUserKey(defaults_, 2, 1, boxes_);
    // The second call passed 2 for this switch, so the 1 from the first call must survive; that is
    // why both calls share the same boxes.
    EXPECT_EQ(boxes_.imgCheck[0].tag, QStringLiteral("1"));
    EXPECT_EQ(boxes_.imgCheck[1].picture, 1);
}

TEST_F(KeyBoxes, NothingChangesOutsideARoom) {
    korvath::InitUserKey(defaults_, 1, 0, boxes_);
    EXPECT_EQ(boxes_.txtHero[0].text, QString());
    // The picture still has its initial -1, which differs from both switch states.
    EXPECT_EQ(boxes_.imgCheck[0].picture, -1);
}

}  // namespace
