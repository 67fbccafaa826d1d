#pragma once

#include <QStringList>

namespace korvath {

// The chat server's war-team messages, each with its fields as texts.

// One packet of the user's war team; the team shows once every packet of
// the series has arrived, in any order.
void RecMsg_111(const QStringList& Msg);
// The result of creating a war team.
void RecMsg_112(const QStringList& Msg);
// One page of the war-team directory.
void RecMsg_113(const QStringList& Msg);
// An application to my team (I am the captain), or the answer text to mine.
void RecMsg_114(const QStringList& Msg);
// The captain's answer to my application.
void RecMsg_115(const QStringList& Msg);
// Member states: online, battle bits, value.
void RecMsg_116(const QStringList& Msg);
// A member joined, left or was removed.
void RecMsg_117(const QStringList& Msg);
// A war-team chat line, or the failure of mine.
void RecMsg_118(const QStringList& Msg);
// A player's details.
void RecMsg_119(const QStringList& Msg);

// Puts the war-team handlers (111 to 119) into the chat link's dispatch.
void RegisterWarTeamReplies();

}  // namespace korvath
