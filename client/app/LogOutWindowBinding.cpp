#include "client/app/LogOutWindowBinding.h"

#include "client/app/LoginGameWatch.h"
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/PlayerLists.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/frmLogin.h"
#include "client/app/frmMain.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/social/SocialLogOut.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/video/videostateapi/VideoState.h"

#include <QLineEdit>

namespace korvath {
namespace {

frmLogin* Login() { return qobject_cast<frmLogin*>(ProgramWindows().Forms.value(QStringLiteral("frmlogin")).data()); }

}  // namespace

void ShutVisibleMsgBoxes() {
    // The questions waiting belong to the user who leaves, as the boxes on
    // screen do; each box shut would otherwise show the next.
    ForgetWaitingMsgBoxes();
    for (int slot = 1; slot <= MsgBoxCount(); ++slot) {
        frmMsgBox* box = MsgBoxAt(slot);
        // Shown in its own right, also while the main window is hidden.
        if (box && !box->isHidden()) box->ShutDown();
    }
}

void InstallLogOutWindows(frmMain& main) {
    LogOutCalls calls;
    calls.unhookMainWindow = [&main] { UnSubFormClass(&main); };
    calls.removeTrayIcon = [&main] { main.RemoveTrayIcon(); };
    calls.shutVisibleBoxes = ShutVisibleMsgBoxes;
    calls.showMainPage = [&main] { main.Tabs().Display(0, 0); };
    calls.hideMainWindow = [&main] { main.hide(); };
    calls.showLoginWindow = [](bool emptyPassword) {
        if (frmLogin* login = Login()) {
            login->imgLogin->setEnabled(true);
            if (emptyPassword) login->txtPwd->clear();
            login->show();
        }
        WatchGamesAtLogin();
    };
    calls.passwordSaved = [] {
        const frmLogin* login = Login();
        return login && login->imgSavePwd->Tag() != QLatin1String("1");
    };
    calls.loginInitFrame = [] {
        if (frmLogin* login = Login()) login->initFrame();
    };
    calls.selectListServer = [] {
        if (frmLogin* login = Login()) login->SelectListServer();
    };
    calls.forgetSocial = ForgetSocialUser;
    calls.forgetRoomPlayers = ForgetRoomPlayers;
    calls.forgetTeam = ForgetTeam;
    calls.shutPrivateChats = ShutPrivateChats;
    calls.forgetRoomVoice = ForgetRoomVoice;
    calls.forgetScores = ForgetScores;
    InstallLogOutCalls(std::move(calls));
}

void RemoveLogOutWindows() { InstallLogOutCalls({}); }

}  // namespace korvath
