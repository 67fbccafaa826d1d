#pragma once

#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

// The activity-room page (frmLead) as the room entry reaches it: whether it
// is shown, and its ShutDown. The page installs these when it loads; a call
// nobody installed is logged (a page not loaded counts as hidden).
struct LeadPageCalls {
    std::function<bool()> visible;
    std::function<void()> shutDown;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"visible", &LeadPageCalls::visible},
                          CallMember{"shutDown", &LeadPageCalls::shutDown}};
    }
};

void InstallLeadPageCalls(LeadPageCalls calls);
const LeadPageCalls& LeadPage();
KORVATH_CALL_TABLE(LeadPageCalls, LeadPage);

}  // namespace korvath
