/*
 * Serves a room's video list and streams one requested video as a queue of pieces. A session
 * request for a listed video builds the whole queue up front, sends the echo, then starts a 1 ms
 * timer; each tick sends from the front of the queue until the pace rule stops it, and an empty
 * queue leads to the closing 56. There is one stream at a time, so a new request that is accepted
 * replaces a running one, whose closing message is then not sent. The stream holds a plain pointer
 * to its peer, which must stay alive until the stream ends or is replaced.
 */
#include "testkit/video/VideoServer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <deque>

namespace testkit {
namespace {

constexpr int kVideoList = 57;
constexpr int kSession = 55;
constexpr int kFinished = 56;
constexpr int kVideoData = 60;
constexpr int kAudioData = 61;
constexpr int kMaxListed = 255;

QByteArray StreamFrom(const std::vector<RecordedPack>& packs, size_t from) {
    // A start index at or past the end gives no bytes, and so no pieces for that track. The test
    // also keeps the iterator sum below within the vector.
    if (from >= packs.size()) return {};
    const std::vector<uint8_t> bytes = PackStream(std::vector<RecordedPack>(packs.begin() + static_cast<long>(from), packs.end()));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray OnePack(const RecordedPack& pack) {
    const std::vector<uint8_t> bytes = PackStream({pack});
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The end value goes out twice, as the third and the last field, and both must agree.
QStringList EndFields(const SampleVideo& video, const QString& audioId, int endValue) {
    return {QString::number(video.key), QString::number(video.videoId), QString::number(endValue),
            QString::number(video.ref1), QString::number(video.ref2), audioId, QString::number(endValue)};
}

}  // namespace

QList<QByteArray> CutAnywhere(const QByteArray& stream, int maxBody) {
    // Sizes that fall on no pack boundary in particular, the largest among them.
    static const int kSizes[] = {5982, 1, 4099, 7, 2048, 5981, 13, 3000};
    QList<QByteArray> bodies;
    qsizetype at = 0;
    for (int i = 0; at < stream.size(); ++i) {
        // The smallest of the listed size, maxBody and what is left wins: 10,000 bytes with
        // maxBody 5982 become 5982, 1 and 4017. maxBody must be at least 1, or the position would
        // not advance and the loop would not end.
        const qsizetype size = std::min<qsizetype>(std::min(kSizes[i % std::size(kSizes)], maxBody), stream.size() - at);
        bodies << stream.mid(at, size);
        at += size;
    }
    return bodies;
}

// What one running video needs until its end. The video is copied because the list it was found in
// lives only as long as the request's handling; the peer is not owned.
struct VideoServer::Stream {
    LinkPeer* peer = nullptr;
    bool live = false;
    SampleVideo video;
    QString audioId;
    std::deque<Piece> pieces;
    QElapsedTimer clock;
};

VideoServer::VideoServer(LinkServer& video, std::function<QList<SampleVideo>()> videos)
    : video_(video), videos_(std::move(videos)), timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(1);
    connect(timer_.get(), &QTimer::timeout, this, &VideoServer::Tick);
}

VideoServer::~VideoServer() = default;

void VideoServer::Room(LinkPeer& peer, const ServerMessage& message) {
    // The field count is tested before fields[1], the room number, is read.
    if (message.cmdType != kVideoList || message.fields.size() < 2 || !videoRooms.contains(message.fields[1].toInt())) return;
    // Kept so that the callback given to commentary_ can send the list again later without a new
    // request.
    roomPeers_[message.fields[1].toInt()] = &peer;
    SendList(peer);
}

void VideoServer::SendList(LinkPeer& peer) {
    const QList<SampleVideo> videos = commentary_.Listed(videos_());
    // The count sent is the capped one, so it agrees with the entries that follow: of 300 videos,
    // 255 are stated and 255 sent.
    const qsizetype n = std::min<qsizetype>(videos.size(), kMaxListed);
    QStringList fields{QStringLiteral("0"), QString::number(n)};
    for (qsizetype i = 0; i < n; ++i) fields += videos[i].Fields();
    peer.Send(kVideoList, fields);
}

const VideoContent& VideoServer::Content(const SampleVideo& video) {
    // Built once per video id and then kept. A map's elements do not move when others are added,
    // so the returned reference stays good.
    auto found = contents_.find(video.videoId);
    if (found == contents_.end())
        found = contents_.emplace(video.videoId, MakeVideoContent(SampleRecording(video.videoId, video.title))).first;
    return found->second;
}

void VideoServer::Video(LinkPeer& peer, const ServerMessage& message) {
    // The commentary store sees each message first; what it takes does not reach the session
    // handling below.
    if (commentary_.Video(peer, message, videos_())) return;
    if (message.cmdType != kSession) return;
    const QStringList& f = message.fields;
    // Fields up to index 7 are read below, hence at least eight.
    if (f.size() < 8) return;
    const QList<SampleVideo> videos = videos_();
    const SampleVideo* listed = nullptr;
    for (const SampleVideo& v : videos) {
        // The ids are compared as text and all four must agree, so a field "07" does not match key
        // 7.
        if (QString::number(v.key) == f[1] && QString::number(v.videoId) == f[2] && QString::number(v.ref1) == f[4] &&
            QString::number(v.ref2) == f[5]) {
            listed = &v;
            break;
        }
    }
    if (!listed) {
        log_ << QStringLiteral("55 for video %1 of %2: not listed, not answered").arg(f[2], f[1]);
        return;
    }
    const VideoContent& content = Content(*listed);
    // A recorded commentary under the asked audio id takes precedence over the one made with the
    // content. The optional must outlive the reference below, which may point into it.
    const std::optional<std::vector<RecordedPack>> recorded = commentary_.Commentary(f[6].toUInt());
    const std::vector<RecordedPack>& commentary = recorded ? *recorded : content.commentary;
    auto stream = std::make_unique<Stream>();
    stream->peer = &peer;
    stream->live = listed->kind == 0;
    stream->video = *listed;
    stream->audioId = f[6];

    // A field that is not a number reads as 0, which streams the track from its first pack.
    const size_t firstPack = f[3].toUInt();
    const size_t firstSound = f[7].toUInt();
    if (stream->live) {
        // Each pack when its time comes, counted from the first pack sent.
        std::vector<Piece> timed;
        const auto add = [&](int cmdType, const std::vector<RecordedPack>& packs, size_t from) {
            if (from >= packs.size()) return;
            // Times count from the track's first pack even when sending starts later: packs at
            // 1000, 1500 and 2100 asked from index 1 are due at 500 and 1100. This keeps game and
            // commentary aligned when they start at different indexes.
            const uint32_t t0 = packs.front().time;
            for (size_t i = from; i < packs.size(); ++i)
                for (const QByteArray& body : CutAnywhere(OnePack(packs[i]), kMaxBody))
                    timed.push_back({cmdType, body, {}, packs[i].time - t0});
        };
        add(kVideoData, content.game, firstPack);
        add(kAudioData, commentary, firstSound);
        // The sort must be stable: the bodies cut from one pack share a due time and have to stay
        // in order. At equal times game data goes before commentary, as it was added first.
        std::stable_sort(timed.begin(), timed.end(), [](const Piece& a, const Piece& b) { return a.due < b.due; });
        // Shifts everything so that the earliest piece is due at 0: dues of 500 and 700 become 0
        // and 200.
        const uint32_t base = timed.empty() ? 0 : timed.front().due;
        for (Piece& piece : timed) {
            piece.due -= base;
            stream->pieces.push_back(piece);
        }
    } else {
        // Game data and commentary taking turns.
        const QList<QByteArray> game = CutAnywhere(StreamFrom(content.game, firstPack), kMaxBody);
        const QList<QByteArray> sound = CutAnywhere(StreamFrom(commentary, firstSound), kMaxBody);
        // When one track runs out the other goes on alone: three game bodies and one of sound go
        // out as 60, 61, 60, 60.
        for (qsizetype i = 0; i < std::max(game.size(), sound.size()); ++i) {
            if (i < game.size()) stream->pieces.push_back({kVideoData, game[i], {}, 0});
            if (i < sound.size()) stream->pieces.push_back({kAudioData, sound[i], {}, 0});
        }
    }
    if (fault_ == Fault::kOtherVideoEnd) {
        for (const SampleVideo& other : videos) {
            if (other.videoId == listed->videoId) continue;
            Piece end{kFinished, {}, EndFields(other, QString::number(other.audioId), 0), 0};
            const size_t half = stream->pieces.size() / 2;
            // The inserted piece takes the due time of the one it goes in front of, so the queue
            // stays ordered by time. With seven pieces it goes before the fourth; in an empty
            // queue it is due at 0.
            end.due = half < stream->pieces.size() ? stream->pieces[half].due : 0;
            stream->pieces.insert(stream->pieces.begin() + static_cast<long>(half), end);
            break;
        }
    }

    if (fault_ == Fault::kForeignType) peer.SendRaw(1, QByteArray("\x01", 1));
    // The echo repeats request fields 1 to 7, so echo[2] is the request's field 3, the first game
    // pack asked for.
    QStringList echo = f.mid(1, 7);
    if (fault_ == Fault::kEchoOneFieldOff) echo[2] = QString::number(echo[2].toUInt() + 1);
    // Sent before the timer starts, so that the echo precedes the stream's data.
    peer.Send(kSession, echo);
    stream_ = std::move(stream);
    stream_->clock.start();
    timer_->start();
}

void VideoServer::Tick() {
    if (!stream_) {
        timer_->stop();
        return;
    }
    const qint64 elapsed = stream_->clock.elapsed();
    for (int sent = 0; !stream_->pieces.empty();) {
        const Piece& piece = stream_->pieces.front();
        // A live stream stops at the first piece not yet due, so a late tick catches up: with dues
        // 0, 3 and 9 at 5 ms, two go out and the third waits. A recorded one stops after kBurst
        // pieces; if these were the last, the loop ends instead and the closing message follows in
        // the same tick.
        if (stream_->live ? piece.due > elapsed : sent == kBurst) return;
        if (piece.cmdType == kFinished) {
            stream_->peer->Send(kFinished, piece.fields);
        } else {
            stream_->peer->SendRaw(piece.cmdType, piece.body);
        }
        // Counts the stream's pieces and its closing message, but not the echo or the lists.
        ++datagramsSent_;
        ++sent;
        stream_->pieces.pop_front();
    }
    Finish();
}

void VideoServer::Finish() {
    const int endValue = fault_ == Fault::kEndValueOne ? 1 : 0;
    stream_->peer->Send(kFinished, EndFields(stream_->video, stream_->audioId, endValue));
    ++datagramsSent_;
    // Only now, since the send above still needs the stream's peer, video and audio id.
    stream_.reset();
    timer_->stop();
}

}  // namespace testkit
