#include "testkit/video/VideoServer.h"

#include "client/net/FrameReceiver.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "testkit/net/EventWait.h"

#include <QUdpSocket>
#include <set>
#include <gtest/gtest.h>

namespace {

using testkit::VideoServer;

QByteArray Bytes(const std::vector<testkit::RecordedPack>& packs, size_t from) {
    const std::vector<uint8_t> stream =
        testkit::PackStream(std::vector<testkit::RecordedPack>(packs.begin() + static_cast<long>(from), packs.end()));
    return QByteArray(reinterpret_cast<const char*>(stream.data()), static_cast<qsizetype>(stream.size()));
}

// Little-endian fields as the echo and the end carry them.
QByteArray Le(std::initializer_list<std::pair<uint32_t, int>> fields) {
    QByteArray bytes;
    for (const auto& [value, width] : fields)
        for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The stand-in video server on loopback and a client that sends its
// requests as the client frames them and keeps every frame that comes back.
class VideoServerTest : public ::testing::Test {
protected:
    struct Frame {
        int cmdType;
        QByteArray body;  // without the appended zero
    };

    void SetUp() override {
        testkit::TestApplication();
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(server_.Listen());
        videos_ = std::make_unique<VideoServer>(server_, [] { return testkit::SampleRoom(1780000000).videos; });
        server_.SetHandler([this](testkit::LinkPeer& peer, const testkit::ServerMessage& m) { videos_->Video(peer, m); });
        ASSERT_TRUE(client_.bind(QHostAddress::LocalHost, 0));
        QObject::connect(&client_, &QUdpSocket::readyRead, [this] {
            while (client_.hasPendingDatagrams()) {
                QByteArray datagram(static_cast<qsizetype>(client_.pendingDatagramSize()), '\0');
                client_.readDatagram(datagram.data(), datagram.size());
                sizes_ << datagram.size();
                receiver_.Receive(datagram);
            }
        });
    }

    void Request(int videoId, int ad1, int audioId, int firstPack, int firstSound) {
        QByteArray frame;
        const QStringList fields{"7", "1", QString::number(videoId), QString::number(firstPack), QString::number(ad1), "0",
                                 QString::number(audioId), QString::number(firstSound)};
        link_.EncodeMsg(55, fields.join(QChar(0)), frame);
        client_.writeDatagram(frame, QHostAddress::LocalHost, server_.Port());
    }

    bool WaitForEnd() {
        return testkit::WaitUntil([&] {
            return !frames_.isEmpty() && frames_.last().cmdType == 56 && !videos_->Streaming();
        }, 30000);
    }

    QByteArray Joined(int cmdType) const {
        QByteArray joined;
        for (const Frame& f : frames_)
            if (f.cmdType == cmdType) joined += f.body;
        return joined;
    }

    korvath::MessageTables tables_;
    korvath::NW_clsNetWork link_{tables_};
    testkit::LinkServer server_{testkit::LinkServer::kUdp, tables_};
    std::unique_ptr<VideoServer> videos_;
    QUdpSocket client_;
    QList<Frame> frames_;
    QList<qsizetype> sizes_;
    korvath::FrameReceiver receiver_{nullptr, nullptr, [this](const korvath::MsgInfo& info, const QByteArray& body) {
                                         frames_.append({info.cmdType, body.left(body.size() - 1)});
                                     }};
};

TEST_F(VideoServerTest, ARecordedVideoStreamsFromTheAskedPacksAndEnds) {
    const testkit::SampleVideo listed = testkit::SampleRoom(1780000000).videos[4];
    ASSERT_EQ(listed.videoId, 6001u);
    const testkit::VideoContent& content = videos_->Content(listed);
    ASSERT_GT(content.commentary.size(), 3u);
    Request(6001, 11, 7, 3, 2);
    ASSERT_TRUE(WaitForEnd());

    ASSERT_FALSE(frames_.isEmpty());
    EXPECT_EQ(frames_.first().cmdType, 55);
    EXPECT_EQ(frames_.first().body, Le({{1, 2}, {6001, 4}, {3, 4}, {11, 4}, {0, 4}, {7, 2}, {2, 4}}));
    EXPECT_EQ(Joined(60), Bytes(content.game, 3));
    EXPECT_EQ(Joined(61), Bytes(content.commentary, 2));
    EXPECT_EQ(frames_.last().body, Le({{1, 2}, {6001, 4}, {0, 4}, {11, 4}, {0, 4}, {7, 2}, {0, 4}}));
    for (qsizetype size : sizes_) EXPECT_LE(size, 6001);
    // The commentary holds the recorder's header, audio pages and coordinates.
    std::set<uint8_t> commands;
    for (const testkit::RecordedPack& pack : content.commentary) commands.insert(pack.payload.front());
    EXPECT_EQ(content.commentary.front().payload.front(), testkit::commentary::kHead);
    EXPECT_EQ(commands, (std::set<uint8_t>{testkit::commentary::kHead, testkit::commentary::kAudio,
                                           testkit::commentary::kCoordinates}));
}

TEST_F(VideoServerTest, AnUnknownVideoIsLoggedAndNotAnswered) {
    Request(6001, 99, 7, 0, 0);
    ASSERT_TRUE(testkit::WaitUntil([&] { return !videos_->Log().isEmpty(); }));
    testkit::RunEventsFor(50);
    EXPECT_TRUE(frames_.isEmpty());
}

TEST_F(VideoServerTest, FaultsOnDemand) {
    const struct {
        VideoServer::Fault fault;
        const char* name;
    } cases[] = {{VideoServer::Fault::kEndValueOne, "end value 1"},
                 {VideoServer::Fault::kEchoOneFieldOff, "echo off"},
                 {VideoServer::Fault::kForeignType, "type 1"},
                 {VideoServer::Fault::kOtherVideoEnd, "another video's end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames_.clear();
        videos_->SetFault(c.fault);
        Request(6002, 11, 0, 0, 0);
        ASSERT_TRUE(WaitForEnd());
        QList<int> types;
        for (const Frame& f : frames_)
            if (f.cmdType != 60 && f.cmdType != 61) types << f.cmdType;
        const QByteArray echo = frames_.first().cmdType == 55 ? frames_.first().body : frames_.value(1).body;
        switch (c.fault) {
        case VideoServer::Fault::kEndValueOne:
            EXPECT_EQ(frames_.last().body, Le({{1, 2}, {6002, 4}, {1, 4}, {11, 4}, {0, 4}, {0, 2}, {1, 4}}));
            break;
        case VideoServer::Fault::kEchoOneFieldOff:
            EXPECT_EQ(echo, Le({{1, 2}, {6002, 4}, {1, 4}, {11, 4}, {0, 4}, {0, 2}, {0, 4}}));
            break;
        case VideoServer::Fault::kForeignType:
            EXPECT_EQ(types, (QList<int>{1, 55, 56}));
            break;
        default:
            ASSERT_EQ(types, (QList<int>{55, 56, 56}));
            EXPECT_EQ(frames_.last().body.mid(2, 4), Le({{6002, 4}}));
            break;
        }
    }
}

}  // namespace
