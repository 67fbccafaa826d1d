/*
 * Checks how received messages travel from a link to the handler registered for their type, and
 * what becomes of those that have none. Handlers are registered on the dispatcher first, then
 * messages are either passed straight to its receive methods or sent through a real link object
 * running on fake sockets. Message boxes and log lines go through process-wide hooks, which the
 * fixture redirects into lists, so a test reads its outcome from calls_, boxes_ and log_.
 */
#include "client/net/ReceiveDispatch.h"

#include "NetTestSupport.h"
#include "client/net/MessageTables.h"
#include "client/net/NetState.h"
#include "client/net/NW_clsNetWork.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/net/FakeSocketControl.h"

#include <functional>
#include <stdexcept>

namespace {

using nettest::Hex;
using platform::SocketControl;

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvath::SetSystemMessageBoxHandler([this](const QString& text) { boxes_ << text; });
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
    }
    // Both hooks hold a pointer to this fixture and outlive it, so they must be cleared here;
    // otherwise a later box or log line would write into a destroyed object.
    void TearDown() override {
        korvath::SetSystemMessageBoxHandler(nullptr);
        korvath::SetLogSink(nullptr);
    }

    // Records which handler got which fields.
    korvath::ReceiveDispatch::Handler Recorder(const QString& name) {
        // Copies the name, since the handler is called after Recorder has returned. Fields 1 and 2
        // given to "chat" are recorded as chat:1|2.
        return [this, name](const QStringList& Msg) { calls_ << name + QLatin1Char(':') + Msg.join(QLatin1Char('|')); };
    }

    korvath::ReceiveDispatch dispatch_;
    QStringList boxes_;
    QStringList log_;
    QStringList calls_;
};

TEST_F(DispatchTest, LostLinkShowsItsBoxUnlessTheProgramIsClosing) {
    dispatch_.MsgRecv_ReceiveMessage(99, 0, {"0"});
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("与服务器断开连接！")});

    // This flag is shared by the whole process, so it has to be back to false before the test
    // ends, or later tests would see no box for a lost link. The checks use EXPECT, which lets the
    // test run on to that reset even after a failure.
    korvath::Net().IsClosing = true;
    dispatch_.MsgRecv_ReceiveMessage(99, 0, {"0"});
    EXPECT_EQ(boxes_.size(), 1);

    korvath::Net().IsClosing = false;
    dispatch_.MsgRecv_ReceiveMessage(99, 0, {"9"});
    EXPECT_EQ(boxes_.size(), 2);
}

TEST_F(DispatchTest, EachLinkTakesOnlyItsOwnTypes) {
    // The return value tells whether a type belongs to the kind of handler being registered. The
    // three sets do not overlap in these samples: 60 and 110 are refused as game and chat types
    // respectively but accepted as raw ones, and a null raw handler is still accepted.
    for (int type : {1, 29, 40, 53, 55, 59, 63, 69}) EXPECT_TRUE(dispatch_.RegisterGameHandler(type, Recorder("game")));
    for (int type : {54, 60, 62, 70, 99, 101}) EXPECT_FALSE(dispatch_.RegisterGameHandler(type, Recorder("game"))) << type;
    for (int type : {60, 61, 110}) EXPECT_TRUE(dispatch_.RegisterGameRawHandler(type, nullptr));
    EXPECT_FALSE(dispatch_.RegisterGameRawHandler(29, nullptr));
    for (int type : {101, 109, 111, 126, 128}) EXPECT_TRUE(dispatch_.RegisterChatHandler(type, Recorder("chat")));
    for (int type : {1, 110, 127}) EXPECT_FALSE(dispatch_.RegisterChatHandler(type, Recorder("chat"))) << type;

    // 101 and 128 do have chat handlers by now, yet arriving on the game link they must not reach
    // them. Types foreign to the game link are passed over without a box, unlike on the chat link.
    for (int type : {54, 62, 70, 101, 128}) dispatch_.MsgRecv_ReceiveMessage(type, 1, {"x"});
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_TRUE(boxes_.isEmpty());

    dispatch_.MsgRecv_ReceiveMessage(29, 3, {"7"});
    dispatch_.ChatMsgRecv_ReceiveMessage(101, 4, {"1", "2"});
    EXPECT_EQ(calls_, (QStringList{"game:7", "chat:1|2"}));
}

