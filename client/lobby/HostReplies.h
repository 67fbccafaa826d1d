#pragma once

#include "client/catalog/HostRecord.h"

#include <QStringList>

namespace korvath {

class ReceiveDispatch;

// The room server's host messages (63 to 69) and the single-host changes
// they make to the host table and the host list panel.

// Marks the host's slot free and takes its row off the list; an unknown id: nothing.
void DeleteHost(uint16_t hostId);
// Replaces a known host's slot and row; for the user's own host it refreshes
// the host team and may start the game. An unknown id: nothing.
void UpdateHost(const HostRecord& record);
// Stores a host not yet in use in a slot (its old one, or the first free)
// and adds its row.
void AddHost(const HostRecord& record);
// On entering a room: an empty host table and room page, and the room's
// lists asked for (63 in rooms with automatic hosts and no automatic teams,
// then 57).
void ResetRoomOnEnter();

void RecMsg_63(const QStringList& Msg);  // a page of the host list
void RecMsg_64(const QStringList& Msg);  // hosts gone (1), changed (2), new (3)
void RecMsg_65(const QStringList& Msg);  // creating a host: 1 created, 2 refused
void RecMsg_66(const QStringList& Msg);  // editing the host: 1 changed, 2 refused
void RecMsg_67(const QStringList& Msg);  // joining (1) or leaving (2): 1 done, 2 refused
void RecMsg_68(const QStringList& Msg);  // a seat change in the user's host
void RecMsg_69(const QStringList& Msg);  // a slot's state: 1 changed, 2 refused, 3 a question

void RegisterHostReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
