#include "client/shell/traymenuapi/TrayMenuService.h"

#include "client/support/ErrorLog.h"

namespace korvath::frmIconChoose {
namespace {

std::function<void(const QRect&)>& Installed() {
    static std::function<void(const QRect&)> display;
    return display;
}

}  // namespace

void SetDisplay(std::function<void(const QRect& beside)> display) { Installed() = std::move(display); }

void Display(const QRect& beside) {
    if (Installed()) {
        Installed()(beside);
        return;
    }
    LogError(QStringLiteral("Display  frmIconChoose"), 91, QStringLiteral("the tray menu window is not loaded"));
}

}  // namespace korvath::frmIconChoose
