#include "client/shell/TrayIconMouse.h"

#include "client/shell/TrayCalls.h"
#include "client/shell/traymenuapi/TrayMenuService.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/widgets/TrayIcon.h"

#include <QCursor>
#include <QWidget>

namespace korvath {
namespace {

void ShowNormal(QWidget* main) {
    main->show();
    main->setWindowState(Qt::WindowNoState);
    main->activateWindow();
    main->setFocus();
}

}  // namespace

void TrayIconMouse(QWidget* main, intptr_t mouseMessage) {
    if (mouseMessage == WM_LBUTTONDOWN) {
        if (CallInstalled(TrayLinks().talkWaitCount, "talkWaitCount") < 1) {
            if (main->isVisible()) main->hide();
            else ShowNormal(main);
            return;
        }
        if (!main->isVisible()) ShowNormal(main);
        CallInstalled(TrayLinks().popTalkList, "popTalkList");
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        main->raise();
        main->activateWindow();
        // Beside the icon where the desktop tells its place, else at the cursor.
        const QRect icon = Icon_Rect(main, 0);
        frmIconChoose::Display(icon.isEmpty() ? QRect(QCursor::pos(), QSize(0, 0)) : icon);
    }
}

}  // namespace korvath
