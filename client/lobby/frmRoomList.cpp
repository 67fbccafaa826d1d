#include "client/lobby/frmRoomList.h"

namespace korvath {

frmRoomList::frmRoomList() : PageFrame(QLatin1String(kFormName), 1) {}

}  // namespace korvath
