#include "client/shell/TrayIconMouse.h"

#include "client/shell/traymenuapi/TrayMenuService.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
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
        if (TalkQueue().TalkWaitCount < 1) {
            if (main->isVisible()) main->hide();
            else ShowNormal(main);
            return;
        }
        if (!main->isVisible()) ShowNormal(main);
        PopTalkList();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        main->raise();
        main->activateWindow();
        const QPoint at = QCursor::pos();
        frmIconChoose::Display(at.x(), at.y());
    }
}

}  // namespace korvath
