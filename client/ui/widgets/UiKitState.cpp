#include "client/ui/widgets/UiKitState.h"

namespace korvath {

UiKitState& UiKit() {
    static UiKitState state;
    return state;
}

}  // namespace korvath
