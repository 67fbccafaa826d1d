#include "client/net/tables/GameLinkTables.h"

#include "../NetTestSupport.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"

namespace {

using nettest::Hex;

const QChar kSep(0);

// Fixed text fields as the wire holds them: the text, a zero byte and blanks.
QByteArray Text(const char* text, int width) {
    QByteArray bytes(text);
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

const char kHash[] = "0123456789abcdef0123456789abcdef";

class GameLinkTablesTest : public nettest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        korvath::RegisterGameLinkTables(tables_);
    }

    QByteArray EncodeBody(int cmdType, const QStringList& fields, int* size = nullptr) {
        korvath::MsgInfo info{0, cmdType, 0};
        QByteArray body;
        tables_.EncodeSendMsg(info, fields.join(kSep), body);
        if (size) *size = info.size;
        return body;
    }

    // Decodes a received body as the frame reader hands it over: with one
    // zero byte appended.
    bool Decode(int cmdType, const QByteArray& body, QStringList& fields) {
        return tables_.DecodeRecMsg(korvath::MsgInfo{int32_t(body.size() + 19), cmdType, 3}, body + '\0', fields);
    }

    korvath::MessageTables tables_;
};

struct SendCase {
    const char* name;
    int cmdType;
    QStringList fields;
    QByteArray body;
};

