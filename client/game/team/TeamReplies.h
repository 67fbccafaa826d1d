#pragma once

#include <QStringList>

namespace korvath {

class GameLinkLibraryApi;

// The team data the room server sends: the whole team (40), one member
// joining or leaving (41), one slot's state (44). Each checks its fields
// before it changes anything; a message that does not fit is logged and
// dropped.
void RecMsg_40(const QStringList& Msg);
void RecMsg_41(const QStringList& Msg);
void RecMsg_44(const QStringList& Msg);

// The game link that a member's leave from the user's host is written to;
// none: the process's binding of libTessin.so. Tests put a fake here.
void SetTeamGameLink(GameLinkLibraryApi* link);

}  // namespace korvath
