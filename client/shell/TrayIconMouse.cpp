#include "client/shell/TrayIconMouse.h"

#include "client/shell/TrayCalls.h"
#include "client/shell/traymenuapi/TrayMenuService.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowMessages.h"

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
        const QPoint at = QCursor::pos();
        frmIconChoose::Display(at.x(), at.y());
    }
}

}  // namespace korvath