TEST_F(GameLinkTablesTest, EveryTypeWithASendTableHasItsGoldenBody) {
    const SendCase cases[] = {
        {"1 log-in", 1, {"alice", kHash, "000.001", kHash},
         Text("alice", 16) + QByteArray(kHash) + Text("000.001", 16) + QByteArray(kHash)},
        {"2 enter room", 2, {"alice", "100000", "1", "42", "0"},
         Text("alice", 16) + Hex("A0 86 01 00  01 00  2A 00  00 00 00 00")},
        {"4 leave room", 4, {"100000", "1", "42"}, Hex("A0 86 01 00 01 00 2A 00")},
        {"5 shares the table of 4", 5, {"7", "0", "0"}, Hex("07 00 00 00 00 00 00 00")},
        {"6 room chat: 5 + the GBK length", 6, {"100000", "3", QStringLiteral("你好 hi")},
         Hex("A0 86 01 00 03 C4 E3 BA C3 20 68 69")},
        {"14 reserved", 14, {"1", "2", "3", "4"}, Hex("01 00 00 00 02 00 00 00 03 04")},
        {"29 keep-alive", 29, {"5"}, Hex("05 00")},
        {"42 match queue", 42, {"5", "1"}, Hex("05 00 01")},
        {"44 teamer state", 44, {"5", "1", "-1", "2"}, Hex("05 00 01 FF FF FF FF 02")},
        {"45 match wait", 45, {"5", "70000", "9"}, Hex("05 00 70 11 01 00 09")},
        {"46 team request", 46, {"5", "2", "123456"}, Hex("05 00 02 40 E2 01 00")},
        {"47 match result", 47, {"5", "9", "bob"}, Hex("05 00 09 00 00 00") + Text("bob", 16)},
        {"48 match leave", 48, {"5"}, Hex("05 00")},
        {"50 game key", 50, {"5", "3"}, Hex("05 00 03 00 00 00")},
        {"51 key upload: 6 + the GBK length", 51, {"5", "3", QStringLiteral("3_2_键_End")},
         Hex("05 00 03 00 00 00") + QByteArray("3_2_") + Hex("BC FC") + QByteArray("_End")},
        {"53 regroup", 53, {"5", "1"}, Hex("05 00 01")},
        {"54 reserved", 54, {"5", "1", "2", "3", "4"}, Hex("05 00 01 02 03 04")},
        {"55 video session", 55, {"5", "6", "7", "8", "9", "10", "11", "12"},
         Hex("05 00 06 00 07 00 00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 0C 00 00 00")},
        {"56 shares the table of 59", 56, {"5", "1", "7", "9", "10", "11"},
         Hex("05 00 01 00 07 00 00 00 09 00 00 00 0A 00 00 00 0B 00")},
        {"57 video list", 57, {"5", "42", "2"}, Hex("05 00 2A 00 02")},
        {"58 record start", 58, {"5", "1", "7", "9", "10"}, Hex("05 00 01 00 07 00 00 00 09 00 00 00 0A 00 00 00")},
        {"59 record close", 59, {"5", "1", "7", "9", "10", "11"},
         Hex("05 00 01 00 07 00 00 00 09 00 00 00 0A 00 00 00 0B 00")},
        {"61 audio data: 4 + the text length", 61, {"5", "11", "abc"}, Hex("05 00 0B 00 61 62 63")},
        {"63 host list", 63, {"5", "42", "0"}, Hex("05 00 2A 00 00")},
        {"65 create host, no options: 53", 65, {"5", "alice", "300", "rune", "0"},
         Hex("05 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("00")},
        {"65 with two options: 53 + 5 x 2", 65, {"5", "alice", "300", "rune", "2", "3", "1234", "4", "7"},
         Hex("05 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("02  03 D2 04 00 00  04 07 00 00 00")},
        {"66 host team without a password: 55", 66, {"5", "17", "alice", "300", "rune", "0"},
         Hex("05 00 11 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("00")},
        {"66 with a password: 60, ending 03 and the password", 66, {"5", "17", "alice", "300", "rune", "1", "3", "1234"},
         Hex("05 00 11 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("01 03 D2 04 00 00")},
        {"67 join host", 67, {"5", "17", "alice", "1", "0"}, Hex("05 00 11 00") + Text("alice", 16) + Hex("01 00 00 00 00")},
        {"68 host seat", 68, {"5", "17", "2", "6"}, Hex("05 00 11 00 02 06")},
        {"69 host ready", 69, {"5", "17", "2", "3"}, Hex("05 00 11 00 02 03")},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        int size = 0;
        EXPECT_EQ(EncodeBody(c.cmdType, c.fields, &size), c.body);
        EXPECT_EQ(size, c.body.size() + korvath::kFrameHeaderSize);
    }
    EXPECT_TRUE(NetLogLines().isEmpty()) << NetLogLines().join('\n').toStdString();
}

TEST_F(GameLinkTablesTest, StatedLengthsOfTheCatalogue) {
    EXPECT_EQ(EncodeBody(1, {"a", kHash, "000.001", kHash}).size(), 96);
    EXPECT_EQ(EncodeBody(2, {"a", "1", "1", "1", "0"}).size(), 28);
    for (int n : {0, 1, 3}) {
        QStringList fields{"5", "alice", "300", "rune", QString::number(n)};
        for (int i = 0; i < n; ++i) fields << "3" << "99";
        EXPECT_EQ(EncodeBody(65, fields).size(), 53 + 5 * n) << n;
    }
    EXPECT_EQ(EncodeBody(6, {"1", "3", QStringLiteral("中文ab")}).size(), 5 + 6);
    EXPECT_EQ(EncodeBody(51, {"1", "3", QStringLiteral("中")}).size(), 6 + 2);
}

TEST_F(GameLinkTablesTest, TypesWithoutASendTableEncodeNothing) {
    for (int cmdType : {10, 60, 110}) {
        int size = -1;
        EXPECT_TRUE(EncodeBody(cmdType, {"1", "2", "3"}, &size).isEmpty()) << cmdType;
        EXPECT_EQ(size, 0) << cmdType;
    }
}

TEST_F(GameLinkTablesTest, AFailedStepIsLoggedAndTheMessageKeepsItsLength) {
    EXPECT_EQ(EncodeBody(69, {"5", "17", "2", "300"}), Hex("05 00 11 00 02 00"));
    EXPECT_EQ(NetLogLines().size(), 1);
}

struct ReceiveCase {
    const char* name;
    int cmdType;
    QByteArray body;
    QStringList fields;
};

TEST_F(GameLinkTablesTest, EveryContinuationRuleChoosesItsLayout) {
    const QByteArray host(97, '\0');
    const ReceiveCase cases[] = {
        {"2 entered", 2, Hex("00") + Text("bob", 16) + Hex("7F 00 00 01 22 B8 0A 00 00 07 05 00"),
         {"0", "bob", "127.0.0.1", "47138", "10.0.0.7", "5"}},
        {"2 on 127 reads like 0", 2, Hex("7F") + Text("bob", 16) + Hex("01 02 03 04 00 01 05 06 07 08 09 00"),
         {"127", "bob", "1.2.3.4", "256", "5.6.7.8", "9"}},
        {"2 refused: the server's text", 2, Hex("05") + QByteArray("full"), {"5", "full"}},
        {"7 entered", 7, Hex("01 09 00 00 00 02 00 00 00 03 04 05") + Text("eve", 16),
         {"1", "9", "2", "3", "4", "5", "eve"}},
        {"7 left: the seat only", 7, Hex("00 09 00 00 00"), {"0", "9"}},
        {"14 on 0", 14, Hex("00 07 01 00 00 00 02 00 00 00") + QByteArray("t"), {"0", "7", "1", "2", "t"}},
        {"14 on 1: a counted list and a text", 14, Hex("01 07 02 0A 0B 00 00 00 0C 0D 00 00 00") + QByteArray("t"),
         {"1", "7", "2", "10", "11", "12", "13", "t"}},
        {"14 on another value", 14, Hex("02 07"), {"2", "7"}},
        {"41 joined", 41, Hex("03 00 04 05 00 06 00 00 00") + Text("al", 16) + Hex("07 00 00 00 08 09 01 0A 00 00 00"),
         {"3", "0", "4", "5", "6", "al", "7", "8", "9", "1", "10"}},
        {"41 left", 41, Hex("03 01 04 05 00"), {"3", "1", "4", "5"}},
        {"42 done: four bytes", 42, Hex("01 00 03 04"), {"1", "0", "3", "4"}},
        {"42 refused: a text", 42, Hex("01 02") + QByteArray("no"), {"1", "2", "no"}},
        {"45 on 0: a text", 45, Hex("00") + QByteArray("wait"), {"0", "wait"}},
        {"45 on 1", 45, Hex("01"), {"1"}},
        {"46 on 2: a text", 46, Hex("02") + QByteArray("no"), {"2", "no"}},
        {"46 on 1", 46, Hex("01"), {"1"}},
        {"47 on 2: a text", 47, Hex("02") + QByteArray("no"), {"2", "no"}},
        {"47 on 1", 47, Hex("01 55"), {"1"}},
        {"48 on 2: a text", 48, Hex("02") + QByteArray("no"), {"2", "no"}},
        {"48 on 0", 48, Hex("00"), {"0"}},
        {"50 on 1: a key layout", 50, Hex("01 03 00 00 00") + QByteArray("3_2_1_End"), {"1", "3", "3_2_1_End"}},
        {"50 on 0", 50, Hex("00"), {"0"}},
        {"54 on field 1 = 0: a text", 54, Hex("07 00") + QByteArray("x"), {"7", "0", "x"}},
        {"54 otherwise two bytes", 54, Hex("07 01 08 09"), {"7", "1", "8", "9"}},
        {"64 removed: host ids", 64, Hex("2A 00 01 02 00 0B 00 0C 00"), {"42", "1", "2", "11", "12"}},
        {"64 on 4: the head only", 64, Hex("2A 00 04 02 00"), {"42", "4", "2"}},
        {"65 refused", 65, Hex("02") + QByteArray("no"), {"2", "no"}},
        {"66 refused", 66, Hex("00") + QByteArray("no"), {"0", "no"}},
        {"67 joined", 67, Hex("01 01 11 00") + Text("alice", 16), {"1", "1", "17", "alice"}},
        {"67 refused", 67, Hex("02 01") + QByteArray("no"), {"2", "1", "no"}},
        {"68 moved", 68, Hex("01 11 00 02 06"), {"1", "17", "2", "6"}},
        {"68 refused", 68, Hex("02") + QByteArray("no"), {"2", "no"}},
        {"69 changed", 69, Hex("01 02 03"), {"1", "2", "3"}},
        {"69 question", 69, Hex("03") + QByteArray("ready?"), {"3", "ready?"}},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields;
        ASSERT_TRUE(Decode(c.cmdType, c.body, fields));
        EXPECT_EQ(fields, c.fields);
    }
    for (int cmdType : {64, 65, 66}) {
        SCOPED_TRACE(cmdType);
        const QByteArray body = cmdType == 64 ? Hex("2A 00 02 02 00") + host + host : Hex("01") + host;
        QStringList fields;
        ASSERT_TRUE(Decode(cmdType, body, fields));
        EXPECT_EQ(fields.size(), cmdType == 64 ? 3 + 2 * 13 : 1 + 13);
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// A log-in reply with result 1, n entitlements and m statistics entries.
QByteArray LoginReply(int n, int m) {
    QByteArray body = Hex("01") + Text("nick", 16);
    for (int i = 0; i < 6; ++i) body += Hex("00 00 00 00");
    body += Hex("05");
    for (int i = 0; i < 5; ++i) body += Hex("00 00 00 00");
    body += Hex("01") + QByteArray(1, char(n)) + Hex("00");
    for (int i = 0; i < n; ++i) body += Hex("E9 03 00 00 02");
    body += QByteArray(1, char(m));
    for (int i = 0; i < m; ++i) body += Hex("01 0A 00 00 00 0B 00 00 00 0C 00 00 00");
    return body;
}

TEST_F(GameLinkTablesTest, LogInReplyCountsEntitlementsThenStatistics) {
    for (auto [n, m] : {std::pair{0, 0}, {1, 0}, {0, 2}, {2, 3}}) {
        SCOPED_TRACE(testing::Message() << n << " entitlements, " << m << " statistics");
        const QByteArray body = LoginReply(n, m);
        ASSERT_EQ(static_cast<unsigned char>(body[65 + 5 * n]), m);
        QStringList fields;
        ASSERT_TRUE(Decode(1, body, fields));
        ASSERT_EQ(fields.size(), 17 + 2 * n + 4 * m);
        EXPECT_EQ(fields[1], "nick");
        EXPECT_EQ(fields[15], QString::number(n));
        EXPECT_EQ(fields[16 + 2 * n], QString::number(m));
        if (n > 0) {
            EXPECT_EQ(fields.mid(16, 2), (QStringList{"1001", "2"}));
        }
        if (m > 0) {
            EXPECT_EQ(fields.mid(17 + 2 * n, 4), (QStringList{"1", "10", "11", "12"}));
        }
    }
    QStringList fields;
    ASSERT_TRUE(Decode(1, Hex("04") + QByteArray("busy"), fields));
    EXPECT_EQ(fields, (QStringList{"4", "busy"}));
    ASSERT_TRUE(Decode(1, Hex("02 99 99"), fields));
    EXPECT_EQ(fields, (QStringList{"2"}));
}

// The statistics count of a log-in reply is a byte; like every other count
// it repeats its group no more often than the body could hold.
TEST_F(GameLinkTablesTest, LogInReplyGroupsAreCappedByTheBody) {
    QByteArray body = LoginReply(0, 0);
    body[65] = char(255);
    const std::optional<korvath::FieldTable> table = tables_.ReceiveTable(1, body + '\0');
    ASSERT_TRUE(table);
    const qsizetype statEntries = (table->pairs.size() - 17) / 4;
    EXPECT_LE(statEntries, (body.size() + 1) / 13 + 2);
    QStringList fields;
    EXPECT_FALSE(Decode(1, body, fields));
    EXPECT_EQ(NetLogLines().size(), 1);
}

struct CountedCase {
    const char* name;
    int cmdType;
    QByteArray head;  // ending in a count of 2
    int groupBytes;   // as the tables give them
    int shortBytes;   // a group size that falls short: the catalogue's stated size where it differs
    int headFields;
    int groupFields;
};

TEST_F(GameLinkTablesTest, CountedGroupsRepeatByTheirCount) {
    const CountedCase cases[] = {
        {"5 room players", 5, Hex("09 00 00 00 00 00 02 00"), 28, 27, 4, 7},
        {"12 statistics", 12, Hex("00 00 00 00 05 02"), 13, 12, 3, 4},
        {"40 team members", 40, Hex("02 05 02"), 35, 34, 3, 10},
        {"49 game result players: 33 bytes, not 31", 49, Hex("01 01 02"), 33, 31, 3, 9},
        {"57 videos: 65 bytes, not 60", 57, Hex("00 02"), 65, 60, 2, 13},
        {"63 hosts: 97 bytes, not 87", 63, Hex("2A 00 00 02 00"), 97, 87, 3, 13},
        {"70 reserved", 70, Hex("02 00"), 5, 4, 1, 2},
    };
    for (const CountedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields;
        ASSERT_TRUE(Decode(c.cmdType, c.head + QByteArray(2 * c.groupBytes, '\0'), fields));
        EXPECT_EQ(fields.size(), c.headFields + 2 * c.groupFields);
        EXPECT_FALSE(Decode(c.cmdType, c.head + QByteArray(2 * c.shortBytes, '\0'), fields));
        QByteArray none = c.head;
        none[none.size() - 1] = 0;
        none[none.size() - 2] = 0;
        ASSERT_TRUE(Decode(c.cmdType, none, fields));
        EXPECT_EQ(fields.size(), c.headFields);
    }
}

TEST_F(GameLinkTablesTest, UnreadableCountsDropTheMessageWithoutALine) {
    QStringList fields;
    EXPECT_FALSE(Decode(63, Hex("2A 00 00 00 80") + QByteArray(200, '\0'), fields));
    EXPECT_FALSE(Decode(5, Hex("09 00 00 00 00 00 01 FF") + QByteArray(200, '\0'), fields));
    EXPECT_FALSE(Decode(64, Hex("2A 00 01 00 80") + QByteArray(200, '\0'), fields));
    EXPECT_FALSE(Decode(70, Hex("00 80") + QByteArray(200, '\0'), fields));
    QByteArray login = LoginReply(0, 0);
    login[64] = char(0x80);
    EXPECT_FALSE(Decode(1, login, fields));
    // Count bytes beyond the array.
    EXPECT_FALSE(Decode(12, Hex("00 00 00"), fields));
    EXPECT_FALSE(Decode(1, Hex("01 00 00"), fields));
    EXPECT_FALSE(Decode(64, Hex("2A"), fields));
    EXPECT_TRUE(NetLogLines().isEmpty());
    // A 16-bit count just below the limit is read, and the short body then
    // fails in the decoder, with its line.
    EXPECT_FALSE(Decode(63, Hex("2A 00 00 FF 7F"), fields));
    EXPECT_EQ(NetLogLines().size(), 1);
}

TEST_F(GameLinkTablesTest, TypesWithoutAReceiveTableAreDroppedWithoutALine) {
    QStringList fields;
    for (int cmdType : {3, 4, 10, 60, 61, 110}) EXPECT_FALSE(Decode(cmdType, Hex("01 02 03 04"), fields)) << cmdType;
    EXPECT_TRUE(NetLogLines().isEmpty());
}

}  // namespace
