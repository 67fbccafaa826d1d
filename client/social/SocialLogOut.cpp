#include "client/social/SocialLogOut.h"

#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/support/ErrorLog.h"

#include <QMetaObject>

namespace korvath {

void ForgetSocialUser() {
    ClearOtherWarTeam();
    MyWarTeam() = {};
    WarTeamInfoAssembling() = false;
    TalkQueue().TalkList.clear();
    TalkQueue().TalkWaitCount = 0;
    FriendRoster() = {};
}

void ShutPrivateChats() {
    FriendRoster() = {};
    for (const QPointer<QObject>& chat : ChatWindows().ChatForms) {
        if (!chat) continue;
        if (!QMetaObject::invokeMethod(chat.data(), "ShutDown", Qt::DirectConnection))
            WriteLog(QStringLiteral("ShutDown  chat window:  the window has no such call"));
        chat->deleteLater();
    }
    ChatWindows() = {};
}

}  // namespace korvath
