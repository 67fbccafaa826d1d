#include "client/settings/SettingsForms.h"

#include "client/shellmain/FormCalls.h"

namespace korvath {

void frmSetPath::ShutDown() { CallForm("frmsetpath", "ShutDown"); }
bool frmSetPath::Visible() { return FormVisible("frmsetpath"); }

void frmWar3Key::Display(int32_t x, int32_t y) { CallForm("frmwar3key", "Display", Q_ARG(int, x), Q_ARG(int, y)); }
void frmWar3Key::ShutDown() { CallForm("frmwar3key", "ShutDown"); }
bool frmWar3Key::Visible() { return FormVisible("frmwar3key"); }

}  // namespace korvath
