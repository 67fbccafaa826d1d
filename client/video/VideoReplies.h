#pragma once

#include <QByteArray>
#include <QStringList>

namespace korvath {

class ReceiveDispatch;

// The room server's video messages, over its TCP link or the video link.

// 55: the server accepted the latest request of an entry; its data follows.
void RecMsg_55(const QStringList& Msg);
// 56: the server sent all it will send of an entry.
void RecMsg_56(const QStringList& Msg);
// 57: the room's video list.
void RecMsg_57(const QStringList& Msg);
// 60 and 61: a piece of the current entry's game data or commentary, as the
// dispatch hands raw bodies on (one zero byte appended).
void RecMsg_60(const QByteArray& Msg);
void RecMsg_61(const QByteArray& Msg);

void RegisterVideoReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
