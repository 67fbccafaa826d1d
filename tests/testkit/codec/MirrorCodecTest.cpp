/*
 * Checks the test codec that plays the platform's side of the game link against the client's own
 * message tables, in both directions. A reply goes from fields through Encode into the client's
 * DecodeRecMsg, and a request from the client's EncodeSendMsg into Decode. Round trips over the
 * sample messages give breadth, bodies written by hand pin the exact bytes, and the last two tests
 * look at the reasons given for a refusal. Codec and client work on the same tables, which SetUp
 * registers before each test.
 */
#include "testkit/codec/MirrorCodec.h"

#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/tables/GameLinkTables.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/codec/GameLinkSamples.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parts the fields of a request in the single string EncodeSendMsg takes, so a field may hold
// blanks, commas or bars.
const QChar kSep(0);

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

std::string Show(const QStringList& fields) { return fields.join(QLatin1Char('|')).toStdString(); }

// One host record of 13 fields, the unit that message 63 repeats as often as its count says.
const QStringList kHost{"17", "alice", "4294967295", "0", "1", "2", "10", "4", "0", "300", "rune", "", "red"};

class MirrorCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterGameLinkTables(tables_);
    }
    // Runs before dir_ is destroyed and its folder deleted, so the program folder does not go on
    // naming a path that is gone.
    void TearDown() override { platform::SetProgramFolder({}); }

    bool NetLogWritten() const { return QDir(dir_.path()).exists(QStringLiteral("qbNet.txt")); }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    // Declared after tables_ because members are built in that order. The codec gets the tables
    // before SetUp has registered anything in them.
    testkit::MirrorCodec codec_{tables_};
};

// What the platform sends reaches the client's decoder as the same fields.
TEST_F(MirrorCodecTest, EveryGameLinkReplyRoundTripsThroughTheClientsReceiveTables) {
    for (const auto& [cmdType, fields] : testkit::GameLinkReplySamples()) {
        SCOPED_TRACE(testing::Message() << cmdType << ": " << Show(fields));
        const testkit::PlatformBody sent = codec_.Encode(cmdType, fields);
        ASSERT_TRUE(sent.ok()) << sent.error.toStdString();
        QStringList decoded;
        // The zero byte is added for the client's decoder only; the body the codec returns does
        // not include it.
        ASSERT_TRUE(tables_.DecodeRecMsg(korvath::MsgInfo{0, cmdType, 1}, sent.body + '\0', decoded));
        EXPECT_EQ(Show(decoded), Show(fields));
    }
    EXPECT_FALSE(NetLogWritten());
}

// The round trips above pass through the client's own tables on both sides,
// so they would not see a table that is wrong on both. These bodies are
// written out from the message layouts instead, byte by byte.
struct GoldenBody {
    int cmdType;
    QStringList fields;
    QByteArray body;
};

// A fixed-width text field: the text, a zero byte and blanks.
QByteArray Fixed(const QByteArray& text, int width) {
    // The text may have at most width - 1 bytes, counted as encoded and not as characters. "bob"
    // in 16 gives 3 bytes, the zero and 12 blanks.
    return text + '\0' + QByteArray(width - text.size() - 1, ' ');
}

TEST_F(MirrorCodecTest, RepliesHaveTheirGoldenBodiesBothWays) {
    // Numbers stand low byte first and a Chinese character takes two bytes. Message 7 appears
    // twice because its body ends after the second field when the first is 0. Message 5 has a head
    // of four fields in 8 bytes, then two records of seven fields and 28 bytes each: 4 + 7 + 7 =
    // 18 fields.
    const GoldenBody cases[] = {
        {29, {"5"}, Hex("05 00")},
        {1, {"4", "busy"}, Hex("04") + "busy"},
        {2, {"0", "bob", "127.0.0.1", "47138", "10.0.0.7", "5"},
         Hex("00") + Fixed("bob", 16) + Hex("7F 00 00 01 22 B8 0A 00 00 07 05 00")},
        {6, {"3", "bob", QStringLiteral("你好")}, Hex("03") + Fixed("bob", 16) + Hex("C4 E3 BA C3")},
        {7, {"1", "9", "2", "3", "4", "5", "eve"}, Hex("01 09 00 00 00 02 00 00 00 03 04 05") + Fixed("eve", 16)},
        {7, {"0", "9"}, Hex("00 09 00 00 00")},
        {5, {"3", "0", "0", "2", "9", "2", "3", "4", "5", "eve", "1", "10", "0", "1", "0", "0", QStringLiteral("小明"), "0"},
         Hex("03 00 00 00 00 00 02 00") + Hex("09 00 00 00 02 00 00 00 03 04 05") + Fixed("eve", 16) + Hex("01") +
             Hex("0A 00 00 00 00 00 00 00 01 00 00") + Fixed("\xD0\xA1\xC3\xF7" /* 小明 */, 16) + Hex("00")},
    };
    for (const GoldenBody& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmdType << ": " << Show(c.fields));
        const testkit::PlatformBody sent = codec_.Encode(c.cmdType, c.fields);
        ASSERT_TRUE(sent.ok()) << sent.error.toStdString();
        // Compared as spaced hex so that a failure prints readable bytes.
        EXPECT_EQ(sent.body.toHex(' '), c.body.toHex(' '));
        QStringList decoded;
        // Decodes the golden body and not the one just encoded, so that an error in one direction
        // cannot cancel out an error in the other.
        ASSERT_TRUE(tables_.DecodeRecMsg(korvath::MsgInfo{0, c.cmdType, 1}, c.body + '\0', decoded));
        EXPECT_EQ(Show(decoded), Show(c.fields));
    }
    EXPECT_FALSE(NetLogWritten());
}

