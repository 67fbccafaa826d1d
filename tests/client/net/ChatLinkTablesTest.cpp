/*
 * Pins the chat-link message tables to exact bytes: what each request looks like when encoded, and
 * which fields come out of each reply. The cases are tables of hand-written bodies, run through
 * the fixture's Encode and Decode helpers, which work on the codec directly without a socket.
 * Replies whose length depends on a result code or a count have tests of their own. The codec's
 * log is checked as well, because some bad messages are dropped silently and others leave a line.
 */
#include "client/net/tables/ChatLinkTables.h"

#include "NetTestSupport.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"

#include <map>
#include <optional>

namespace {

using nettest::Hex;
using nettest::Txt;

// Chat id 16909060 on the wire.
const char* const kChatIdText = "16909060";
// Low byte first: the number is 0x01020304.
const QByteArray kChatIdBytes = Hex("04 03 02 01");

// The field count is checked in full, the texts just at the indexes named in the map, so a case
// lists the fields that would move if a width were wrong.
struct ReceiveCase {
    int cmdType;
    const char* what;
    QByteArray body;
    int fieldCount;
    std::map<int, QString> fields;  // index -> expected text
};

class ChatLinkTablesTest : public nettest::ProgramFolderTest {
protected:
    ChatLinkTablesTest() { korvath::RegisterChatLinkTables(tables_); }

    // Returns the body without its header and passes the size the codec worked out back through
    // the last argument; that size does count the header.
    QByteArray Encode(int cmdType, const QStringList& fields, int& size) const {
        korvath::MsgInfo info{0, cmdType, 0};
        QByteArray body;
        // The codec takes the fields as one string split at zero characters, so an empty field
        // still holds its place.
        tables_.EncodeSendMsg(info, fields.join(QChar(0)), body);
        size = info.size;
        return body;
    }

    // Decodes a body as the frame reader hands it over: with one zero byte more.
    std::optional<QStringList> Decode(int cmdType, const QByteArray& body) const {
        // No value comes back when the codec refuses the message, which keeps a refusal apart from
        // a message that decodes to few fields.
        QStringList fields;
        // The size covers the 19 header bytes and the body but not the added zero.
        if (!tables_.DecodeRecMsg({static_cast<int32_t>(body.size() + 19), cmdType, 1}, body + '\0', fields))
            return std::nullopt;
        return fields;
    }

    void ExpectDecodes(const ReceiveCase& c) const {
        SCOPED_TRACE(std::to_string(c.cmdType) + " " + c.what);
        const std::optional<QStringList> fields = Decode(c.cmdType, c.body);
        // In this helper a fatal failure just leaves the helper, so the remaining cases of the
        // calling loop still run.
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->size(), c.fieldCount) << fields->join('|').toStdString();
        // value() gives an empty string for an index past the end, so a reply that is too short
        // fails the comparison instead of stopping the program.
        for (const auto& [index, text] : c.fields) EXPECT_EQ(fields->value(index), text) << "field " << index;
    }

    korvath::MessageTables tables_;
};

// The length is that of the body alone; the test adds the header size itself.
struct SendCase {
    int cmdType;
    const char* what;
    int length;
    QStringList fields;
    QByteArray body;
};

