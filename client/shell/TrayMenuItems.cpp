#include "client/shell/TrayMenuItems.h"

#include "client/shell/FrmExit.h"
#include "client/shell/TrayCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"

#include <QWidget>
#include <algorithm>

namespace korvath::traymenu {
namespace {

constexpr std::array<QPoint, kItems> kPlaces{QPoint(35, 11),  QPoint(35, 41), QPoint(35, 71), QPoint(35, 101),
                                             QPoint(35, 131), QPoint(1, 158), QPoint(64, 158)};
constexpr int32_t kSettingsDefaultPlace = 999999;

}  // namespace

QPoint ItemPlace(int index) { return index >= 0 && index < kItems ? kPlaces[static_cast<size_t>(index)] : QPoint(); }

QString ItemPicture(int index, int look) {
    return QStringLiteral("exitmenu\\exitmenu_%1_%2.gif").arg(index + 1).arg(look);
}

bool CursorInside(QPoint cursor, QRect menu) {
    return cursor.x() >= menu.left() && cursor.x() <= menu.left() + menu.width() && cursor.y() >= menu.top() &&
           cursor.y() <= menu.top() + menu.height();
}

QPoint MenuPlace(QRect beside, QRect screen) {
    int left = beside.x() + beside.width() - kMenuSize.width();
    int top = beside.y() - kMenuSize.height();
    if (screen.isEmpty()) return {left, top};
    if (left < screen.left()) left = beside.x();
    if (top < screen.top()) top = beside.y() + beside.height();
    // An icon on a panel outside the free area, or a screen smaller than
    // the menu, still keeps the menu on the screen's free area.
    left = std::max(screen.left(), std::min(left, screen.left() + screen.width() - kMenuSize.width()));
    top = std::max(screen.top(), std::min(top, screen.top() + screen.height() - kMenuSize.height()));
    return {left, top};
}

std::array<QString, kItems> HoverLooks(std::array<QString, kItems> looks, int over) {
    for (int i = 0; i < kItems; ++i) {
        QString& look = looks[static_cast<size_t>(i)];
        if (i != over && look == QLatin1String("2")) look = QStringLiteral("1");
        else if (i == over && look == QLatin1String("1")) look = QStringLiteral("2");
    }
    return looks;
}

void BringUpMainWindow() {
    auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data());
    if (!main) return;
    if (main->isHidden()) main->show();
    main->setWindowState(Qt::WindowNoState);
    main->activateWindow();
    main->setFocus();
}

void ItemClick(int index, const QString& webHost) {
    switch (index) {
    case 0:
        OpenUrl(QStringLiteral("http://") + webHost + QStringLiteral("/battle"));
        break;
    case 3:
        BringUpMainWindow();
        if (CallInstalled(TrayLinks().settingsVisible, "settingsVisible")) {
            CallInstalled(TrayLinks().shutSettings, "shutSettings");
        } else {
            CallInstalled(TrayLinks().showSettings, "showSettings", kSettingsDefaultPlace, kSettingsDefaultPlace);
        }
        break;
    case 5:
        BringUpMainWindow();
        MessageBox(QStringLiteral("您确定要切换用户吗？"), 101, 2, QStringLiteral("changeuser"), QString(), 0,
                   ShellMain().CurPage);
        break;
    case 6:
        BringUpMainWindow();
        FrmExit::Display();
        break;
    default:
        break;
    }
}

}  // namespace korvath::traymenu
