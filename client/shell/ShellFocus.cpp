#include "client/shell/ShellFocus.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/ui/WindowRegistry.h"

#include <QWidget>

namespace korvath {

void FocusMainWindowWhenAllowed() {
    auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data());
    if (!main || !main->isVisible() || (main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) return;
    if (IsWar3Foreground()) return;
    main->activateWindow();
    main->setFocus();
}

}  // namespace korvath
