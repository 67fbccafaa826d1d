/*
 * Builds the transport's one shared state on the first call.
 */
#include "client/net/NetState.h"

namespace korvath {

NetState& Net() {
    static NetState state;
    return state;
}

}  // namespace korvath
