#include "client/app/GameStartInstalls.h"

#include "client/game/start/GameStart.h"
#include "client/settings/SettingsForms.h"

namespace korvath {

void InstallGameStartLinks() {
    GameStartLinks().openPathSettings = [] { frmSetPath::Display(999999, 999999); };
    GameStartLinks().bwinSwitchTag = [] { return frmWar3Key::SwitchTag(1); };
}

}  // namespace korvath
