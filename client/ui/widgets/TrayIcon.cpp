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
#include <vector>

namespace korvath {
namespace {

// The window's title without a waiting count, kept on the window the first
// time a count is shown.
constexpr const char* kPlainTitle = "trayPlainTitle";
// On the icons Icon_Add made, which follow their area: whether it has gone.
constexpr const char* kAreaGone = "trayAreaGone";

TrayDesktop& Desktop() {
    static TrayDesktop desktop;
    return desktop;
}

bool AreaPresent() {
    return Desktop().areaPresent ? Desktop().areaPresent() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool FollowsArea(const QSystemTrayIcon* icon) { return icon && icon->property(kAreaGone).isValid(); }

bool InArea(const QSystemTrayIcon* icon) { return icon && !icon->property(kAreaGone).toBool(); }

bool HasIcon(const QWidget* hWnd, uint32_t uID) {
    Icon_FollowArea();
    const auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    return found != icons.end() && InArea(found->second);
}

void ShowPlainTitle(QWidget* window) {
    const QVariant plain = window->property(kPlainTitle);
    if (plain.isValid()) window->setWindowTitle(plain.toString());
}

}  // namespace

void SetTrayDesktop(TrayDesktop desktop) { Desktop() = std::move(desktop); }

void Icon_FollowArea() {
    std::vector<QSystemTrayIcon*> following;
    for (const auto& [key, icon] : UiKit().TrayIcons)
        if (FollowsArea(icon)) following.push_back(icon);
    if (following.empty()) return;
    const bool present = AreaPresent();
    for (QSystemTrayIcon* icon : following) {
        auto* window = qobject_cast<QWidget*>(icon->parent());
        if (!present) {
            if (!InArea(icon)) continue;
            icon->setProperty(kAreaGone, true);
            icon->hide();
            // Hidden into the area that went, it could not come back.
            if (window && window->isHidden()) window->showMinimized();
        } else if (!InArea(icon)) {
            icon->setProperty(kAreaGone, false);
            icon->show();
            if (window) ShowPlainTitle(window);
        }
    }
}

bool Icon_Shown(const QWidget* hWnd, uint32_t uID) { return HasIcon(hWnd, uID); }

int32_t Icon_Add(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    if (!hWnd || icons.count({hWnd, uID})) return 0;
    // Refused where no area exists yet, the icon waits for one that appears
    // (a panel started after the client) as it waits for one that returns.
    const bool present = AreaPresent();
    auto* icon = new QSystemTrayIcon(hIcon, hWnd);
    icon->setProperty(kAreaGone, !present);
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
    if (present) icon->show();
    icons.emplace(key, icon);
    return present ? 1 : 0;
}

int32_t Icon_Modify(QWidget* hWnd, const QString& tip, const QIcon& hIcon, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    if (found == icons.end() || !found->second) return 0;
    found->second->setIcon(hIcon);
    found->second->setToolTip(TrayTip(tip));
    return InArea(found->second) ? 1 : 0;
}

int32_t Icon_Del(QWidget* hWnd, uint32_t uID) {
    auto& icons = UiKit().TrayIcons;
    const auto found = icons.find({hWnd, uID});
    if (found == icons.end()) return 0;
    QSystemTrayIcon* icon = found->second.data();
    const int32_t result = InArea(icon) ? 1 : 0;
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
    if (Desktop().alert) Desktop().alert(hWnd);
    else QApplication::alert(hWnd);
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
