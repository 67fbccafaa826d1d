#include "client/game/actionbar/ActionBarCalls.h"

namespace korvath {

ActionBarCalls& BarCalls() {
    static ActionBarCalls calls;
    return calls;
}

}  // namespace korvath
