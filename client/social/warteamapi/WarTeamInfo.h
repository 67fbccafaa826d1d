#pragma once

#include "client/social/warteamapi/WarTeamMember.h"
#include "client/social/warteamapi/WarTeamMemberList.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One war team: the user's own (with its members and the state of its
// assembly from several packets) or a directory entry (only TeamId,
// TeamName, TeamInfo, ListValue and MemberCount filled).
struct WarTeamInfo {
    int32_t TeamId = 0;        // below 1 in the user's own record: he has no war team
    int32_t ServerTeamId = 0;  // the chat server's key of the team
    QString TeamName;
    QString TeamInfo;          // the team's notice
    uint8_t ListValue = 0;
    QString LeaderName;
    int16_t MemberCount = 0;   // valid entries of Members
    int16_t InfoValue1 = 0;
    int16_t InfoValue2 = 0;    // shown as InfoValue2 "/" InfoValue3
    int16_t InfoValue3 = 0;
    int32_t InfoValue4 = 0;
    WarTeamMemberList Members;     // member i (1 … MemberCount) is Members[i - 1]
    int16_t PacketCount = 0;       // packets of the assembly under way
    QList<int16_t> PacketSeen;     // indexes 0 … PacketCount: 1 once that packet arrived

    static constexpr int16_t kMostMembers = 32767;

    // Member `index` (1 … MemberCount), or none.
    WarTeamMember* Member(int index) {
        return index >= 1 && index <= MemberCount && index <= Members.size() ? &Members[index - 1] : nullptr;
    }
    const WarTeamMember* Member(int index) const { return const_cast<WarTeamInfo*>(this)->Member(index); }
};

}  // namespace korvath
