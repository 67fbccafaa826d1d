#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// Applies a game's online-count file (the reply to "online_" + id): every
// room of categories 1 to 4 restarts at 0 players, each entry sets the count
// of the first room with its id (categories 1, 2, 3, 4 in turn), and the
// match rooms with sub-rooms get their totals. False, and nothing changed,
// when the text is not that game's file.
bool UpdateOnlinePlayerNum(int32_t gameId, const QString& xmlstring);

}  // namespace korvath
