#pragma once

#include <optional>
#include <string>

namespace platform::tessin {

// The per-user folder of the game-link socket: "tessin" in the user data
// folder (KORVATH_USER_DATA, else $XDG_CONFIG_HOME/korvath, else
// $HOME/.config/korvath), so the client and the game module of one user meet
// there. The folder is made 0700 and must be the user's, with no other
// account allowed to make names in it; the socket's path, or nothing with
// `error` saying why.
std::optional<std::string> TessinSocketPath(std::string& error);

}  // namespace platform::tessin
