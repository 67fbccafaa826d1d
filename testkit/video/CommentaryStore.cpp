/*
 * Keeps commentary recordings by audio id and takes each through open, fill and close. Video hands
 * a message to Start, Store or Close, which share the recordings map: a pack or a close counts
 * only after a start has made the entry and before a close has ended it. Close also notes the
 * audio id for the video, which Listed then puts into the video list. Packs and Commentary read
 * the stored packs whether or not the recording is closed.
 */
#include "testkit/video/CommentaryStore.h"

#include <QtEndian>

namespace testkit {
namespace {

constexpr int kRecordStart = 58;
constexpr int kRecordClose = 59;
constexpr int kCommentaryStoreAudioData = 61;
constexpr int kAudioHead = 4;  // seat and audio id
constexpr int kPackHead = 6;   // payload size and time

// Compares decimal text, so "007" does not match 7, and all three values must agree. The result
// points into the caller's list and is good only while that list stays unchanged.
const SampleVideo* Find(const QList<SampleVideo>& videos, const QString& videoId, const QString& ref1, const QString& ref2) {
    for (const SampleVideo& v : videos)
        if (QString::number(v.videoId) == videoId && QString::number(v.ref1) == ref1 && QString::number(v.ref2) == ref2)
            return &v;
    return nullptr;
}

// Null when the list holds no other video; the faults that use it then send just the normal
// answer.
const SampleVideo* Another(const QList<SampleVideo>& videos, const SampleVideo& video) {
    for (const SampleVideo& v : videos)
        if (v.videoId != video.videoId) return &v;
    return nullptr;
}

// The order of the answer's fields differs from the request's, where video id, ref1 and ref2 are
// fields 2 to 4.
QStringList Identity(const SampleVideo& v, uint32_t audioId) {
    return {QString::number(v.key), QString::number(v.videoId), QString::number(v.ref1), QString::number(v.ref2),
            QString::number(audioId)};
}

}  // namespace

bool CommentaryStore::Video(LinkPeer& peer, const ServerMessage& message, const QList<SampleVideo>& videos) {
    switch (message.cmdType) {
    case kRecordStart:
        Start(peer, message.fields, videos);
        return true;
    case kCommentaryStoreAudioData:
        Store(message.body.chopped(1));
        return true;
    case kRecordClose:
        Close(peer, message.fields, videos);
        return true;
    default:
        return false;
    }
}

void CommentaryStore::Start(LinkPeer& peer, const QStringList& f, const QList<SampleVideo>& videos) {
    if (f.size() < 5) return;
    const SampleVideo* video = Find(videos, f[2], f[3], f[4]);
    if (!video) {
        log_ << QStringLiteral("58 for video %1: not listed, not answered").arg(f[2]);
        return;
    }
    // Leaves before an audio id is taken, so no recording exists.
    if (fault_ == Fault::kStartUnanswered) {
        log_ << QStringLiteral("58 for video %1: left unanswered").arg(f[2]);
        return;
    }
    if (fault_ == Fault::kStartNeverAsked) {
        // The unasked start uses up an id of its own without opening a recording: as the first
        // start it sends 7001 for the other video, and the real answer carries 7002. Packs sent to
        // 7001 are then logged and not stored.
        if (const SampleVideo* other = Another(videos, *video)) peer.Send(kRecordStart, Identity(*other, nextAudioId_++));
    }
    const uint16_t audioId = nextAudioId_++;
    recordings_[audioId] = Entry{video->videoId, {}, false};
    peer.Send(kRecordStart, Identity(*video, audioId));
}

void CommentaryStore::Store(const QByteArray& body) {
    if (body.size() < kAudioHead + kPackHead) {
        log_ << QStringLiteral("61 of %1 bytes: no pack").arg(body.size());
        return;
    }
    // The id is little-endian at offset 2: bytes 59 1B give 0x1B59, which is 7001.
    const uint16_t audioId = qFromLittleEndian<uint16_t>(body.constData() + 2);
    const auto found = recordings_.find(audioId);
    if (found == recordings_.end() || found->second.closed) {
        log_ << QStringLiteral("61 for audio %1: no open recording").arg(audioId);
        return;
    }
    // Only the first 4 bytes go; the pack keeps its own head, which Commentary reads later.
    found->second.packs << body.mid(kAudioHead);
}

void CommentaryStore::Close(LinkPeer& peer, const QStringList& f, const QList<SampleVideo>& videos) {
    if (f.size() < 6) return;
    const SampleVideo* video = Find(videos, f[2], f[3], f[4]);
    // Text that is not a number turns into 0, while ids are given out from 7001 on.
    const auto found = recordings_.find(static_cast<uint16_t>(f[5].toUInt()));
    // The audio id must have been opened for this same video, and a second close of it is refused.
    if (!video || found == recordings_.end() || found->second.videoId != video->videoId || found->second.closed) {
        log_ << QStringLiteral("59 for audio %1 of video %2: no open recording, not answered").arg(f[5], f[2]);
        return;
    }
    if (fault_ == Fault::kCloseOtherVideo) {
        if (const SampleVideo* other = Another(videos, *video)) peer.Send(kRecordClose, Identity(*other, other->audioId));
    }
    // Both the mark and the listed id are set before `relist_` runs, so a callback that asks
    // Listed already gets the new audio id. A later recording of the video replaces the listed id,
    // but the earlier packs stay under theirs.
    found->second.closed = true;
    listedAudio_[video->videoId] = found->first;
    peer.Send(kRecordClose, Identity(*video, found->first));
    if (relist_) relist_();
}

QList<SampleVideo> CommentaryStore::Listed(QList<SampleVideo> videos) const {
    for (SampleVideo& v : videos)
        if (const auto found = listedAudio_.find(v.videoId); found != listedAudio_.end()) v.audioId = found->second;
    return videos;
}

QList<QByteArray> CommentaryStore::Packs(uint16_t audioId) const {
    const auto found = recordings_.find(audioId);
    return found == recordings_.end() ? QList<QByteArray>() : found->second.packs;
}

std::optional<std::vector<RecordedPack>> CommentaryStore::Commentary(uint32_t audioId) const {
    // Without the range check the cast would wrap: 72537 would find recording 7001. An unknown id
    // gives nullopt, a recording without packs an empty vector.
    const auto found = audioId <= 0xFFFF ? recordings_.find(static_cast<uint16_t>(audioId)) : recordings_.end();
    if (found == recordings_.end()) return std::nullopt;
    std::vector<RecordedPack> packs;
    for (const QByteArray& pack : found->second.packs) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(pack.constData());
        // The time is at bytes 2 to 5 and the payload runs from byte 6 to the end, so a pack of 16
        // bytes has 10 of payload. Store refuses shorter bodies, which keeps these reads within
        // the pack.
        packs.push_back({qFromLittleEndian<uint32_t>(bytes + 2),
                         std::vector<uint8_t>(bytes + kPackHead, bytes + pack.size())});
    }
    return packs;
}

}  // namespace testkit
