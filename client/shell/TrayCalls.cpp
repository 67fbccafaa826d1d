#include "client/shell/TrayCalls.h"

namespace korvath {
namespace {

TrayCalls& Installed() {
    static TrayCalls calls;
    return calls;
}

}  // namespace

void InstallTrayCalls(TrayCalls calls) { Installed() = std::move(calls); }

const TrayCalls& TrayLinks() { return Installed(); }

}  // namespace korvath
