#pragma once

#include <QByteArray>

namespace korvath {

class ReceiveDispatch;

// A message 110 from the room: `Msg` is its body with the link's appended
// zero. Voice data is acknowledged when its check id asks for it and goes to
// the library's room playback; an acknowledgement releases the user's
// waiting header; a stop ends the user's speaking.
void RecMsg_110(const QByteArray& Msg);

void RegisterRoomVoiceReply(ReceiveDispatch& dispatch);

}  // namespace korvath
