#pragma once

namespace korvath {

// What the game's team handlers and action bar reach above the game: the
// room page's team panels and chat, the popup web window and the user's war
// team.
void InstallGameTeamCalls();

}  // namespace korvath
