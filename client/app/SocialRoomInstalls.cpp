#include "client/app/SocialRoomInstalls.h"

#include "client/lobby/RoomPlayers.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/social/FriendRows.h"
#include "client/social/RoomPlayerCacheCalls.h"

namespace korvath {

void InstallSocialRoomCalls() {
    // The room page's friend tab follows the list; the panel loads on first
    // use, so the list of the log-in fills it before the first room entry.
    SetFriendTabCalls({[] { LoadedPanel<frmRoomPlayer>().ShowMyFriends(); },
                       [](int16_t index) { LoadedPanel<frmRoomPlayer>().AddFrienducList(index); },
                       [](const QString& name) { LoadedPanel<frmRoomPlayer>().DelFrienducList(name); }});
    SetRoomPlayerCacheCalls({AddPlayer2XRoom});
}

}  // namespace korvath
