#pragma once

#include <QStringList>
#include <optional>

namespace testkit {

// The details (119) the stand-in gives of a player who is not in a war team:
// a sample account's profile, else a player of the sample room; none for a
// name it does not know. Fields: name, head id, number, experience, wins,
// losses, level, gold, gift money and two more tallies.
std::optional<QStringList> PlayerDetailsOf(const QString& nickName);

}  // namespace testkit
