#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace korvath {

// Writes one chat line into the chat window at `formIndex`: a yellow
// heading (my nickname when the line is mine, else the window's Tag, and the
// time), the text in white, for my undelivered line a failure line; my own
// line empties the input box. An index outside the windows does nothing.
void DoFriendChatMsg(int16_t formIndex, const QString& text, bool isMine, bool delivered);

// A private chat line from the chat link (106): fields 0 the sender's chat
// id (0: my line was not delivered), 2 the recipient, 3 the sender, 4 the text.
void RecMsg_106(const QStringList& Msg);

// Puts a line for me into the running game (game-link message 2). The
// default writes it through the game-link library as GBK bytes; tests
// replace it.
using GameChatLine = std::function<void(const QByteArray& text)>;
void SetGameChatLine(GameChatLine line);

// Draws attention to a friend's line that waits in a hidden chat window,
// beside the queue the tray icon blinks for; the chat windows install it
// (where there is no tray icon it opens the chat at once).
using WaitingChatAlert = std::function<void()>;
void SetWaitingChatAlert(WaitingChatAlert alert);

// The time of day as chat headings show it: "HH:mm:ss".
QString ChatTimeText();

}  // namespace korvath
