/*
 * Runs chat messages through both ends of the codec and expects the same fields on the far side.
 * Replies go from the platform codec's Encode to the client's DecodeRecMsg, and requests from the
 * client's EncodeSendMsg to the platform codec's Decode. Both ends work from one set of tables, so
 * these tests show that the two agree, not which bytes are on the wire.
 */
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/tables/ChatLinkTables.h"

#include "NetTestSupport.h"
#include "testkit/codec/MirrorCodec.h"

#include <utility>
#include <vector>

namespace {

// One string for a field list makes a failed comparison readable; none of the sample fields holds
// the separator itself.
std::string Show(const QStringList& fields) { return fields.join(QLatin1Char('|')).toStdString(); }

// The chat-link tables against the stand-in platform's side of the codec:
// what either end writes, the other reads back as the same fields.
class ChatLinkPeerTest : public nettest::ProgramFolderTest {
protected:
    ChatLinkPeerTest() { korvath::RegisterChatLinkTables(tables_); }

    // Declared before platform_, which is built from it. The chat tables are registered in the
    // constructor's body, after both members exist.
    korvath::MessageTables tables_;
    testkit::MirrorCodec platform_{tables_};
};

TEST_F(ChatLinkPeerTest, EveryChatReplyReachesTheClientAsItsFields) {
    // The groups that repeat inside a reply: four fields for a friend or a member, five for a team
    // and three for a member state. The count in front of them must match, so a log-in with two
    // friends has 3 + 2 x 4 = 11 fields.
    const QStringList friendEntry{"0", "bob", "bobby", "42"};
    const QStringList member{"m1", "1", "1001", "1"};
    const QStringList team{"9", QStringLiteral("战队"), "3", "8", "text"};
    const QStringList memberState{"2", "m1", "1"};
    // A type appears more than once where its first field decides the shape of the body: a 101
    // starting with 0 ends there, and a 109 starting with 2 carries a text in place of the
    // player's details. The values 4294967295 and 65535 fill their four-byte and two-byte fields,
    // so a field read as signed would come back negative.
    const std::vector<std::pair<int, QStringList>> samples = {
        {101, QStringList{"1", "16909060", "2"} + friendEntry + QStringList{"7", QStringLiteral("小明"), "", "43"}},
        {101, {"1", "16909060", "0"}},
        {101, {"0"}},
        {102, {"4294967295"}},
        {103, {"1", "7", "bob", QStringLiteral("你好!")}},
        {103, {"2", "bob"}},
        {104, {"1", "7", "bob", "bobby", "42"}},
        {104, {"5", "7", "bob"}},
        {105, {"1", "bob"}},
        {106, {"7", "0", "me", "bob", QStringLiteral("在吗?")}},
        {107, {"1", "7", "bob"}},
        {108, {"1", "bob", "3", "2", "1000"}},
        {109, {"1", "x", "bob", "42", "1", "5"}},
        {109, {"3", "x", "bob", "42", "0", "5"}},
        {109, {"2", QStringLiteral("查无此人")}},
        {111, QStringList{"1", "2", "1", "17", "34", "captain", "team", "7", QStringLiteral("公告"), "2", "10", "11", "12",
                          "13"} + member + QStringList{"m2", "4", "1002", "0"}},
        {111, {"0"}},
        {112, {"1"}},
        {112, {"0", QStringLiteral("名字已存在")}},
        {113, QStringList{"1", "2", "5", "2"} + team + team},
        {113, {"0", "none"}},
        {114, {"1", "7", "bob", "let me in"}},
        {114, {"2", "7", "ok"}},
        {115, {"1", "x", "team"}},
        {116, QStringList{"17", "2"} + memberState + QStringList{"3", "m2", "65535"}},
        {117, {"1", "0", "1", "1", "bob", "3", "4", "5"}},
        {117, {"0", "no"}},
        {118, {"0", "6", "7", "team", "me", "gg"}},
        {119, {"bob", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {120, {"3", "a", "b", "c"}},
        {120, {"0"}},
        {121, {"1", "2", "bob"}},
        {122, {"1", "hello"}},
        {123, {"16909060", "me", "bob", "1", "12", "10.0.0.7", "3", "2"}},
        {124, {"0", "GM", "hi"}},
        {125, {"16909060", "bob", "me", "9", "team"}},
        {126, {"16909060", "1", "me", "9", "team"}},
        {128, {"0", QStringLiteral("维护通知")}},
    };
    for (const auto& [cmdType, fields] : samples) {
        SCOPED_TRACE(testing::Message() << cmdType << ": " << Show(fields));
        const testkit::PlatformBody sent = platform_.Encode(cmdType, fields);
        // Stops at the first sample that fails to encode, as its body would mean nothing to the
        // decoder.
        ASSERT_TRUE(sent.ok()) << sent.error.toStdString();
        QStringList decoded;
        // The client's decoder expects one zero byte behind the body, which the platform's side
        // does not write.
        ASSERT_TRUE(tables_.DecodeRecMsg(korvath::MsgInfo{0, cmdType, 1}, sent.body + '\0', decoded));
        EXPECT_EQ(Show(decoded), Show(fields));
    }
    // An unchanged round trip is not enough: no sample may have made the codec log a line either.
    EXPECT_TRUE(NetLogLines().isEmpty());
}

TEST_F(ChatLinkPeerTest, EveryChatRequestReachesThePlatformAsItsFields) {
    // In all but the log-in the first field is the chat id. Type 109 has two shapes: kind 1 is
    // followed by a number, kinds 2 and 3 by a name.
    const std::vector<std::pair<int, QStringList>> samples = {
        {101, {"305419896", "alice", QStringLiteral("小明")}},
        {102, {"16909060"}},
        {103, {"16909060", "bob", QStringLiteral("你好!")}},
        {104, {"16909060", "7", "bob", "1"}},
        {105, {"16909060", "bob"}},
        {106, {"16909060", "0", "bob", "me", QStringLiteral("在吗? 一行字")}},
        {107, {"16909060", "2"}},
        {108, {"16909060", "9", "bob"}},
        {109, {"16909060", "2", "bob"}},
        {109, {"16909060", "3", QStringLiteral("小明")}},
        {109, {"16909060", "1", "123456"}},
        {111, {"16909060"}},
        {112, {"16909060", "team", "text"}},
        {113, {"16909060", "0", "", "3"}},
        {114, {"16909060", "me", "77", QStringLiteral("我要加入你的战队")}},
        {115, {"16909060", "5", "6", "bob", "2"}},
        {116, {"16909060", "258"}},
        {117, {"16909060", "6", "0", "", "1"}},
        {118, {"16909060", "6", "7", "team", "me", QStringLiteral("gg 好")}},
        {119, {"16909060", "bob"}},
        {120, {"16909060"}},
        {121, {"16909060", "1", "bob"}},
        {122, {"16909060", "5", "notice"}},
        {123, {"16909060", "me", "bob", "3", "12", "10.0.0.7", "5", "2"}},
        {124, {"16909060", "admin", QStringLiteral("维护")}},
        {125, {"16909060", "bob", "me", "9", "team"}},
        {126, {"16909060", "2", "me", "9", "team"}},
        {127, {"16909060", "6", "bob", "0"}},
    };
    for (const auto& [cmdType, fields] : samples) {
        SCOPED_TRACE(testing::Message() << cmdType << ": " << Show(fields));
        korvath::MsgInfo info{0, cmdType, 0};
        QByteArray body;
        // The fields are handed over as one string with a zero character between them. An empty
        // field leaves two separators side by side, so the empty name in type 113 keeps its place
        // before the page number.
        tables_.EncodeSendMsg(info, fields.join(QChar(0)), body);
        const testkit::ClientFields read = platform_.Decode(cmdType, body);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(Show(read.fields), Show(fields));
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
}

TEST_F(ChatLinkPeerTest, OneWayTypesHaveNoOtherSide) {
    // Type 127 goes just from the client to the platform and 128 just the other way, so the
    // platform can neither write the first nor read the second.
    EXPECT_FALSE(platform_.Encode(127, {"16909060", "6", "bob", "0"}).ok());
    // The length is given because the body starts with a zero byte, which would otherwise end the
    // string at once.
    EXPECT_FALSE(platform_.Decode(128, QByteArray("\0text", 5)).ok());
}

}  // namespace
