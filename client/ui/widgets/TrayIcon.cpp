#include "client/ui/widgets/TrayIcon.h"

#include "client/ui/TrayTip.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace korvath {

int32_t Icon_Add(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    if (!hWnd || !QSystemTrayIcon::isSystemTrayAvailable() || icons.count({hWnd, uID})) return 0;
    auto icon = std::make_unique<QSystemTrayIcon>(hIcon);
    icon->setToolTip(TrayTip(tip));
    QObject::connect(icon.get(), &QSystemTrayIcon::activated, hWnd,
                     [window = QPointer<QWidget>(hWnd), uID](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             SendWindowMessage(window, WM_TRAYCALLBACK, uID, WM_LBUTTONDOWN);
                         } else if (reason == QSystemTrayIcon::Context) {
                             SendWindowMessage(window, WM_TRAYCALLBACK, uID, WM_RBUTTONDOWN);
                         }
                     });
    icon->show();
    icons.emplace(std::make_pair(hWnd, uID), std::move(icon));
    return 1;
}

int32_t Icon_Modify(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    if (found == icons.end()) return 0;
    found->second->setIcon(hIcon);
    found->second->setToolTip(TrayTip(tip));
    return 1;
}

int32_t Icon_Del(QWidget* hWnd, uint32_t uID) { return UiKit().TrayIcons.erase({hWnd, uID}) ? 1 : 0; }

}  // namespace korvath