// Each case states its length as well as its bytes, so the size the codec reports is checked apart
// from the body it writes.
TEST_F(ChatLinkTablesTest, EverySendTableLaysOutItsBody) {
    const QString c = kChatIdText;
    const QByteArray id = kChatIdBytes;
    // Lengths are sums of field widths. A log-in is 4 + 16 + 16 = 36, a directory page 4 + 4 + 16
    // + 2 = 26 and a match-team invitation 4 + 16 + 16 + 1 + 4 + 16 + 4 + 4 = 65. Shorter texts
    // are filled up to the width of their field. Types 106, 118 and 124 end in open text instead,
    // which adds just its own bytes: the private line has 40 and then 你好 x with 4 + 2, which gives
    // 46.
    const SendCase cases[] = {
        {101, "chat log-in, 36 bytes", 36, {"305419896", "alice", QStringLiteral("中文")},
         Hex("78 56 34 12") + Txt("alice", 16) + Txt(QByteArray("\xD6\xD0\xCE\xC4" /* 中文 */), 16)},
        {102, "keep-alive", 4, {c}, id},
        {103, "add friend", 52, {c, "bob", QStringLiteral("你好!")}, id + Txt("bob", 16) + Txt(QByteArray("\xC4\xE3\xBA\xC3" "!" /* 你好! */), 32)},
        {104, "add-friend answer", 25, {c, "7", "bob", "2"}, id + Hex("07 00 00 00") + Txt("bob", 16) + Hex("02")},
        {105, "delete friend", 20, {c, "bob"}, id + Txt("bob", 16)},
        {106, "private line: 40 + its bytes, no terminator", 46, {c, "0", "bob", "me", QStringLiteral("你好 x")},
         id + Hex("00 00 00 00") + Txt("bob", 16) + Txt("me", 16) + QByteArray("\xC4\xE3\xBA\xC3" " x" /* 你好 x */)},
        {107, "leaving", 5, {c, "2"}, id + Hex("02")},
        {108, "follow friend", 24, {c, "9", "bob"}, id + Hex("09 00 00 00") + Txt("bob", 16)},
        {109, "search by name, 21 bytes", 21, {c, "2", "bob"}, id + Hex("02") + Txt("bob", 16)},
        {109, "search by number, 9 bytes", 9, {c, "1", "123456"}, id + Hex("01 40 E2 01 00")},
        {111, "my war team", 4, {c}, id},
        {112, "create war team", 120, {c, QStringLiteral("战队"), "text"}, id + Txt(QByteArray("\xD5\xBD\xB6\xD3" /* 战队 */), 16) + Txt("text", 100)},
        {113, "directory page", 26, {c, "0", "", "3"}, id + Hex("00 00 00 00") + Txt("", 16) + Hex("03 00")},
        {114, "apply", 56, {c, "me", "77", QStringLiteral("我要加入你的战队")},
         id + Txt("me", 16) + Hex("4D 00 00 00") + Txt(QByteArray("\xCE\xD2\xD2\xAA\xBC\xD3\xC8\xEB\xC4\xE3\xB5\xC4\xD5\xBD\xB6\xD3" /* 我要加入你的战队 */), 32)},
        {115, "application answer", 29, {c, "5", "6", "bob", "1"},
         id + Hex("05 00 00 00 06 00 00 00") + Txt("bob", 16) + Hex("01")},
        {116, "member states", 8, {c, "258"}, id + Hex("02 01 00 00")},
        {117, "leave the team", 29, {c, "6", "0", "", "1"}, id + Hex("06 00 00 00 00 00 00 00") + Txt("", 16) + Hex("01")},
        {118, "war-team line: 44 + its bytes", 48, {c, "6", "7", "team", "me", QStringLiteral("gg好")},
         id + Hex("06 00 00 00 07 00 00 00") + Txt("team", 16) + Txt("me", 16) + QByteArray("gg\xBA\xC3" /* gg好 */)},
        {119, "member details", 20, {c, "bob"}, id + Txt("bob", 16)},
        {120, "blacklist", 4, {c}, id},
        {121, "blacklist edit (no sender)", 21, {c, "1", "bob"}, id + Hex("01") + Txt("bob", 16)},
        {122, "team notice (no sender)", 108, {c, "5", "notice"}, id + Hex("05 00 00 00") + Txt("notice", 100)},
        {123, "match-team invitation", 65, {c, "me", "bob", "1", "12", "10.0.0.7", "3", "2"},
         id + Txt("me", 16) + Txt("bob", 16) + Hex("01 0C 00 00 00") + Txt("10.0.0.7", 16) +
             Hex("03 00 00 00 02 00 00 00")},
        {124, "administrator line: 20 + its bytes", 24, {c, "admin", QStringLiteral("维护")},
         id + Txt("admin", 16) + QByteArray("\xCE\xAC\xBB\xA4" /* 维护 */)},
        {125, "war-team invitation", 56, {c, "bob", "me", "9", "team"},
         id + Txt("bob", 16) + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16)},
        {126, "war-team invitation answer", 41, {c, "1", "me", "9", "team"},
         id + Hex("01") + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16)},
        {127, "bar from battle", 25, {c, "6", "bob", "1"}, id + Hex("06 00 00 00") + Txt("bob", 16) + Hex("01")},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.cmdType) + " " + c.what);
        int size = 0;
        // This call also fills in the size that the next check reads, so the two must stay in this
        // order.
        EXPECT_EQ(Encode(c.cmdType, c.fields, size), c.body);
        // For the log-in this is 36 + 19 = 55.
        EXPECT_EQ(size, c.length + korvath::kFrameHeaderSize);
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// Counting characters instead of bytes would give 340 for the private line, where 640 is right.
TEST_F(ChatLinkTablesTest, OpenTextLengthsCountCodePageBytes) {
    // 300 double-byte characters: the body counts 600 bytes of text.
    const QString line(300, QChar(0x4F60));
    int size = 0;
    EXPECT_EQ(Encode(106, {kChatIdText, "0", "bob", "me", line}, size).size(), 40 + 600);
    EXPECT_EQ(Encode(118, {kChatIdText, "6", "7", "team", "me", line}, size).size(), 44 + 600);
    EXPECT_EQ(Encode(124, {kChatIdText, "admin", line}, size).size(), 20 + 600);
    // An empty text adds nothing, not even a terminator, so just the 20 fixed bytes remain.
    EXPECT_EQ(Encode(124, {kChatIdText, "admin", ""}, size), kChatIdBytes + Txt("admin", 16));
}

