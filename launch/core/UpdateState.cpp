/*
 * Holds the run's shared state, built at the first call.
 */
#include "launch/core/UpdateState.h"

namespace launcher {

UpdateState& UpdateRun() {
    static UpdateState state;
    return state;
}

}  // namespace launcher
