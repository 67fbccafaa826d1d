#include "client/ui/widgets/UiKitState.h"

#include "client/ui/widgets/PingResultPort.h"

namespace korvath {

UiKitState::UiKitState() : PingPort(std::make_unique<PingResultPort>()) {}
UiKitState::~UiKitState() = default;
UiKitState::UiKitState(UiKitState&&) noexcept = default;
UiKitState& UiKitState::operator=(UiKitState&&) noexcept = default;

UiKitState& UiKit() {
    static UiKitState state;
    return state;
}

}  // namespace korvath
