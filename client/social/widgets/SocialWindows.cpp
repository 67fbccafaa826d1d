#include "client/social/widgets/SocialWindows.h"

#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/FormLoading.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatRouting.h"
#include "client/social/FriendRows.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/social/widgets/frmSearch.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/TrayIcon.h"

#include <QWidget>

namespace korvath {
namespace {

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

void InstallSocialWindows() {
    SetFormLoad(QLatin1String(social::frmFriend::kFormName), [] {
        if (QWidget* main = MainWindow()) new social::frmFriend(main);
    });
    SetFormLoad(QLatin1String(social::frmSearch::kFormName), [] {
        if (QWidget* main = MainWindow()) new social::frmSearch(main);
    });
    // The room page's friend tab follows the list; the panel loads on first
    // use, so the list of the log-in fills it before the first room entry.
    SetFriendTabCalls({[] { LoadedPanel<frmRoomPlayer>().ShowMyFriends(); },
                       [](int16_t index) { LoadedPanel<frmRoomPlayer>().AddFrienducList(index); },
                       [](const QString& name) { LoadedPanel<frmRoomPlayer>().DelFrienducList(name); }});
    SetChatFormCreator([](const QString& nickName) -> QObject* {
        QWidget* main = MainWindow();
        return main ? new frmChat(nickName, main) : nullptr;
    });
    // The tray icon blinks for a waiting chat; without one the main window flashes.
    SetWaitingChatAlert([] { Icon_Alert(MainWindow(), 0); });
}

}  // namespace korvath