// A type the chat link does not know shows its box; a faulty server that
// keeps sending them gets one box on screen at a time, the rest in the log.
TEST_F(DispatchTest, ATypeTheChatLinkDoesNotKnowShowsItsBoxOneAtATime) {
    std::function<void()> close;
    // Replaces the fixture's hook with one that receives the whole box, because the test needs
    // onClosed to decide when the user closes it.
    korvath::SetSystemMessageBoxHandler([&](const korvath::SystemBox& box) {
        boxes_ << box.text;
        close = box.onClosed;
    });
    // A game handler for type 1 exists, so the empty calls_ below shows that the chat link does
    // not fall back on game handlers.
    dispatch_.RegisterGameHandler(1, Recorder("game"));
    dispatch_.ChatMsgRecv_ReceiveMessage(1, 5, {"1", "nick"});
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("错误的消息编号")});
    ASSERT_FALSE(log_.isEmpty());
    EXPECT_EQ(log_[0], QStringLiteral("Recmsg(平台聊天链接)  cmdtype = 1\t msgindex = 5\t\t msg = 1;nick"));

    // 99, which reports a lost connection on the game link, is just another unknown type here.
    // While the first box is open, these three add one log line each and no box.
    for (int type : {127, 99, 1}) dispatch_.ChatMsgRecv_ReceiveMessage(type, 6, {});
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(log_.filter(QStringLiteral("is no chat-link message; its box is already shown")).size(), 3);
    ASSERT_TRUE(close);
    close();
    dispatch_.ChatMsgRecv_ReceiveMessage(40, 7, {});
    EXPECT_EQ(boxes_.size(), 2) << "the next one shows once the box is closed";

    // A chat-link type nobody registered is the program's fault: logged only.
    dispatch_.ChatMsgRecv_ReceiveMessage(101, 8, {});
    EXPECT_EQ(boxes_.size(), 2);
    // The second box is still open at this point, so the unchanged box count says little by
    // itself; the different log text shows that 101 took the other path.
    EXPECT_EQ(log_.filter(QStringLiteral("cmdtype = 101 has no chat-link handler")).size(), 1);
}

TEST_F(DispatchTest, EveryGameMessageIsDescribedToTheLog) {
    // No handler is registered for 29, and the description is still the only line: on the game
    // link a missing handler adds nothing to the log.
    dispatch_.MsgRecv_ReceiveMessage(29, 12, {"7", "8"});
    EXPECT_EQ(log_, QStringList{QStringLiteral("Recmsg(平台游戏链接)  cmdtype = 29\t msgindex = 12\t\t msg = 7;8")});
}

TEST_F(DispatchTest, RawBodiesReachTheirHandlersExceptShortRoomVoice) {
    QList<QByteArray> bodies;
    for (int type : {60, 61, 110})
        dispatch_.RegisterGameRawHandler(type, [&bodies, type](const QByteArray& Msg) { bodies << QByteArray::number(type) + ':' + Msg.toHex(); });
    // The arrays carry the body plus one appended zero byte, which the handlers also receive. An
    // empty body therefore arrives as 00, and the five bytes given for the first 110 message are a
    // body of four.
    dispatch_.MsgRecv_ReceiveMessageEx(60, 1, Hex("00"));
    dispatch_.MsgRecv_ReceiveMessageEx(61, 2, Hex("01 00"));
    dispatch_.MsgRecv_ReceiveMessageEx(110, 3, Hex("01 00 02 D2 00"));       // four bytes: dropped
    dispatch_.MsgRecv_ReceiveMessageEx(110, 4, Hex("01 00 02 D2 04 00"));    // the five-byte header
    EXPECT_EQ(bodies, (QList<QByteArray>{"60:00", "61:0100", "110:010002d20400"}));
    // One line for four messages: unlike the decoded ones, raw messages are not each described to
    // the log.
    EXPECT_EQ(log_.size(), 1);
}

