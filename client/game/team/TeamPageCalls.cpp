/*
 * Keeps the one table of page calls, made on first use.
 */
#include "client/game/team/TeamPageCalls.h"

namespace korvath {

TeamPageCalls& TeamPage() {
    static TeamPageCalls calls;
    return calls;
}

}  // namespace korvath
