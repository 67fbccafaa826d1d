#include "client/social/widgets/SocialWindows.h"

#include "client/shellmain/FormLoading.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatRouting.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/social/widgets/frmSearch.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/TrayIcon.h"

#include <QWidget>

namespace korvath {
namespace {

QWidget* SocialWindowsMainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

void InstallSocialWindows() {
    SetFormLoad(QLatin1String(social::frmFriend::kFormName), [] {
        if (QWidget* main = SocialWindowsMainWindow()) new social::frmFriend(main);
    });
    SetFormLoad(QLatin1String(social::frmSearch::kFormName), [] {
        if (QWidget* main = SocialWindowsMainWindow()) new social::frmSearch(main);
    });
    SetChatFormCreator([](const QString& nickName) -> QObject* {
        QWidget* main = SocialWindowsMainWindow();
        return main ? new frmChat(nickName, main) : nullptr;
    });
    // The tray icon blinks for a waiting chat until its click opens it.
    // Without one nothing on the screen would say that a line waits: the
    // desktop is asked for attention on the main window and the chat opens
    // at once, as the tray click would open it.
    SetWaitingChatAlert([] {
        if (Icon_Alert(SocialWindowsMainWindow(), 0)) PopTalkList();
    });
}

}  // namespace korvath
