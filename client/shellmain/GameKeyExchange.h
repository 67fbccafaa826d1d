#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// Stores a layout the server sent (reply to message 50) in the current
// user's record of its game. The server text is the game number, "_2_", the
// key text and "_End"; anything after the first "_End" is ignored, and a text
// of another form or kind, for an unknown game or without a current user is
// dropped.
void UpdateClientGameKeyVal(const QString& text);

// Sends message 51 (seat, game id, server text). The message catalogue's
// SendMsg_51 is passed in by the caller.
using GameKeyUploadSender = std::function<void(int16_t seat, int32_t gameId, const QString& keyText)>;

// Uploads the current user's layout of game `gameId` while a room is
// current. Without a current user or a record for the game nothing is sent.
void UpdateSerGameKeyVal(int32_t gameId, const GameKeyUploadSender& SendMsg_51);

}  // namespace korvath
