#pragma once

namespace korvath {

class ReceiveDispatch;

// Puts the team and match handlers (types 40 … 53) behind the game link.
void RegisterTeamTrafficReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
