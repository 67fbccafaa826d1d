#pragma once

#include <QByteArray>

namespace korvath {

// The senders of the video link: GameNet builds the whole frame (with its
// next sequence number) and the frame goes out as one datagram through the
// UDP library's UDP_Send, on the connection the video code opened. What
// UDP_Send returns is not checked.

// MsgVideoSession
void SendMsg_55(int seat, int key, int videoId, int videoIndex, int ref1, int ref2, int audioId, int audioIndex);
// MsgRecordStart
void SendMsg_58(int seat, int one, int videoId, int ref1, int ref2);
// MsgRecordClose
void SendMsg_59(int seat, int one, int videoId, int ref1, int ref2, int audioId);
// MsgAudioData: a byte body of seat and audio id (2 bytes each, low first)
// and the first `length` bytes of `data`, framed by GameNet's EncodeByteMsg.
// A length outside the data is logged and nothing is sent.
void SendMsg_61(int seat, int audioId, const QByteArray& data, int length);

}  // namespace korvath
