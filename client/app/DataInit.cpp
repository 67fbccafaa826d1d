#include "client/app/DataInit.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/PlayerLists.h"
#include "client/social/keywordsapi/KeyWords.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/paths/ProgramPaths.h"

namespace korvath {

void DataInit() {
    ClearOtherWarTeam();
    PlayerLists().PlayerCache.Reset();
    GameStart().flgKeyChanged = false;
    SkinImageList().SetPath(platform::ProgramFolder() + QStringLiteral("\\skin\\"));
    InitKeyWords();
    Video().VoiceHeadState = 0;
    Video().RoomVoiceOn = false;
    GameStart().LastMatchQueueTime = 0;
}

}  // namespace korvath
