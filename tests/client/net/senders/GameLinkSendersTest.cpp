#include "client/net/senders/GameLinkSenders.h"

#include "SenderTestSupport.h"
#include "client/net/MsgFrame.h"

#include <functional>

namespace {

using nettest::Hex;
using platform::FakeSocketControl;

QByteArray Text(const char* text, int width) {
    QByteArray bytes(text);
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// GameNet on a fake socket that is connected: every frame it sends is kept.
class GameLinkSendersTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        socket_ = ConnectFakeGameNet();
    }

    FakeSocketControl* socket_ = nullptr;
};

struct SenderCase {
    const char* name;
    std::function<void()> send;
    int cmdType;
    QByteArray body;
};

TEST_F(GameLinkSendersTest, EachSenderWritesItsArgumentsInOrder) {
    const SenderCase cases[] = {
        {"1", [] { korvath::SendMsg_1("alice", "h1", "000.001", "h2"); }, 1,
         Text("alice", 16) + Text("h1", 32) + Text("000.001", 16) + Text("h2", 32)},
        {"2", [] { korvath::SendMsg_2("alice", 100000, 1, 42, 0); }, 2,
         Text("alice", 16) + Hex("A0 86 01 00 01 00 2A 00 00 00 00 00")},
        {"4", [] { korvath::SendMsg_4(100000, 1, 42); }, 4, Hex("A0 86 01 00 01 00 2A 00")},
        {"6", [] { korvath::SendMsg_6(100000, 3, QStringLiteral("你好")); }, 6, Hex("A0 86 01 00 03 C4 E3 BA C3")},
        {"29", [] { korvath::SendMsg_29(5); }, 29, Hex("05 00")},
        {"42", [] { korvath::SendMsg_42(5, 2); }, 42, Hex("05 00 02")},
        {"46", [] { korvath::SendMsg_46(5, 3, 123456); }, 46, Hex("05 00 03 40 E2 01 00")},
        {"48", [] { korvath::SendMsg_48(5); }, 48, Hex("05 00")},
        {"50", [] { korvath::SendMsg_50(5, 3); }, 50, Hex("05 00 03 00 00 00")},
        {"51", [] { korvath::SendMsg_51(5, 3, "3_2_65_End"); }, 51, Hex("05 00 03 00 00 00") + "3_2_65_End"},
        {"53", [] { korvath::SendMsg_53(5, 1); }, 53, Hex("05 00 01")},
        {"57", [] { korvath::SendMsg_57(5, 42, 2); }, 57, Hex("05 00 2A 00 02")},
        {"63", [] { korvath::SendMsg_63(5, 42, 0); }, 63, Hex("05 00 2A 00 00")},
        {"65 without options", [] { korvath::SendMsg_65(5, "alice", 300, "rune", 0, {"3", "9"}); }, 65,
         Hex("05 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("00")},
        {"65 with two options", [] { korvath::SendMsg_65(5, "alice", 300, "rune", 2, {"3", "1234", "4", "7"}); }, 65,
         Hex("05 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("02 03 D2 04 00 00 04 07 00 00 00")},
        {"66 with a password", [] { korvath::SendMsg_66(5, 17, "alice", 300, "rune", 1, {"3", "1234"}); }, 66,
         Hex("05 00 11 00") + Text("alice", 16) + Hex("2C 01") + Text("rune", 32) + Hex("01 03 D2 04 00 00")},
        {"67", [] { korvath::SendMsg_67(5, 17, "alice", 1, 4321); }, 67,
         Hex("05 00 11 00") + Text("alice", 16) + Hex("01 E1 10 00 00")},
        {"68", [] { korvath::SendMsg_68(5, 17, 2, 6); }, 68, Hex("05 00 11 00 02 06")},
        {"69", [] { korvath::SendMsg_69(5, 17, 2, 3); }, 69, Hex("05 00 11 00 02 03")},
        {"110 voice data", [] { korvath::SendMsg_110(5, 1, 1234, "abcdef", 3); }, 110, Hex("05 00 01 D2 04 61 62 63")},
        {"110 acknowledgement: 5 bytes", [] { korvath::SendMsg_110(5, 2, 1234, {}, 0); }, 110, Hex("05 00 02 D2 04")},
    };
    int seq = 0;
    for (const SenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        socket_->sent.clear();
        c.send();
        ASSERT_EQ(socket_->sent.size(), 1);
        const QByteArray& frame = socket_->sent[0];
        EXPECT_EQ(static_cast<unsigned char>(frame[4]), c.cmdType);
        EXPECT_EQ(static_cast<unsigned char>(frame[5]) + 256 * static_cast<unsigned char>(frame[6]), ++seq);
        EXPECT_EQ(frame.mid(korvath::kFrameHeaderSize), c.body);
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
    EXPECT_TRUE(logLines_.isEmpty()) << logLines_.join('\n').toStdString();
}

TEST_F(GameLinkSendersTest, ANumberThatDoesNotFitIsLoggedAndTheMessageStillGoesOut) {
    korvath::SendMsg_69(5, 17, 2, 300);
    ASSERT_EQ(socket_->sent.size(), 1);
    EXPECT_EQ(socket_->sent[0].mid(korvath::kFrameHeaderSize), Hex("05 00 11 00 02 00"));
    EXPECT_EQ(NetLogLines().size(), 1);
}

TEST_F(GameLinkSendersTest, WhatHasNoTableOrNoDataSendsNothing) {
    korvath::SendMsg_10(100000, 5, 42);
    korvath::SendMsg_110(5, 1, 0, "ab", 3);
    korvath::SendMsg_110(5, 1, 0, "ab", -1);
    EXPECT_TRUE(socket_->sent.isEmpty());
    EXPECT_EQ(logLines_, QStringList(2, QStringLiteral("SendMsg_110  Mod_Msg:  err9 = Subscript out of range")));
    logLines_.clear();
    korvath::Net().GameNet.reset();
    korvath::SendMsg_29(5);
    EXPECT_EQ(logLines_, QStringList(QStringLiteral("SendMsg_29  Mod_Msg:  err91 = the game link has not been created")));
}

}  // namespace
