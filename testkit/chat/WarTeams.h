#pragma once

#include "testkit/sampledata/SampleDataFolder.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace testkit {

// One member of a war team on the stand-in chat server.
struct WarTeamSampleMember {
    QString nickName;
    uint32_t number = 0;
    uint16_t stateBits = 1;  // bit 0: allowed to go to battle
    uint16_t value = 0;
    uint8_t level = 0;
    uint32_t pairLeft = 0;
    uint32_t pairRight = 0;
    uint32_t experience = 0;
};

// One war team: its numbers, captain, notice and members.
struct WarTeamSample {
    uint32_t teamId = 0;
    uint32_t serverKey = 0;
    uint8_t listValue = 0;
    QString name;
    QString captain;
    uint16_t shownMembers = 0;  // the directory's count when no members are listed
    QString notice;
    QList<WarTeamSampleMember> members;

    // The directory's member count.
    uint16_t MemberCount() const {
        return members.isEmpty() ? shownMembers : static_cast<uint16_t>(members.size());
    }
};

// The teams of "warteams/warteams.txt" below the sample data folder
// (testkit/data unless another is given); empty when the file is missing.
QList<WarTeamSample> LoadWarTeams(const QString& dataFolder = SampleDataFolder());

}  // namespace testkit
