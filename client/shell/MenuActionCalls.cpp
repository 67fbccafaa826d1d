#include "client/shell/MenuActionCalls.h"

namespace korvath {
namespace {

MenuActionCalls& Installed() {
    static MenuActionCalls calls;
    return calls;
}

}  // namespace

void InstallMenuActionCalls(MenuActionCalls calls) { Installed() = std::move(calls); }

const MenuActionCalls& MenuActionLinks() { return Installed(); }

}  // namespace korvath
