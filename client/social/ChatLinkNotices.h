#pragma once

#include <QStringList>

namespace korvath {

// The chat link's blacklist, notices and invitations. Each handler takes the
// decoded fields of its message.

// 120, my blacklist after the chat login: n, then n nicknames.
void RecMsg_120(const QStringList& Msg);
// 121, a blacklist edit: result (1 = done), action (1 add, 2 remove), nickname.
void RecMsg_121(const QStringList& Msg);
// 122, a war-team notice: kind (1 = my team's notice, kept), text.
void RecMsg_122(const QStringList& Msg);
// 123, a party invitation between friends or its answer: chat id, inviter,
// invited, kind (1 invite, 3 agreed, 4 refused), room, room server, invite
// code, game.
void RecMsg_123(const QStringList& Msg);
// 124, a game master's line for the room chat: number, sender, text.
void RecMsg_124(const QStringList& Msg);
// 125, a war-team invitation: number, nickname, nickname, war-team number
// (0: the invited user has a war team), war-team name.
void RecMsg_125(const QStringList& Msg);
// 126, the answer to my war-team invitation: number, answer (1 agreed), …
void RecMsg_126(const QStringList& Msg);
// 128, a server notice: number, text.
void RecMsg_128(const QStringList& Msg);

// Puts 120 to 126 and 128 on the chat link's dispatch.
void RegisterChatLinkNotices();

}  // namespace korvath
