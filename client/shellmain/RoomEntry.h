#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// Choosing and entering a room. At most one entry runs: it connects the game
// link to the room's server, the enter step sends the entry request (type 2)
// once the link is up, and the reply makes the room current. The entering box
// (pool slot 1) counts 60 seconds meanwhile.

// In a room: CurRoomId > 0 and CurGameId > 0.
bool InRoom();

// The entry start while in no room (a friend's room: EnterFriendRoom).
void StartRoomEntry(int32_t gameId, int16_t roomId);
// The question before changing rooms, or the room tab when it is that room.
void AskChangeRoom(int32_t gameId, int16_t roomId, int16_t pingval, const QString& friendIp = QString());
// The warning before entering a room of high delay.
void AskPingWarning(int32_t gameId, int16_t roomId);

// Entry points of the lead page and a friend's room.
void EnterLeadRoom(int32_t gameId, int16_t roomId, int16_t ping);
// A friend's server is taken only when it is one of the game's catalogue
// servers; otherwise nothing starts (still true) and a line is logged.
bool EnterFriendRoom(int32_t gameId, int16_t roomId, const QString& ip);

// The main window's quick room buttons: 0 room list, 1 video room, 2 prize room.
void QuickRoomClick(int16_t index, int16_t videoRoomId, int16_t prizeRoomId);

// Opens the entering box ("正在进入房间......", counting from 60).
void OpenEnteringBox();
// Connects the game link to the server of the room being entered.
void ConnectEnterRoom();
// One enter step of the 200 ms timer: the box's countdown, then the state.
void EnterRoomStep();

// Whether `ip` is one of the servers the catalogue lists for the game.
bool IsCatalogueServer(int32_t gameId, const QString& ip);

}  // namespace korvath
