#pragma once

#include "client/social/TextLimits.h"

#include <QString>
#include <cstdint>

namespace korvath {

// The create dialog's boxes hold what the chat server's fields take, in GBK
// bytes: the war team's name and its information text.
constexpr int32_t kWarTeamNameBytes = 16;
constexpr int32_t kWarTeamInfoBytes = 40;

// The information box's text as the server gets it: the box keeps a line
// break as one character, the field carries it as CR LF.
QString WarTeamInfoAsSent(const QString& boxText);
// Its GBK bytes so counted: two for a line break.
int32_t WarTeamInfoBytes(const QString& boxText);

// The dialog's OK: a user with a war team is told so; an empty name does
// nothing; a name over 16 bytes is refused with a notice; otherwise both
// texts go to the chat server as typed (112) and the dialog waits for the answer.
void CreateWarTeam(const QString& name, const QString& info);

}  // namespace korvath
