#pragma once

#include "client/support/clsOperXML.h"

namespace korvath {

struct GameInfo;

// Reads the game's map groups from a game file's `mgroop` element (absent:
// none): groups by node position, each group's maps by number.
void ReadMapGroups(const clsOperXML& xml, const clsOperXML::Element& groups, GameInfo& game);

}  // namespace korvath
