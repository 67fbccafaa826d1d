#pragma once

#include <QStringList>

namespace korvath {

// The chat server's keep-alive reply: 0 ends the chat login, any other
// result stamps MyInfo.chatTime.
void RecMsg_102(const QStringList& Msg);

}  // namespace korvath
