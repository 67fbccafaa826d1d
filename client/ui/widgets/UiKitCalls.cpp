#include "client/ui/widgets/UiKitCalls.h"

#include <utility>

namespace korvath {
namespace {

UiKitCalls& Installed() {
    static UiKitCalls calls;
    return calls;
}

}  // namespace

void InstallUiKitCalls(UiKitCalls calls) { Installed() = std::move(calls); }

const UiKitCalls& UiKitWindows() { return Installed(); }

}  // namespace korvath
