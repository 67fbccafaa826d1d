#include "client/video/LeadPageCalls.h"

namespace korvath {
namespace {

LeadPageCalls& Installed() {
    static LeadPageCalls calls;
    return calls;
}

}  // namespace

void InstallLeadPageCalls(LeadPageCalls calls) { Installed() = std::move(calls); }

const LeadPageCalls& LeadPage() { return Installed(); }

}  // namespace korvath
