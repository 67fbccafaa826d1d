#include "client/shellmain/LogOutWindowBinding.h"

#include "client/shellmain/LogOut.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/frmLogin.h"
#include "client/shellmain/frmMain.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/frmMsgBox.h"

#include <QLineEdit>

namespace korvath {
namespace {

frmLogin* Login() { return qobject_cast<frmLogin*>(ShellMain().Forms.value(QStringLiteral("frmlogin")).data()); }

}  // namespace

void InstallLogOutWindows(frmMain& main) {
    LogOutCalls calls;
    calls.unhookMainWindow = [&main] { UnSubFormClass(&main); };
    calls.removeTrayIcon = [&main] { main.RemoveTrayIcon(); };
    calls.shutVisibleBoxes = [] {
        for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
            frmMsgBox* box = MsgBoxAt(slot);
            if (box && box->isVisible()) box->ShutDown();
        }
    };
    calls.showMainPage = [&main] { main.Tabs().Display(0, 0); };
    calls.hideMainWindow = [&main] { main.hide(); };
    calls.showLoginWindow = [] {
        if (frmLogin* login = Login()) {
            login->imgLogin->setEnabled(true);
            // The next user never finds the previous user's password here.
            login->txtPwd->clear();
            login->show();
        }
    };
    calls.loginInitFrame = [] {
        if (frmLogin* login = Login()) login->initFrame();
    };
    calls.selectListServer = [] {
        if (frmLogin* login = Login()) login->SelectListServer();
    };
    InstallLogOutCalls(std::move(calls));
}

void RemoveLogOutWindows() { InstallLogOutCalls({}); }

}  // namespace korvath
