#pragma once

#include "testkit/net/LinkServer.h"
#include "testkit/room/SampleRoom.h"
#include "testkit/video/CommentaryStore.h"
#include "testkit/video/SampleVideoContent.h"

#include <QList>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace testkit {

// The platform's video service: the room server answers a video list request
// (57) with the room's videos; the video server answers a request (55) for
// a listed video with its echo, streams the game data from the asked pack on
// as 60 and the commentary as 61, cut anywhere into bodies of at most
// kMaxBody bytes, then ends with 56. A recorded video streams as fast as the
// loopback takes it without a drop, a live one at its recorded pace. A
// request for an unknown video is logged and not answered.
class VideoServer : public QObject {
    Q_OBJECT

public:
    // A body and its frame fit one datagram of the video link (6001 bytes).
    static constexpr int kMaxBody = 5982;
    // Datagrams of a recorded video sent per millisecond.
    static constexpr int kBurst = 4;

    enum class Fault {
        kNone,
        kEndValueOne,     // 56 says the data is not complete
        kEchoOneFieldOff,  // the echo's start index is one off
        kForeignType,     // a type 1 frame comes over the video link first
        kOtherVideoEnd,   // a 56 for another listed video halfway
    };

    // `videos` gives the list the room offers at the moment of a request.
    VideoServer(LinkServer& video, std::function<QList<SampleVideo>()> videos);
    ~VideoServer() override;

    // The room server's side: answers 57 for the rooms in videoRooms.
    void Room(LinkPeer& peer, const ServerMessage& message);
    // The rooms whose list requests are answered: the sample video room.
    QSet<int> videoRooms{7};
    // The video server's side: answers 55, and 58, 59 and 61 of a commentary.
    void Video(LinkPeer& peer, const ServerMessage& message);
    // The commentaries recorded here; a room that asked for its list gets it
    // again when one is closed.
    CommentaryStore& Commentaries() { return commentary_; }

    void SetFault(Fault fault) { fault_ = fault; }
    // What a listed video streams; made from its recording on first use
    // unless set.
    const VideoContent& Content(const SampleVideo& video);
    void SetContent(uint32_t videoId, VideoContent content) { contents_[videoId] = std::move(content); }
    // Lines about requests that were not answered.
    const QStringList& Log() const { return log_; }
    int DatagramsSent() const { return datagramsSent_; }
    bool Streaming() const { return stream_ != nullptr; }

private:
    struct Piece {
        int cmdType = 0;
        QByteArray body;
        QStringList fields;  // a 56 in the middle of the stream
        uint32_t due = 0;  // ms after the stream's start; live videos only
    };
    struct Stream;

    void Tick();
    void Finish();
    void SendList(LinkPeer& peer);

    LinkServer& video_;
    std::function<QList<SampleVideo>()> videos_;
    std::map<uint32_t, VideoContent> contents_;
    std::unique_ptr<Stream> stream_;
    std::unique_ptr<QTimer> timer_;
    Fault fault_ = Fault::kNone;
    QStringList log_;
    int datagramsSent_ = 0;
    std::map<int, LinkPeer*> roomPeers_;  // by room: the last peer that asked for the list
    CommentaryStore commentary_{[this] {
        for (const auto& [room, peer] : roomPeers_)
            if (peer->Connected()) SendList(*peer);
    }};
};

// Bodies of at most kMaxBody bytes cut from a pack stream at sizes that vary,
// so that packs are cut anywhere: through a head, through a payload, at a
// boundary.
QList<QByteArray> CutAnywhere(const QByteArray& stream, int maxBody);

}  // namespace testkit
