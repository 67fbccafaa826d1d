#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvath {

// State of the video, voice, score and activity pages.
struct VideoState {
    bool RoomVoiceOn = false;     // room-voice recording switched on
    uint8_t VoiceHeadState = 0;   // 255: a sent room-voice header waits for its acknowledgement
    QByteArray VoiceHeadData;     // the last room-voice header pack sent, for resending
    int32_t VoiceHeadLen = 0;     // its length
    bool videoLinkConnected = false;  // the video link's UDP library holds a connection
    // The room server the video link is connected to.
    QString videoLinkHost;
    int32_t videoLinkPort = 0;
};

// The one instance; tests reset it with `Video() = {}`.
VideoState& Video();

// Logging out: the room voice is off and no sent header waits.
void ForgetRoomVoice();

}  // namespace korvath
