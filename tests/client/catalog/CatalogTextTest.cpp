/*
 * Checks the catalogue's conversions of text: dotted addresses to a 32-bit value, map file names
 * to captions, and number texts to integers. Bad input raises no error here: an address that does
 * not parse gives 0, and a number that does not parse gives false and leaves its target alone.
 */
#include "client/catalog/CatalogText.h"
#include "client/support/NumberText.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using korvath::IPToLong;

// Fixes the byte order whatever the host's own, so the expected bytes read in the order of the
// address text.
QByteArray LowBytesFirst(int32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TEST(IPToLong, DottedAddressesBecomeTheirBytesInTextOrder) {
    EXPECT_EQ(LowBytesFirst(IPToLong(QStringLiteral("1.2.3.4"))), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(LowBytesFirst(IPToLong(QStringLiteral("192.168.0.1"))), QByteArray("\xC0\xA8\x00\x01", 4));
    // A last part of 128 or more sets the sign bit: 200 is 0xC8 in the top byte.
    EXPECT_LT(IPToLong(QStringLiteral("1.2.3.200")), 0);
    EXPECT_EQ(LowBytesFirst(IPToLong(QStringLiteral("1.2.3.200"))), QByteArray("\x01\x02\x03\xC8", 4));
    // Only the low 8 bits of a part count.
    EXPECT_EQ(IPToLong(QStringLiteral("1.2.3.260")), IPToLong(QStringLiteral("1.2.3.4")));
}

TEST(IPToLong, AnythingButFourNumbersGivesZero) {
    for (const char* text : {"1.2.3", "1.2.3.4.5", "1.2.3.x", "1.2.3.", "", "1..2.3", "1.2.3.4a"}) {
        EXPECT_EQ(IPToLong(QString::fromLatin1(text)), 0) << text;
    }
}

TEST(MapCaption, DropsTheGameNameAndExtensionAndTurnsUnderscoresIntoBlanks) {
    struct Case {
        const char* mna;
        const char* caption;
    };
    // Underscores at the ends leave no blanks: _Map_.w3x_ loses .w3x, and the blanks around Map
    // are then trimmed.
    const Case cases[] = {
        {"DotA_Runeward_6.83d.w3x", "Runeward 6.83d"},
        {"DotA_Classic_2.w3x", "Classic 2"},
        {"dota_lower.W3X", "dota lower.W3X"},  // both removals match the exact case only
        {"_Map_.w3x_", "Map"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(korvath::MapCaption(QString::fromLatin1(c.mna)), QString::fromLatin1(c.caption)) << c.mna;
}

TEST(WholeNumber, TheWholeTextMustBeOneNumber) {
    struct Case {
        const char* text;
        bool assigned;
        int16_t value;
    };
    // Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4. The range applies to the rounded
    // number, so -32768.5 still fits as -32768.
    const Case cases[] = {
        {"12", true, 12},       {" 12 ", true, 12},      {"-7", true, -7},    {"2.5", true, 2},
        {"3.5", true, 4},       {"1e2", true, 100},      {"12abc", false, 0}, {"abc", false, 0},
        {"", false, 0},         {"1 2", false, 0},       {"32767", true, 32767}, {"32768", false, 0},
        {"-32768.5", true, -32768}, {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        int16_t target = 0;
        EXPECT_EQ(korvath::AssignWholeNumber(target, QString::fromLatin1(c.text)), c.assigned) << c.text;
        EXPECT_EQ(target, c.value) << c.text;
    }
    // A failed reading keeps what the target held.
    int32_t kept = 5;
    EXPECT_FALSE(korvath::AssignWholeNumber(kept, QStringLiteral("9x")));
    EXPECT_EQ(kept, 5);
}

}  // namespace
