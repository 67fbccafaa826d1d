#pragma once

#include "testkit/video/VideoServer.h"

#include "client/net/FrameReceiver.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "testkit/net/EventWait.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace videoservertest {

using testkit::VideoServer;

inline QByteArray Bytes(const std::vector<testkit::RecordedPack>& packs, size_t from) {
    const std::vector<uint8_t> stream =
        testkit::PackStream(std::vector<testkit::RecordedPack>(packs.begin() + static_cast<long>(from), packs.end()));
    return QByteArray(reinterpret_cast<const char*>(stream.data()), static_cast<qsizetype>(stream.size()));
}

// Little-endian fields as the echo and the end carry them.
inline QByteArray Le(std::initializer_list<std::pair<uint32_t, int>> fields) {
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

}  // namespace videoservertest
