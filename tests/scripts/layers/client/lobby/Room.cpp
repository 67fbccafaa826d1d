#include "client/game/Start.h"
#include "client/lobby/Room.h"
#include "client/shell/Menu.h"
#include "client/app/Main.h"  // up
#include <client/app/Main.h>  // up
#include <client/catalog/Rooms.h>
#include <QWidget>
#include "Room.h"
#include "../catalog/Header.h"
#include "../app/Main.h"  // up
#include "../../client/app/Main.h"  // up
#include "client/support/../app/Main.h"  // up
