#include "client/game/Start.h"
#include "client/lobby/Room.h"
#include "client/shell/Menu.h"
#include "client/app/Main.h"  // up
