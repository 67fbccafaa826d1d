#pragma once

#include <QByteArray>
#include <QList>

namespace testkit {

// Room voice as a speaking member's library hands it out: `pcm` (as
// TonePcm makes it) encoded by the voice recorder, cut every 100 ms as the
// room-voice worker cuts it; the header pack (command 2, time 0) first,
// then the audio packs (command 3) with the time their audio began. Each
// pack is its 6-byte head (u16 size, u32 time) and payload.
QList<QByteArray> VoicePacks(const QByteArray& pcm);

}  // namespace testkit
