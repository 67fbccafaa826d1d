#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// What the action bar and the result handlers ask of the popup web window and
// of the user's war team. The program installs them at start; tests install
// their own. A call nobody installed is logged and answers its empty value.
struct TeamWebCalls {
    // The popup web window: shown, the key of its page, hidden, and a page
    // of w x h pixels opened at (x, y) twips.
    std::function<bool()> webVisible;
    std::function<QString()> webTag;
    std::function<void()> webShutDown;
    std::function<void(int32_t x, int32_t y, int32_t w, int32_t h, const QString& url, const QString& tag,
                       const QString& title)>
        webDisplay;
    // The user's own war team: its id (below 1: none) and its name.
    std::function<int32_t()> warTeamId;
    std::function<QString()> warTeamName;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"webVisible", &TeamWebCalls::webVisible},
                          CallMember{"webTag", &TeamWebCalls::webTag},
                          CallMember{"webShutDown", &TeamWebCalls::webShutDown},
                          CallMember{"webDisplay", &TeamWebCalls::webDisplay},
                          CallMember{"warTeamId", &TeamWebCalls::warTeamId},
                          CallMember{"warTeamName", &TeamWebCalls::warTeamName}};
    }
};

// The one instance; tests reset it with `TeamWeb() = {}`.
TeamWebCalls& TeamWeb();
KORVATH_CALL_TABLE(TeamWebCalls, TeamWeb);

}  // namespace korvath
