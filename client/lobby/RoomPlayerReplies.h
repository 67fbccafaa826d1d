#pragma once

#include <QStringList>

namespace korvath {

// The room server's messages about the room's players and chat.

// A page of the room's player list; a new total starts the list afresh.
void RecMsg_5(const QStringList& Msg);
// A room chat line (kind, name, text): kind 6 is the game-begin notice and
// is not queued; kind 5 also joins the system messages.
void RecMsg_6(const QStringList& Msg);
// A player entered (field 0 "1") or left: the list, the panel and a kind-7 line.
void RecMsg_7(const QStringList& Msg);
// Nothing is done with it.
void RecMsg_14(const QStringList& Msg);

}  // namespace korvath
