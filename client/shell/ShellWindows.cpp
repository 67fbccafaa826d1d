#include "client/shell/ShellWindows.h"

#include "client/shell/frmIconChoose.h"
#include "client/shell/frmTips.h"

namespace korvath {

void InstallShellWindows(const QString& webHost) {
    shell::InstallTrayMenu(webHost);
    InstallNoticePopup();
}

}  // namespace korvath