TEST_F(MirrorCodecTest, RequestsHaveTheirGoldenBodiesBothWays) {
    // The same number can have another layout as a request than as a reply: message 6 carries no
    // name here, and its text follows the 03 directly and runs to the end of the body. 100000 is
    // 0x000186A0, hence A0 86 01 00.
    const GoldenBody cases[] = {
        {29, {"5"}, Hex("05 00")},
        {4, {"100000", "1", "42"}, Hex("A0 86 01 00 01 00 2A 00")},
        {2, {"alice", "100000", "1", "42", "0"}, Fixed("alice", 16) + Hex("A0 86 01 00 01 00 2A 00 00 00 00 00")},
        {6, {"100000", "3", QStringLiteral("你好 hi")}, Hex("A0 86 01 00 03 C4 E3 BA C3 20 68 69")},
    };
    for (const GoldenBody& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmdType << ": " << Show(c.fields));
        korvath::MsgInfo info{0, c.cmdType, 0};
        QByteArray body;
        tables_.EncodeSendMsg(info, c.fields.join(kSep), body);
        EXPECT_EQ(body.toHex(' '), c.body.toHex(' '));
        const testkit::ClientFields read = codec_.Decode(c.cmdType, c.body);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(Show(read.fields), Show(c.fields));
    }
    EXPECT_FALSE(NetLogWritten());
}

TEST_F(MirrorCodecTest, WritesAddressesInWireOrderAndPortsLowByteFirst) {
    const testkit::PlatformBody sent = codec_.Encode(2, {"0", "bob", "127.0.0.1", "47138", "10.0.0.7", "5"});
    ASSERT_TRUE(sent.ok());
    // Skips the 1-byte result and the 16-byte name. The addresses keep the order in which they are
    // read, while 47138, which is 0xB822, becomes 22 B8.
    EXPECT_EQ(sent.body.mid(17), Hex("7F 00 00 01 22 B8 0A 00 00 07 05 00"));
}

// What the client sends reaches the platform as the fields it was given.
TEST_F(MirrorCodecTest, EveryGameLinkRequestRoundTripsThroughTheClientsSendTables) {
    for (const auto& [cmdType, fields] : testkit::GameLinkRequestSamples()) {
        SCOPED_TRACE(testing::Message() << cmdType << ": " << Show(fields));
        korvath::MsgInfo info{0, cmdType, 0};
        QByteArray body;
        tables_.EncodeSendMsg(info, fields.join(kSep), body);
        const testkit::ClientFields read = codec_.Decode(cmdType, body);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(Show(read.fields), Show(fields));
    }
    EXPECT_FALSE(NetLogWritten());
}

TEST_F(MirrorCodecTest, RefusesWhatTheTablesCannotCarryWithAReason) {
    struct Case {
        int cmdType;
        QStringList fields;
        const char* reason;
    };
    // Fields are counted from 0, and the second number of a pair is the width in bytes: 300
    // exceeds the one byte of 1;1, and an address with three parts does not fill the four of 16;4.
    // For message 63 the number of pairs depends on the content: a count of 2 asks for 3 + 2 * 13
    // = 29, but one host gives only 16.
    const Case cases[] = {
        {3, {"1"}, "no receive table"},
        {69, {"1", "300", "3"}, "field 1 \"300\" does not fit 1;1"},
        {69, {"1", "2"}, "2 fields for 3 pairs"},
        {63, QStringList{"42", "0", "2"} + kHost, "16 fields for 29 pairs"},
        {2, {"0", "bob", "127.0.0", "47138", "10.0.0.7", "5"}, "field 2 \"127.0.0\" does not fit 16;4"},
        {6, {"3", "a name longer than 16", "hi"}, "does not fit 2;16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.fields));
        const testkit::PlatformBody sent = codec_.Encode(c.cmdType, c.fields);
        EXPECT_FALSE(sent.ok());
        EXPECT_TRUE(sent.error.contains(QLatin1String(c.reason))) << sent.error.toStdString();
    }
    EXPECT_FALSE(NetLogWritten());
}

TEST_F(MirrorCodecTest, RefusesABodyThatIsNotTheLengthOfItsSendTable) {
    struct Case {
        int cmdType;
        QByteArray body;
        const char* reason;
    };
    // The length has to match exactly, so one byte too many is refused as well: message 29 takes 2
    // bytes and gets 3. The body for message 65 adds up to 2 + 16 + 2 + 32 + 6 = 58.
    const Case cases[] = {
        {10, Hex("01 00 00 00 02 00 03 00 00 00"), "has no send table"},
        {1, QByteArray(95, 'a'), "a body of 95 bytes"},
        {29, Hex("05 00 00"), "a body of 3 bytes"},
        {65, Hex("05 00") + QByteArray(16, 'a') + Hex("2C 01") + QByteArray(32, 'd') + Hex("02 03 D2 04 00 00"),
         "a body of 58 bytes"},
    };
    for (const Case& c : cases) {
        const testkit::ClientFields read = codec_.Decode(c.cmdType, c.body);
        EXPECT_FALSE(read.ok()) << c.cmdType;
        EXPECT_TRUE(read.error.contains(QLatin1String(c.reason))) << read.error.toStdString();
    }
    EXPECT_FALSE(NetLogWritten());
}

}  // namespace
