#include "client/app/RoomReplies.h"

#include "client/lobby/HostReplies.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/net/ReceiveDispatch.h"
#include "client/shellmain/RoomEntryReply.h"
#include "client/shellmain/RoomKeepAliveReply.h"

namespace korvath {

void RegisterRoomReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(2, RecMsg_2);
    dispatch.RegisterGameHandler(5, RecMsg_5);
    dispatch.RegisterGameHandler(6, RecMsg_6);
    dispatch.RegisterGameHandler(7, RecMsg_7);
    dispatch.RegisterGameHandler(14, RecMsg_14);
    dispatch.RegisterGameHandler(29, RecMsg_29);
    RegisterHostReplies(dispatch);
}

}  // namespace korvath
