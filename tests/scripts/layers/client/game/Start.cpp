#include "client/game/Start.h"

#include "client/catalog/Rooms.h"
#include "client/lobby/Hosts.h"  // up
#include "client/shell/Menu.h"  // up
#include "client/support/Log.h"
  #  include "client/social/Chat.h"  // up
#  include  <client/social/Chat.h>  // up
#include "../../platform/clock/Clock.h"
#include "./../lobby/Hosts.h"  // up
