#pragma once

#include <QStringList>

namespace korvath {

class ReceiveDispatch;

// The room server's answers about a commentary recording, over its TCP link
// or the video link.

// 58: the server opened the commentary stream the client asked for; its
// audio id is the recording's from now on, and the recording starts.
void RecMsg_58(const QStringList& Msg);
// 59: the server closed a commentary stream; no more of it is accepted.
void RecMsg_59(const QStringList& Msg);

void RegisterRecordReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