TEST_F(ChatLinkTablesTest, NoticesAndUnsentTypesHaveNoSendTable) {
    // Starts at -1 so that the 0 checked below must have come from the codec.
    int size = -1;
    EXPECT_TRUE(Encode(128, {"1", "text"}, size).isEmpty());
    EXPECT_EQ(size, 0);
    // Type 127 has no receive table: dropped without a line.
    EXPECT_FALSE(Decode(127, kChatIdBytes + Hex("06 00 00 00") + Txt("bob", 16) + Hex("01")));
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// The first byte or a count inside the body decides how many fields follow, so the field count
// matters most here. Groups are written once and joined to the heads that announce them.
TEST_F(ChatLinkTablesTest, ContinuedAndCountedRepliesDecodeByTheirBody) {
    // A friend takes 4 + 16 + 16 + 4 = 40 bytes and gives four fields; the last one, 2A, is 42.
    const QByteArray friendEntry = Hex("00 00 00 00") + Txt("bob", 16) + Txt("bobby", 16) + Hex("2A 00 00 00");
    const QByteArray friendEntry2 = Hex("05 00 00 00") + Txt(QByteArray("\xD0\xA1\xC3\xF7" /* 小明 */), 16) + Txt("", 16) + Hex("2B 00 00 00");
    // Nine fields in 3 + 8 + 32 + 1 + 100 = 144 bytes. The member count follows directly behind, a
    // fact the test of impossible counts relies on.
    const QByteArray teamHead = Hex("01 02 01 11 00 00 00 22 00 00 00") + Txt("captain", 16) + Txt("team", 16) + Hex("07") +
                                Txt(QByteArray("\xB9\xAB\xB8\xE6" /* 公告 */), 100);
    // A name and three numbers of four bytes each: 28 bytes, four fields.
    const QByteArray member = Txt("m1", 16) + Hex("01 00 00 00 02 00 00 00 03 00 00 00");
    const QByteArray member2 = Txt("m2", 16) + Hex("04 00 00 00 05 00 00 00 01 00 00 00");
    // The 3 takes one byte and the 8 two, so a team is 4 + 16 + 1 + 2 + 100 = 123 bytes and five
    // fields.
    const QByteArray team = Hex("09 00 00 00") + Txt("t", 16) + Hex("03 08 00") + Txt("text", 100);
    // Fields of the second group show that the step between groups is right: in the log-in they
    // start at 3 + 4 = 7, so 小明 is field 8 and his number field 10. The refused log-in still
    // carries a count of 2 in its bytes, yet gives one field, because result 0 ends the reading.
    // In the same way the 104 of kind 5 has a second name in its body that is not turned into a
    // field. Bytes left unread are no error.
    const ReceiveCase cases[] = {
        {101, "log-in with two friends: 3 + 2 x 4 fields", Hex("01 04 03 02 01 02 00") + friendEntry + friendEntry2, 11,
         {{1, kChatIdText}, {2, "2"}, {3, "0"}, {4, "bob"}, {5, "bobby"}, {6, "42"}, {8, QStringLiteral("小明")}, {10, "43"}}},
        {101, "log-in with no friends", Hex("01 04 03 02 01 00 00"), 3, {{2, "0"}}},
        {101, "log-in refused: the result alone", Hex("00 04 03 02 01 02 00"), 1, {{0, "0"}}},
        {103, "a friend request", Hex("01 07 00 00 00") + Txt("bob", 16) + Txt("hi", 32), 4,
         {{1, "7"}, {2, "bob"}, {3, "hi"}}},
        {103, "another kind: a name", Hex("02") + Txt("bob", 16), 2, {{1, "bob"}}},
        {104, "added (1): second name and number", Hex("01 07 00 00 00") + Txt("bob", 16) + Txt("bobby", 16) + Hex("2A 00 00 00"), 5,
         {{2, "bob"}, {3, "bobby"}, {4, "42"}}},
        {104, "added (5): three fields", Hex("05 07 00 00 00") + Txt("bob", 16) + Txt("bobby", 16), 3, {{0, "5"}, {2, "bob"}}},
        {104, "refused (2): three fields", Hex("02 07 00 00 00") + Txt("bob", 16), 3, {{0, "2"}}},
        {109, "found for a friend request (1)", Hex("01") + Txt("x", 16) + Txt("bob", 16) + Hex("2A 00 00 00 01 05"), 6,
         {{2, "bob"}, {3, "42"}, {4, "1"}, {5, "5"}}},
        {109, "found for an invitation (3)", Hex("03") + Txt("x", 16) + Txt("bob", 16) + Hex("2A 00 00 00 00 05"), 6,
         {{0, "3"}, {4, "0"}}},
        {109, "not found (2): the server's text", Hex("02") + QByteArray("\xB2\xE9\xCE\xDE\xB4\xCB\xC8\xCB" /* 查无此人 */), 2,
         {{1, QStringLiteral("查无此人")}}},
        {111, "my war team with two members: 14 + 2 x 4 fields", teamHead + Hex("02 00 0A 00 0B 00 0C 00 0D 00 00 00") + member + member2,
         22, {{3, "17"}, {4, "34"}, {5, "captain"}, {8, QStringLiteral("公告")}, {9, "2"}, {13, "13"}, {14, "m1"}, {18, "m2"}, {21, "1"}}},
        {111, "no war team", Hex("00"), 1, {{0, "0"}}},
        {112, "created", Hex("01"), 1, {{0, "1"}}},
        {112, "refused: the server's text", Hex("00") + QByteArray("\xC3\xFB\xD7\xD6\xD2\xD1\xB4\xE6\xD4\xDA" /* 名字已存在 */), 2, {{1, QStringLiteral("名字已存在")}}},
        {113, "a page of two teams: 4 + 2 x 5 fields", Hex("01 02 00 05 00 02 00") + team + team, 14,
         {{1, "2"}, {2, "5"}, {3, "2"}, {4, "9"}, {5, "t"}, {7, "8"}, {8, "text"}, {13, "text"}}},
        {113, "no page: the text", Hex("00") + QByteArray("none"), 2, {{1, "none"}}},
        {114, "an application to my team", Hex("01 07 00 00 00") + Txt("bob", 16) + Txt("let me in", 32), 4,
         {{2, "bob"}, {3, "let me in"}}},
        {114, "a result: the text after the chat id", Hex("02 07 00 00 00") + QByteArray("ok"), 3, {{1, "7"}, {2, "ok"}}},
        {116, "two member states: 2 + 2 x 3 fields", Hex("11 00 00 00 02 00 01") + Txt("m1", 16) + Hex("01 00 02") +
                                                           Txt("m2", 16) + Hex("01 00"),
         8, {{0, "17"}, {1, "2"}, {3, "m1"}, {4, "1"}, {5, "2"}, {7, "1"}}},
        {116, "no states", Hex("11 00 00 00 00 00"), 2, {{1, "0"}}},
        {117, "a member joined", Hex("01 00 00 00 00 01 00") + Txt("bob", 16) + Hex("03 00 04 00 00 00 05"), 8,
         {{2, "1"}, {4, "bob"}, {5, "3"}, {7, "5"}}},
        {117, "refused: the text", Hex("00") + QByteArray("no"), 2, {{1, "no"}}},
        {120, "three blacklisted names", Hex("03") + Txt("a", 16) + Txt("b", 16) + Txt("c", 16), 4,
         {{0, "3"}, {1, "a"}, {3, "c"}}},
        {120, "an empty blacklist", Hex("00"), 1, {{0, "0"}}},
    };
    for (const ReceiveCase& c : cases) ExpectDecodes(c);
    // The replies that stop early must not log anything either.
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// These replies are laid out the same whatever their values, apart from an open text at the end of
// some of them.
TEST_F(ChatLinkTablesTest, FixedRepliesDecodeEveryField) {
    // The player record uses filler to test widths: 20 bytes of 01 make five numbers of
    // 0x01010101, which is 16843009, then comes the single byte 9, and 16 zero bytes make four
    // more numbers. With the name that is 1 + 5 + 1 + 4 = 11 fields. In type 108 the bytes E8 03
    // are 0x03E8, which is 1000.
    const ReceiveCase cases[] = {
        {102, "keep-alive", Hex("01 00 00 00"), 1, {{0, "1"}}},
        {105, "deleted", Hex("01") + Txt("bob", 16), 2, {{1, "bob"}}},
        {106, "a private line", kChatIdBytes + Hex("00 00 00 00") + Txt("me", 16) + Txt("bob", 16) + QByteArray("\xD4\xDA\xC2\xF0" /* 在吗 */),
         5, {{0, kChatIdText}, {2, "me"}, {3, "bob"}, {4, QStringLiteral("在吗")}}},
        {107, "a friend came online", Hex("01 07 00 00 00") + Txt("bob", 16), 3, {{1, "7"}, {2, "bob"}}},
        {108, "where a friend is", Hex("01") + Txt("bob", 16) + Hex("03 02 00 E8 03"), 5,
         {{1, "bob"}, {2, "3"}, {3, "2"}, {4, "1000"}}},
        {115, "application answered", Hex("01") + Txt("x", 16) + Txt("team", 16), 3, {{2, "team"}}},
        {118, "a war-team line", Hex("00 00 00 00 06 00 00 00 07 00 00 00") + Txt("team", 16) + Txt("me", 16) + QByteArray("gg"), 6,
         {{2, "7"}, {4, "me"}, {5, "gg"}}},
        {119, "a player record", Txt("bob", 16) + QByteArray(20, '\1') + Hex("09") + QByteArray(16, '\0'), 11,
         {{0, "bob"}, {1, "16843009"}, {6, "9"}, {10, "0"}}},
        {121, "added to the blacklist", Hex("01 01") + Txt("bob", 16), 3, {{1, "1"}, {2, "bob"}}},
        {122, "team announcement", Hex("01") + QByteArray("hello"), 2, {{1, "hello"}}},
        {123, "an invitation", kChatIdBytes + Txt("me", 16) + Txt("bob", 16) + Hex("01 0C 00 00 00") + Txt("10.0.0.7", 16) +
                                   Hex("03 00 00 00 02 00 00 00"),
         8, {{1, "me"}, {2, "bob"}, {3, "1"}, {4, "12"}, {5, "10.0.0.7"}, {6, "3"}, {7, "2"}}},
        {124, "an administrator line", kChatIdBytes + Txt("GM", 16) + QByteArray("hi"), 3, {{1, "GM"}, {2, "hi"}}},
        {125, "a war-team invitation", kChatIdBytes + Txt("bob", 16) + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16), 5,
         {{3, "9"}, {4, "team"}}},
        {126, "an invitation answer", kChatIdBytes + Hex("01") + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16), 5,
         {{1, "1"}, {2, "me"}, {4, "team"}}},
        {128, "a notice", Hex("00") + QByteArray("\xCE\xAC\xBB\xA4\xCD\xA8\xD6\xAA" /* 维护通知 */), 2, {{1, QStringLiteral("维护通知")}}},
    };
    for (const ReceiveCase& c : cases) ExpectDecodes(c);
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// Two kinds of bad count are covered: one with its top bit set, and one that lies past the end of
// the body. Both make the decoder refuse the message quietly, unlike the short groups in the next
// test.
TEST_F(ChatLinkTablesTest, CountsTheBodyCannotGiveDropTheMessageWithoutALine) {
    struct Case {
        int cmdType;
        const char* what;
        QByteArray body;
    };
    // The first four counts read 32768, 65535, 32768 and 33023, all too high for a signed 16-bit
    // number. The 144 filler bytes of type 111 stand for the head in front of its member count.
    // The last two bodies stop before the count is complete: in type 116 it would start at byte 4,
    // where just the added zero is left, and in type 101 at byte 5, behind that zero.
    const Case cases[] = {
        {101, "friend count with high byte 128", Hex("01 04 03 02 01 00 80")},
        {111, "member count with high byte 255", QByteArray(144, '\1') + Hex("FF FF")},
        {113, "team count with high byte 128", Hex("01 01 00 01 00 00 80")},
        {116, "state count with high byte 128", Hex("11 00 00 00 FF 80")},
        {116, "count beyond the array", Hex("11 00 00 00")},
        {101, "friend count beyond the array", Hex("01 04 03 02")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cmdType) + " " + c.what);
        EXPECT_FALSE(Decode(c.cmdType, c.body));
    }
    // Stands after the loop, so one line from any of the cases would fail it.
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// A count that can be read and is not negative is taken at its word; the message then fails on the
// first group that does not fit, and that failure is logged.
TEST_F(ChatLinkTablesTest, ACountReadsTheAppendedZeroAndAShortGroupFailsWithALine) {
    // The count's high byte is the zero after the body: 127 entries, which
    // the body does not hold.
    EXPECT_FALSE(Decode(116, Hex("11 00 00 00 7F")));
    // A member state is 1 + 16 + 2 = 19 bytes, so 127 of them would need 2413 where the body has
    // nothing after the count.
    EXPECT_EQ(NetLogLines().size(), 1);
    // Three names announced, one sent.
    EXPECT_FALSE(Decode(120, Hex("03") + Txt("a", 16)));
    // Three names need 48 bytes and 16 were sent. The log is not emptied between the two messages,
    // so the total goes from 1 to 2.
    EXPECT_EQ(NetLogLines().size(), 2);
}

}  // namespace
