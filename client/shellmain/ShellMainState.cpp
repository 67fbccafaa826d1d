#include "client/shellmain/ShellMainState.h"

namespace korvath {

ShellMainState& ShellMain() {
    static ShellMainState state;
    return state;
}

}  // namespace korvath
