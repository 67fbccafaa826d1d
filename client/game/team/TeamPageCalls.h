#pragma once

#include "client/support/CallTable.h"

#include <QStringList>
#include <cstdint>
#include <functional>

namespace korvath {

struct TeamSlot;

// What the team and queue handlers ask of the room page, which keeps its
// panels in line with the user's team, and of the room chat. The program
// installs them at start; tests install their own. A call nobody installed
// is logged and does nothing.
struct TeamPageCalls {
    // The team's data arrived: the page shows the team the kind asks for.
    std::function<void()> matchTeamShow;
    // The user left a host or a match host team: the host list comes back.
    std::function<void()> hostListReturn;
    // A slot's state changed in a team of `kind`.
    std::function<void(const TeamSlot& slot, int32_t kind)> setTeamerState;
    // A member joined or left a team of `kind`: the party view follows.
    std::function<void(const TeamSlot& member, int32_t kind)> addMember2MatchTeam;
    std::function<void(const TeamSlot& member, int32_t kind)> deleteMemberFromMatchTeam;
    // The room-information panel's party view and room information.
    std::function<void(bool show)> showTeam;
    std::function<void(bool show)> showRoomInfo;
    // A room chat line (kind, name, text), as the room server would send it.
    std::function<void(const QStringList& line)> roomLine;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"matchTeamShow", &TeamPageCalls::matchTeamShow},
                          CallMember{"hostListReturn", &TeamPageCalls::hostListReturn},
                          CallMember{"setTeamerState", &TeamPageCalls::setTeamerState},
                          CallMember{"addMember2MatchTeam", &TeamPageCalls::addMember2MatchTeam},
                          CallMember{"deleteMemberFromMatchTeam", &TeamPageCalls::deleteMemberFromMatchTeam},
                          CallMember{"showTeam", &TeamPageCalls::showTeam},
                          CallMember{"showRoomInfo", &TeamPageCalls::showRoomInfo},
                          CallMember{"roomLine", &TeamPageCalls::roomLine}};
    }
};

// The one instance; tests reset it with `TeamPage() = {}`.
TeamPageCalls& TeamPage();
KORVATH_CALL_TABLE(TeamPageCalls, TeamPage);

}  // namespace korvath
