#pragma once

namespace korvath {

class ReceiveDispatch;

// Registers the room's handlers on the game link with the dispatch: the entry
// reply (2), the players and chat (5, 6, 7, 14), the keep-alive reply (29)
// and the host messages.
void RegisterRoomReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
