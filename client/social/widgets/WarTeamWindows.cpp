#include "client/social/widgets/WarTeamWindows.h"

#include "client/shellmain/FormLoading.h"
#include "client/social/widgets/frmCreateWarTeam.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/social/widgets/frmWarTeam.h"
#include "client/ui/WindowRegistry.h"

#include <QWidget>

namespace korvath {
namespace {

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

template <typename Window>
void LoadUnderMain() {
    SetFormLoad(QLatin1String(Window::kFormName), [] {
        if (QWidget* main = MainWindow()) new Window(main);
    });
}

}  // namespace

void InstallWarTeamWindows() {
    LoadUnderMain<social::frmWarChat>();
    LoadUnderMain<social::frmWarTeam>();
    LoadUnderMain<social::frmCreateWarTeam>();
}

}  // namespace korvath
