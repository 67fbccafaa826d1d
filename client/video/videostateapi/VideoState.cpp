#include "client/video/videostateapi/VideoState.h"

namespace korvath {

VideoState& Video() {
    static VideoState state;
    return state;
}

}  // namespace korvath
