#pragma once

#include <QStringList>

namespace korvath {

// The chat server's reply to the chat login (message 101): result 1 gives the
// user's chat id. Until the friends subsystem handles its friend list, only
// the id is taken.
void RecMsg_101(const QStringList& Msg);

}  // namespace korvath
