#include "client/shell/FrmExit.h"

#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"

namespace korvath {

void FrmExit::Display() {
    if (LoadForm(QStringLiteral("frmexit"))) CallForm("frmexit", "Display");
}

}  // namespace korvath
