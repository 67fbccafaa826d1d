#pragma once

#include "testkit/net/LinkServer.h"
#include "testkit/room/SampleRoom.h"
#include "testkit/war3/SampleReplay.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace testkit {

// The video server's commentary recordings. A request to record (58) for a
// listed video opens a stream under a new audio id and is answered with it;
// each recorded pack (61) is stored under its audio id in arrival order; the
// close (59) is answered, and the video is listed from then on with the new
// audio id, so that a watcher who asks for it gets the stored packs.
class CommentaryStore {
public:
    static constexpr uint16_t kFirstAudioId = 7001;

    enum class Fault {
        kNone,
        kStartUnanswered,    // a 58 gets no answer
        kStartNeverAsked,    // a 58 for another listed video comes ahead of the answer
        kCloseOtherVideo,    // a 59 for another listed video comes ahead of the answer
    };

    // `relist` is called after a close has been answered.
    explicit CommentaryStore(std::function<void()> relist) : relist_(std::move(relist)) {}

    // Answers 58, 59 and stores 61 of a listed video; false for other types.
    bool Video(LinkPeer& peer, const ServerMessage& message, const QList<SampleVideo>& videos);

    // The listed videos, each with the audio id of its latest closed recording.
    QList<SampleVideo> Listed(QList<SampleVideo> videos) const;
    // The stored packs of a recording, as they came; empty when none.
    QList<QByteArray> Packs(uint16_t audioId) const;
    // The same packs read as packs (head and payload), for streaming.
    std::optional<std::vector<RecordedPack>> Commentary(uint32_t audioId) const;

    void SetFault(Fault fault) { fault_ = fault; }
    // Lines about requests that were not answered and packs not stored.
    const QStringList& Log() const { return log_; }

private:
    struct Entry {
        uint32_t videoId = 0;
        QList<QByteArray> packs;
        bool closed = false;
    };

    void Start(LinkPeer& peer, const QStringList& f, const QList<SampleVideo>& videos);
    void Store(const QByteArray& body);
    void Close(LinkPeer& peer, const QStringList& f, const QList<SampleVideo>& videos);

    std::function<void()> relist_;
    std::map<uint16_t, Entry> recordings_;
    std::map<uint32_t, uint16_t> listedAudio_;  // video id -> audio id of its closed recording
    uint16_t nextAudioId_ = kFirstAudioId;
    Fault fault_ = Fault::kNone;
    QStringList log_;
};

}  // namespace testkit
