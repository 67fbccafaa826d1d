#include "platform/web/OutsideClickGate.h"

#include "platform/clock/Clock.h"
#include "platform/web/NavigationRule.h"

namespace platform {

void OutsideClickGate::UserClicked() {
    credit_ = true;
    clickedAt_ = TimeGetTime();
}

bool OutsideClickGate::OpenOutside(const QUrl& target, const WebBrowserSettings& settings) {
    const bool clicked = credit_ && TicksBetween(clickedAt_, TimeGetTime()) <= kClickMs;
    credit_ = false;
    if (!clicked) {
        if (settings.log) {
            const QString scheme = target.scheme().toLower();
            settings.log(QStringLiteral("the page's move to another site was not opened without the user's click: scheme %1, host %2")
                             .arg(scheme, target.host().toLower()));
        }
        return false;
    }
    return settings.openOutside && settings.openOutside(target.toString());
}

bool OutsideClickGate::Admit(const QUrl& target, bool mainFrame, const QUrl& loaded,
                             const WebBrowserSettings& settings) {
    switch (JudgeNavigation(target, mainFrame, loaded, settings.webHost)) {
    case NavigationVerdict::Stay:
        return true;
    case NavigationVerdict::Outside:
        OpenOutside(target, settings);
        return false;
    case NavigationVerdict::Refuse:
        if (settings.log) settings.log(RefusalLine(target));
        return false;
    }
    return false;
}

}  // namespace platform