TEST_F(DispatchTest, AThrowingHandlerEndsOnlyItsOwnMessage) {
    dispatch_.RegisterGameHandler(29, [](const QStringList&) { throw std::runtime_error("bad seat"); });
    dispatch_.RegisterGameHandler(5, Recorder("players"));
    // The exception must stay inside this call; if it came out, the test would end before message
    // 5 was delivered.
    dispatch_.MsgRecv_ReceiveMessage(29, 1, {"7"});
    dispatch_.MsgRecv_ReceiveMessage(5, 2, {"1"});
    EXPECT_EQ(calls_, QStringList{"players:1"});
    EXPECT_TRUE(log_.contains(QStringLiteral("MsgRecv_ReceiveMessage  rec:  err5 = bad seat")));
}

TEST_F(DispatchTest, DecodedFieldsReachTheHandlerInTableOrder) {
    korvath::MessageTables tables;
    // Receive tables are pairs of kind and width: a two-byte number, a 16-byte text, a four-byte
    // number and a text that runs to the end. The send table below begins with the body length, 2,
    // before its one pair.
    tables.SetReceiveTable(5, QStringLiteral("1;2;2;16;1;4;8;0;"));
    tables.SetSendTable(29, QStringLiteral("2;1;2;"));
    std::vector<platform::FakeSocketControl*> fakes;
    auto link = std::make_shared<korvath::NW_clsNetWork>(tables, [&fakes](int protocol) {
        auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
        // The link takes ownership of the socket, so the raw pointer is kept for steering it and
        // is valid only while the link holds it.
        fakes.push_back(fake.get());
        return fake;
    });
    dispatch_.BindGameLink(*link);
    dispatch_.RegisterGameHandler(5, Recorder("players"));
    link->Connect(QStringLiteral("10.0.0.1"), 8888);
    fakes[0]->SetState(SocketControl::kConnected);
    // The name takes 3 + 1 + 12 = 16 bytes, its full width, so that the four-byte 42 starts where
    // the table expects it. The frame length passed below is the body plus 19.
    const QByteArray body = Hex("07 00") + QByteArray("bob") + QByteArray(1, '\0') + QByteArray(12, ' ') + Hex("2A 00 00 00") + "hi";
    fakes[0]->Arrive(korvath::PackFrame(5, 1, body, static_cast<int>(body.size()) + 19));
    EXPECT_EQ(calls_, QStringList{"players:7|bob|42|hi"});

    // A lost game link reaches the box through the same binding.
    fakes[0]->SetState(SocketControl::kError);
    // Once the socket is in its error state and a send has been tried, the loss must have been
    // reported exactly once.
    link->SendMessage(29, QStringLiteral("7"));
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("与服务器断开连接！")});
}

TEST_F(DispatchTest, TheChatLinkHasNoRawHandler) {
    korvath::MessageTables tables;
    std::vector<platform::FakeSocketControl*> fakes;
    auto link = std::make_shared<korvath::NW_clsNetWork>(tables, [&fakes](int protocol) {
        auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
        fakes.push_back(fake.get());
        return fake;
    });
    // The handler is there and the five-byte body is long enough for the game link, so silence can
    // only come from the chat binding.
    dispatch_.RegisterGameRawHandler(110, [this](const QByteArray&) { calls_ << "voice"; });
    dispatch_.BindChatLink(*link);
    link->Connect(QStringLiteral("10.0.0.1"), 7000, SocketControl::kUdp);
    fakes[0]->Arrive(korvath::PackFrame(110, 1, Hex("01 00 01 00 00"), 24));
    EXPECT_TRUE(calls_.isEmpty());
}

}  // namespace
