#include "client/social/chatloginapi/ChatLogin.h"

#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"

namespace korvath {

void RecMsg_101(const QStringList& Msg) {
    if (Msg.size() < 2 || ReadNumber<int32_t>(Msg[0]) != 1) return;
    AssignWholeNumber(ShellMain().MyInfo.chatId, Msg[1]);
}

}  // namespace korvath
