#include "client/shell/FrmExit.h"

#include "client/shellmain/FormCalls.h"

namespace korvath {

void FrmExit::Display() { CallForm("frmexit", "Display"); }

}  // namespace korvath
