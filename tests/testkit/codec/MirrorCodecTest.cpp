#include "testkit/codec/MirrorCodec.h"

#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/tables/GameLinkTables.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QChar kSep(0);

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

std::string Show(const QStringList& fields) { return fields.join(QLatin1Char('|')).toStdString(); }

const QStringList kHost{"17", "alice", "4294967295", "0", "1", "2", "10", "4", "0", "300", "dota", "", "red"};

class MirrorCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterGameLinkTables(tables_);
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    bool NetLogWritten() const { return QDir(dir_.path()).exists(QStringLiteral("qbNet.txt")); }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    testkit::MirrorCodec codec_{tables_};
};

// What the platform sends reaches the client's decoder as the same fields.
TEST_F(MirrorCodecTest, EveryGameLinkReplyRoundTripsThroughTheClientsReceiveTables) {
    const std::vector<std::pair<int, QStringList>> samples = {
        {1, {"1", "nick", "100", "2", "300", "4", "5", "6", "7", "8", "9", "10", "11", "1700000000", "1", "1",
             "1001", "2", "1", "1", "10", "11", "12"}},
        {1, {"4", "busy"}},
        {1, {"2"}},
        {2, {"0", "bob", "127.0.0.1", "47138", "10.0.0.7", "5"}},
        {2, {"5", "full"}},
        {5, {"3", "0", "0", "1", "9", "2", "3", "4", "5", "eve", "1"}},
        {6, {"3", "bob", QStringLiteral("你好")}},
        {7, {"1", "9", "2", "3", "4", "5", "eve"}},
        {7, {"0", "9"}},
        {11, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "4294967295"}},
        {12, {"100", "5", "1", "1", "10", "11", "12"}},
        {14, {"1", "7", "1", "10", "11", "t"}},
        {14, {"0", "7", "1", "2", "t"}},
        {29, {"5"}},
        {40, {"2", "5", "1", "0", "3", "7", "300", "al", "2", "9", "1", "2", "77"}},
        {41, {"3", "0", "4", "5", "6", "al", "7", "8", "9", "1", "10"}},
        {41, {"3", "1", "4", "5"}},
        {42, {"1", "0", "3", "4"}},
        {42, {"1", "2", "no"}},
        {43, {"3", "4"}},
        {44, {"2", "3"}},
        {45, {"0", "wait"}},
        {45, {"1"}},
        {46, {"2", "no"}},
        {47, {"1"}},
        {48, {"2", "no"}},
        {49, {"1", "2", "1", "0", "300", "al", "2", "9", "1", "0", "5", "2"}},
        {50, {"1", "3", "3_2_1_End"}},
        {51, {"1"}},
        {52, {"2", "1001", QStringLiteral("升级")}},
        {53, {"1"}},
        {54, {"7", "0", "x"}},
        {54, {"7", "1", "8", "9"}},
        {55, {"6", "7", "8", "9", "10", "11", "12"}},
        {56, {"6", "7", "0", "9", "10", "11", "0"}},
        {57, {"0", "1", "6", "7", "9", "10", "1", QStringLiteral("录像"), "11", "0", "0", "0", "3", "1000", "2000"}},
        {58, {"6", "7", "9", "10", "11"}},
        {59, {"6", "7", "9", "10", "11"}},
        {62, {"1", "2", "3", "4", "5", "6"}},
        {63, QStringList{"42", "0", "2"} + kHost + kHost},
        {64, {"42", "1", "2", "11", "12"}},
        {64, QStringList{"42", "3", "1"} + kHost},
        {65, QStringList{"1"} + kHost},
        {65, {"2", "no"}},
        {66, QStringList{"1"} + kHost},
        {67, {"1", "1", "17", "alice"}},
        {67, {"2", "1", "no"}},
        {68, {"1", "17", "2", "6"}},
        {69, {"1", "2", "3"}},
        {69, {"3", "ready?"}},
        {70, {"2", "1", "2", "3", "4"}},
    };
    for (const auto& [cmdType, fields] : samples) {
        SCOPED_TRACE(testing::Message() << cmdType << ": " << Show(fields));
        const testkit::PlatformBody sent = codec_.Encode(cmdType, fields);
        ASSERT_TRUE(sent.ok()) << sent.error.toStdString();
        QStringList decoded;
        ASSERT_TRUE(tables_.DecodeRecMsg(korvath::MsgInfo{0, cmdType, 1}, sent.body + '\0', decoded));
        EXPECT_EQ(Show(decoded), Show(fields));
    }
    EXPECT_FALSE(NetLogWritten());
}

TEST_F(MirrorCodecTest, WritesAddressesInWireOrderAndPortsLowByteFirst) {
    const testkit::PlatformBody sent = codec_.Encode(2, {"0", "bob", "127.0.0.1", "47138", "10.0.0.7", "5"});
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.body.mid(17), Hex("7F 00 00 01 22 B8 0A 00 00 07 05 00"));
}

// What the client sends reaches the platform as the fields it was given.
TEST_F(MirrorCodecTest, EveryGameLinkRequestRoundTripsThroughTheClientsSendTables) {
    const std::vector<std::pair<int, QStringList>> samples = {
        {1, {"alice", "0123456789abcdef0123456789abcdef", "000.001", "0123456789abcdef0123456789abcdef"}},
        {2, {"alice", "100000", "1", "42", "0"}},
        {4, {"100000", "1", "42"}},
        {5, {"7", "0", "0"}},
        {6, {"100000", "3", QStringLiteral("你好 hi")}},
        {14, {"1", "2", "3", "4"}},
        {29, {"5"}},
        {42, {"5", "1"}},
        {44, {"5", "1", "123456789", "2"}},
        {45, {"5", "70000", "9"}},
        {46, {"5", "2", "123456"}},
        {47, {"5", "9", "bob"}},
        {48, {"5"}},
        {50, {"5", "3"}},
        {51, {"5", "3", QStringLiteral("3_2_键_End")}},
        {53, {"5", "1"}},
        {54, {"5", "1", "2", "3", "4"}},
        {55, {"5", "6", "7", "8", "9", "10", "11", "12"}},
        {56, {"5", "1", "7", "9", "10", "11"}},
        {57, {"5", "42", "2"}},
        {58, {"5", "1", "7", "9", "10"}},
        {59, {"5", "1", "7", "9", "10", "11"}},
        {61, {"5", "11", "abc"}},
        {63, {"5", "42", "0"}},
        {65, {"5", "alice", "300", "dota", "0"}},
        {65, {"5", "alice", "300", "dota", "2", "3", "1234", "4", "7"}},
        {66, {"5", "17", "alice", "300", "dota", "1", "3", "1234"}},
        {67, {"5", "17", "alice", "1", "0"}},
        {68, {"5", "17", "2", "6"}},
        {69, {"5", "17", "2", "3"}},
    };
    for (const auto& [cmdType, fields] : samples) {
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
