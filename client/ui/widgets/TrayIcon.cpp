#include "client/ui/widgets/TrayIcon.h"

#include "client/ui/TrayTip.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace korvath {
namespace {

// The window's title without a waiting count, kept on the window the first
// time a count is shown.
constexpr const char* kPlainTitle = "trayPlainTitle";

bool HasIcon(QWidget* hWnd, uint32_t uID) {
    const auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    return found != icons.end() && found->second;
}

}  // namespace

int32_t Icon_Add(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    if (!hWnd || !QSystemTrayIcon::isSystemTrayAvailable() || icons.count({hWnd, uID})) return 0;
    auto* icon = new QSystemTrayIcon(hIcon, hWnd);
    icon->setToolTip(TrayTip(tip));
    const std::pair<const QWidget*, uint32_t> key{hWnd, uID};
    QObject::connect(icon, &QObject::destroyed, [key] {
        auto& entries = UiKit().TrayIcons;
        const auto found = entries.find(key);
        if (found != entries.end() && !found->second) entries.erase(found);
    });
    QObject::connect(icon, &QSystemTrayIcon::activated, hWnd,
                     [window = QPointer<QWidget>(hWnd), uID](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             SendWindowMessage(window, WM_TRAYCALLBACK, uID, WM_LBUTTONDOWN);
                         } else if (reason == QSystemTrayIcon::Context) {
                             SendWindowMessage(window, WM_TRAYCALLBACK, uID, WM_RBUTTONDOWN);
                         }
                     });
    icon->show();
    icons.emplace(key, icon);
    return 1;
}

int32_t Icon_Modify(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    if (found == icons.end() || !found->second) return 0;
    found->second->setIcon(hIcon);
    found->second->setToolTip(TrayTip(tip));
    return 1;
}

int32_t Icon_Del(QWidget* hWnd, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    if (found == icons.end()) return 0;
    QSystemTrayIcon* icon = found->second.data();
    const int32_t result = icon ? 1 : 0;
    icons.erase(found);
    delete icon;
    return result;
}

QRect Icon_Rect(QWidget* hWnd, uint32_t uID) {
    const auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    return found != icons.end() && found->second ? found->second->geometry() : QRect();
}

int32_t Icon_Alert(QWidget* hWnd, uint32_t uID) {
    if (!hWnd || HasIcon(hWnd, uID)) return 0;
    QApplication::alert(hWnd);
    return 1;
}

int32_t Icon_ShowWaiting(QWidget* hWnd, uint32_t uID, int waiting) {
    if (!hWnd || HasIcon(hWnd, uID)) return 0;
    QVariant plain = hWnd->property(kPlainTitle);
    if (!plain.isValid()) {
        plain = hWnd->windowTitle();
        hWnd->setProperty(kPlainTitle, plain);
    }
    const QString title = plain.toString();
    hWnd->setWindowTitle(waiting > 0 ? QStringLiteral("(%1) ").arg(waiting) + title : title);
    return 1;
}

}  // namespace korvath
