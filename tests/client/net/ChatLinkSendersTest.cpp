/*
 * Calls the chat senders and checks the frames that leave the client, mostly on a fake socket that
 * keeps what it is sent. SetUp registers the message tables, builds the global chat link on the
 * fake and connects it; a sender then finds the link through the global net state. Sent() takes
 * the frames out of the fake, so each check sees just its own. The last test swaps in a real link
 * and a server on loopback to follow a log-in and its reply the whole way.
 */
#include "client/net/senders/ChatLinkSenders.h"

#include "NetTestSupport.h"
#include "client/net/MessageCatalog.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <functional>

namespace {

using nettest::Hex;
using nettest::Txt;

// The number is 0x01020304, sent low byte first; its four bytes differ, so a wrong byte order
// would show.
const QByteArray kId = Hex("04 03 02 01");  // chat id 16909060
constexpr int32_t kChatId = 16909060;

// The chat link on a fake UDP socket, as the login window sets it up.
class ChatLinkSendersTest : public nettest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        korvath::Net() = {};
        // The link is built on these tables, so they are filled in first.
        korvath::RegisterMessageTables(korvath::Net().tables);
        korvath::Net().ChatNet = std::make_shared<korvath::NW_clsNetWork>(korvath::Net().tables, [this](int protocol) {
            auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
            // The link owns the fake; this pointer is borrowed, so a test that drops or replaces
            // the link sets it to null.
            socket_ = fake.get();
            return fake;
        });
        korvath::Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), 7000, platform::SocketControl::kUdp);
        my_.chatId = kChatId;
    }
    void TearDown() override {
        korvath::Net() = {};
        // A test may have set a sink that writes into one of its locals.
        korvath::SetLogSink(nullptr);
        ProgramFolderTest::TearDown();
    }

    // The frames sent since the last call.
    QList<QByteArray> Sent() {
        QList<QByteArray> sent;
        // Swapping leaves the fake's list empty, so the next call starts afresh; without a fake
        // socket the result is an empty list.
        if (socket_) sent.swap(socket_->sent);
        return sent;
    }

    platform::FakeSocketControl* socket_ = nullptr;
    korvath::UserInfo my_;
};

struct SenderCase {
    int cmdType;
    // Takes the user's record because some of the cases read the chat id from it, while others
    // pass the constant of the same value.
    std::function<void(const korvath::UserInfo&)> send;
    QByteArray body;
};

// A number beyond its one-byte field is not cut short on its way: the codec
// logs it and leaves the byte 0, and the message still goes out.
TEST_F(ChatLinkSendersTest, NumbersOutOfTheirFieldsRangeReachTheCodecAndAreLogged) {
    // 300 is above 255 and -1 below 0. Cut down to a byte they would go out as 2C and FF, so the
    // 00 expected below shows that the codec got the full numbers and refused them.
    korvath::SendMsg_104(kChatId, 7, "bob", 300);
    korvath::SendMsg_107(my_.chatId, -1);
    const QList<QByteArray> sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    // The first 19 bytes are the frame header.
    EXPECT_EQ(sent[0].mid(19), kId + Hex("07 00 00 00") + Txt("bob", 16) + Hex("00"));
    EXPECT_EQ(sent[1].mid(19), kId + Hex("00"));
    // One line for each of the two numbers.
    EXPECT_EQ(NetLogLines().size(), 2);
}

