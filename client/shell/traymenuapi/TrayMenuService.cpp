#include "client/shell/traymenuapi/TrayMenuService.h"

#include "client/support/ErrorLog.h"

namespace korvath::frmIconChoose {
namespace {

std::function<void(int, int)>& Installed() {
    static std::function<void(int, int)> display;
    return display;
}

}  // namespace

void SetDisplay(std::function<void(int x, int y)> display) { Installed() = std::move(display); }

void Display(int x, int y) {
    if (Installed()) {
        Installed()(x, y);
        return;
    }
    LogError(QStringLiteral("Display  frmIconChoose"), 91, QStringLiteral("the tray menu window is not loaded"));
}

}  // namespace korvath::frmIconChoose
