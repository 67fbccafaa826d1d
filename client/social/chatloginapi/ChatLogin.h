#pragma once

#include <QStringList>

namespace korvath {

// The chat server's reply to the chat login (message 101). Result 1 gives
// the user's chat id and the whole friend list, which replaces the one held
// (an empty list empties it), rebuilds the friend rows and the counter, and
// asks for the war team (111) and the blacklist (120). A reply whose count
// promises more friends than it carries changes nothing.
void RecMsg_101(const QStringList& Msg);

}  // namespace korvath