TEST_F(ChatLinkSendersTest, EverySenderPutsItsArgumentsInTableOrder) {
    using namespace korvath;
    // The expected bodies are written out by hand, with numbers low byte first: 305419896 is
    // 0x12345678 and goes out as 78 56 34 12, and 258 as 02 01 00 00. Chinese text is given in its
    // code page bytes, two to a character. Search kind 1 in type 109 sends 123456 as four bytes,
    // 40 E2 01 00, where the other kind sends a name of 16.
    const SenderCase cases[] = {
        {101, [](auto&) { SendMsg_101(305419896, "alice", QStringLiteral("小明")); },
         Hex("78 56 34 12") + Txt("alice", 16) + Txt(QByteArray("\xD0\xA1\xC3\xF7" /* 小明 */), 16)},
        {102, [](auto& my) { SendMsg_102(my.chatId); }, kId},
        {103, [](auto&) { SendMsg_103(kChatId, "bob", QStringLiteral("你好!")); },
         kId + Txt("bob", 16) + Txt(QByteArray("\xC4\xE3\xBA\xC3" "!" /* 你好! */), 32)},
        {104, [](auto&) { SendMsg_104(kChatId, 7, "bob", 2); }, kId + Hex("07 00 00 00") + Txt("bob", 16) + Hex("02")},
        {105, [](auto&) { SendMsg_105(kChatId, "bob"); }, kId + Txt("bob", 16)},
        {106, [](auto&) { SendMsg_106(kChatId, 0, "bob", "me", QStringLiteral("在吗?")); },
         kId + Hex("00 00 00 00") + Txt("bob", 16) + Txt("me", 16) + QByteArray("\xD4\xDA\xC2\xF0" "?" /* 在吗? */)},
        {107, [](auto& my) { SendMsg_107(my.chatId, 2); }, kId + Hex("02")},
        {108, [](auto&) { SendMsg_108(kChatId, 9, "bob"); }, kId + Hex("09 00 00 00") + Txt("bob", 16)},
        {109, [](auto&) { SendMsg_109(kChatId, 3, "bob"); }, kId + Hex("03") + Txt("bob", 16)},
        {109, [](auto&) { SendMsg_109(kChatId, 1, "123456"); }, kId + Hex("01 40 E2 01 00")},
        {111, [](auto& my) { SendMsg_111(my.chatId); }, kId},
        {112, [](auto&) { SendMsg_112(kChatId, "team", "text"); }, kId + Txt("team", 16) + Txt("text", 100)},
        {113, [](auto&) { SendMsg_113(kChatId, 0, "", 3); }, kId + Hex("00 00 00 00") + Txt("", 16) + Hex("03 00")},
        {114, [](auto&) { SendMsg_114(kChatId, "me", 77, "note"); },
         kId + Txt("me", 16) + Hex("4D 00 00 00") + Txt("note", 32)},
        {115, [](auto&) { SendMsg_115(kChatId, 5, 6, "bob", 1); },
         kId + Hex("05 00 00 00 06 00 00 00") + Txt("bob", 16) + Hex("01")},
        {116, [](auto& my) { SendMsg_116(my.chatId, 258); }, kId + Hex("02 01 00 00")},
        {117, [](auto&) { SendMsg_117(kChatId, 6, 8, "bob", 2); },
         kId + Hex("06 00 00 00 08 00 00 00") + Txt("bob", 16) + Hex("02")},
        {118, [](auto&) { SendMsg_118(kChatId, 6, 7, "team", "me", "gg"); },
         kId + Hex("06 00 00 00 07 00 00 00") + Txt("team", 16) + Txt("me", 16) + "gg"},
        {119, [](auto& my) { SendMsg_119(my.chatId, "bob"); }, kId + Txt("bob", 16)},
        {120, [](auto& my) { SendMsg_120(my.chatId); }, kId},
        {123, [](auto&) { SendMsg_123({"16909060", "me", "bob", "3", "12", "10.0.0.7", "5", "2"}); },
         kId + Txt("me", 16) + Txt("bob", 16) + Hex("03 0C 00 00 00") + Txt("10.0.0.7", 16) + Hex("05 00 00 00 02 00 00 00")},
        {124, [](auto&) { SendMsg_124(kChatId, "admin", "hi all"); }, kId + Txt("admin", 16) + "hi all"},
        {125, [](auto&) { SendMsg_125(kChatId, "bob", "me", 9, "team"); },
         kId + Txt("bob", 16) + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16)},
        {126, [](auto&) { SendMsg_126(kChatId, 1, "me", 9, "team"); },
         kId + Hex("01") + Txt("me", 16) + Hex("09 00 00 00") + Txt("team", 16)},
        {127, [](auto&) { SendMsg_127(kChatId, 6, "bob", 1); }, kId + Hex("06 00 00 00") + Txt("bob", 16) + Hex("01")},
    };
    for (const SenderCase& c : cases) {
        SCOPED_TRACE(c.cmdType);
        c.send(my_);
        const QList<QByteArray> sent = Sent();
        // One call must give exactly one frame; the check is fatal because the frame is indexed
        // next.
        ASSERT_EQ(sent.size(), 1);
        const QByteArray& frame = sent[0];
        // Also fatal, since byte 4 is read below.
        ASSERT_GE(frame.size(), korvath::kFrameHeaderSize);
        // The message type stands in byte 4 of the header; the cast keeps a byte of 128 or more
        // from turning negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(frame[4]), c.cmdType);
        EXPECT_EQ(frame.mid(korvath::kFrameHeaderSize), c.body);
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
}

