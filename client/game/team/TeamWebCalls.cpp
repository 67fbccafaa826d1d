/*
 * Keeps the one table of web calls, made on first use.
 */
#include "client/game/team/TeamWebCalls.h"

namespace korvath {

TeamWebCalls& TeamWeb() {
    static TeamWebCalls calls;
    return calls;
}

}  // namespace korvath
