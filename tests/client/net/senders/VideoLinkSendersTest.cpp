#include "client/net/senders/VideoLinkSenders.h"

#include "SenderTestSupport.h"
#include "client/net/MsgFrame.h"
#include "client/net/senders/GameLinkSenders.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <QDir>

namespace {

using nettest::Hex;
using platform::FakeSocketControl;
using testkit::LinkServer;
using testkit::WaitUntil;

// GameNet on a connected fake TCP socket, and the video link through the
// staged UDP library to a stand-in video server.
class VideoLinkSendersTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        socket_ = ConnectFakeGameNet();
        korvath::Net().GameNet->SetReceiveMessage([this](int cmdType, int, const QStringList& fields) {
            received_.append(QString::number(cmdType) + ':' + fields.join('|'));
        });

        ASSERT_TRUE(video_.Listen());
        const QString staged = QDir(QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR")))
                                   .filePath(platform::DunmereLibrary::FileName());
        ASSERT_TRUE(platform::Dunmere().Load(staged)) << platform::Dunmere().LastError().toStdString();
        ASSERT_EQ(platform::Dunmere().UDP_Connect(QStringLiteral("127.0.0.1"), video_.Port()), 0);
    }
    void TearDown() override {
        platform::Dunmere().UDP_Close();
        SenderTest::TearDown();
    }

    FakeSocketControl* socket_ = nullptr;
    LinkServer video_{LinkServer::kUdp, korvath::Net().tables};
    QStringList received_;
};

TEST_F(VideoLinkSendersTest, AudioDataIsOneFramedDatagramOfItsBytes) {
    // Every byte value, zeros among them: the body is built as bytes, not
    // through the type's send table, whose open text would stop at a zero.
    QByteArray data(1000, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 256);
    korvath::SendMsg_61(5, 11, data, 1000);
    ASSERT_TRUE(WaitUntil([&] { return video_.Received().size() == 1; }));
    const QByteArray datagram = video_.LastPeer()->BytesReceived();
    ASSERT_EQ(datagram.size(), 1023);
    EXPECT_EQ(datagram.left(7), Hex("FF FF FF 03 3D 01 00"));
    EXPECT_EQ(video_.Received()[0].body, Hex("05 00 0B 00") + data + '\0');
    EXPECT_TRUE(socket_->sent.isEmpty());
}

TEST_F(VideoLinkSendersTest, RequestsCarryGameNetsNextSequenceNumber) {
    korvath::SendMsg_29(5);
    korvath::SendMsg_55(5, 6, 7, 8, 9, 10, 11, 12);
    korvath::SendMsg_58(5, 1, 7, 9, 10);
    korvath::SendMsg_59(5, 1, 7, 9, 10, 11);
    korvath::SendMsg_29(5);
    ASSERT_TRUE(WaitUntil([&] { return video_.Received().size() == 3; }));
    const auto& got = video_.Received();
    EXPECT_EQ(got[0].cmdType, 55);
    EXPECT_EQ(got[0].msgindex, 2);
    EXPECT_EQ(got[0].fields, (QStringList{"5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(got[1].cmdType, 58);
    EXPECT_EQ(got[1].msgindex, 3);
    EXPECT_EQ(got[1].fields, (QStringList{"5", "1", "7", "9", "10"}));
    EXPECT_EQ(got[2].cmdType, 59);
    EXPECT_EQ(got[2].msgindex, 4);
    EXPECT_EQ(got[2].fields, (QStringList{"5", "1", "7", "9", "10", "11"}));
    ASSERT_EQ(socket_->sent.size(), 2);
    EXPECT_EQ(socket_->sent[1].mid(5, 2), Hex("05 00"));
    // The result of the library's send only reaches the log sink.
    EXPECT_EQ(logLines_, QStringList{QStringLiteral("SendMsg_55 ret = 45")});
}

TEST_F(VideoLinkSendersTest, TheServersAnswerComesBackThroughGameNetsDecoder) {
    korvath::SendMsg_55(5, 6, 7, 8, 9, 10, 11, 12);
    ASSERT_TRUE(WaitUntil([&] { return video_.Received().size() == 1; }));
    ASSERT_TRUE(video_.LastPeer()->Send(55, {"6", "7", "8", "9", "10", "11", "12"}));
    ASSERT_TRUE(WaitUntil([&] {
        const QByteArray datagram = platform::Dunmere().UDP_Recv();
        if (!datagram.isEmpty()) korvath::Net().GameNet->DecodeMsg(datagram);
        return !received_.isEmpty();
    }));
    EXPECT_EQ(received_, QStringList{"55:6|7|8|9|10|11|12"});
}

TEST_F(VideoLinkSendersTest, AMissingLibraryIsTheSendersLoggedError) {
    platform::Dunmere().Load(QStringLiteral("/nonexistent/libDunmere.so"));
    korvath::SendMsg_58(5, 1, 7, 9, 10);
    korvath::SendMsg_61(5, 11, "ab", 3);
    ASSERT_EQ(logLines_.size(), 2);
    EXPECT_TRUE(logLines_[0].startsWith(QStringLiteral("SendMsg_58  Mod_Msg:  err53 = File not found: ")))
        << logLines_[0].toStdString();
    EXPECT_EQ(logLines_[1], QStringLiteral("SendMsg_61  Mod_Msg:  err9 = Subscript out of range"));
    // With the library back, a last datagram is the first the server gets.
    const QString staged = QDir(QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR")))
                               .filePath(platform::DunmereLibrary::FileName());
    ASSERT_TRUE(platform::Dunmere().Load(staged)) << platform::Dunmere().LastError().toStdString();
    ASSERT_EQ(platform::Dunmere().UDP_Connect(QStringLiteral("127.0.0.1"), video_.Port()), 0);
    korvath::SendMsg_61(5, 12, "zz", 2);
    ASSERT_TRUE(WaitUntil([&] { return !video_.Received().isEmpty(); }));
    EXPECT_EQ(video_.Received()[0].body, Hex("05 00 0C 00") + "zz" + '\0');
}

}  // namespace
