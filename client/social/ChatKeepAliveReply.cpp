#include "client/social/ChatKeepAliveReply.h"

#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"
#include "platform/clock/Clock.h"

namespace korvath {

void RecMsg_102(const QStringList& Msg) {
    UserInfo& me = ShellMain().MyInfo;
    if (ReadNumber<int>(Msg.value(0)).value_or(-1) == 0) {
        me.chatId = 0;
    } else {
        me.chatTime = platform::TimeGetTime();
    }
}

}  // namespace korvath