TEST_F(ChatLinkSendersTest, AnInvitationOfAnyOtherSizeSendsNothing) {
    const QStringList eight{"1", "me", "bob", "1", "12", "10.0.0.7", "3", "2"};
    // Seven, nine and no fields are each refused. The full eight go out last, which shows that the
    // link worked and that the size alone held the others back.
    korvath::SendMsg_123(eight.mid(0, 7));
    korvath::SendMsg_123(eight + QStringList{"extra"});
    korvath::SendMsg_123({});
    EXPECT_TRUE(Sent().isEmpty());
    korvath::SendMsg_123(eight);
    EXPECT_EQ(Sent().size(), 1);
}

TEST_F(ChatLinkSendersTest, WithoutAChatLinkASenderLogsItsError) {
    QStringList lines;
    korvath::SetLogSink([&](const QString& line) { lines.append(line); });
    korvath::Net().ChatNet.reset();
    // The fake went away with its link, so the pointer must not be used any more.
    socket_ = nullptr;
    korvath::SendMsg_120(my_.chatId);
    ASSERT_EQ(lines.size(), 1);
    // Just the start is compared: the sender's name, the module and the error number. The message
    // text behind them is left open.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SendMsg_120  Mod_Msg:  err91 = "))) << lines[0].toStdString();
}

// The chat log-in against the stand-in chat server on loopback: the request
// arrives as its fields, and the reply with the friend list reaches the
// client's handler through the chat-link dispatch.
TEST_F(ChatLinkSendersTest, ChatLogInAgainstTheStandInChatServer) {
    testkit::LinkServer server(testkit::LinkServer::kUdp, korvath::Net().tables);
    ASSERT_TRUE(server.Listen());
    server.SetHandler([](testkit::LinkPeer& peer, const testkit::ServerMessage& message) {
        // Result 1, chat id 77 and a count of 1, followed by the four fields of that one friend.
        if (message.cmdType == 101) peer.Send(101, {"1", "77", "1", "0", "bob", "bobby", "42"});
    });
    // Built without a socket factory, this link does not use the fake; it replaces the one from
    // SetUp, so the dispatch has to be bound to it anew.
    korvath::Net().ChatNet = std::make_shared<korvath::NW_clsNetWork>(korvath::Net().tables);
    socket_ = nullptr;
    korvath::Net().dispatch.BindChatLink(*korvath::Net().ChatNet);
    QStringList reply;
    // Handler and binding are in place before the connection is made, so the reply cannot arrive
    // unheard.
    korvath::Net().dispatch.RegisterChatHandler(101, [&](const QStringList& Msg) { reply = Msg; });
    korvath::Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), server.Port(), platform::SocketControl::kUdp);

    korvath::SendMsg_101(100001, "alice", QStringLiteral("小明"));
    // The reply comes in asynchronously. Once it is here the server must have had the request, so
    // its list can be checked without a further wait.
    ASSERT_TRUE(testkit::WaitUntil([&] { return !reply.isEmpty(); }));
    ASSERT_EQ(server.Received().size(), 1);
    EXPECT_EQ(server.Received()[0].fields, (QStringList{"100001", "alice", QStringLiteral("小明")}));
    EXPECT_EQ(reply, (QStringList{"1", "77", "1", "0", "bob", "bobby", "42"}));
}

}  // namespace
