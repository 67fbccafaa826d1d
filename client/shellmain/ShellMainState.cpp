#include "client/shellmain/ShellMainState.h"

namespace korvath {

ShellMainState& ShellMain() {
    static ShellMainState state;
    return state;
}

void EnterForm(const QString& name, QObject* window) {
    ShellMainState& shell = ShellMain();
    shell.Forms.insert(name, window);
    shell.FormOpen.insert(name, true);
}

void LeaveForm(const QString& name, const QObject* window) {
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(name) != window) return;
    shell.Forms.remove(name);
    shell.FormOpen.remove(name);
}

}  // namespace korvath
