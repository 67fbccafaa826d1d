#pragma once

#include <QString>

namespace korvath {

// The folder that stands for the system folder: files the client leaves there
// for the game module ("RoomConfig.dat") go into the user's data folder,
// which the game side reads from the same path provider. No closing "/".
QString GetSysDir();

}  // namespace korvath
