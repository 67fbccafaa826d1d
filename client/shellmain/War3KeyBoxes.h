#pragma once

#include "client/support/KeyCfg.h"

#include <QString>
#include <array>

namespace korvath {

// What one key box of the hotkey editor shows and keeps.
struct KeyBox {
    QString text;  // the key's name
    QString tag;   // the virtual-key code in decimal
};

// One switch image of the editor.
struct KeySwitch {
    QString tag;       // "1" on, "0" off
    int picture = -1;  // index of the picture shown: 0 off, 1 on; -1 none yet
};

// The editor's key boxes and its two switches, as the window binds them.
struct War3KeyBoxes {
    std::array<KeyBox, 4> txtHero;
    std::array<KeyBox, 4> txtSkill;
    std::array<KeyBox, 6> txtPack;
    std::array<KeyBox, 6> txtKey;
    std::array<KeyBox, 6> txtUerKey;
    std::array<KeyBox, 4> txtCom21;
    std::array<KeyBox, 4> txtCom22;
    std::array<KeyBox, 4> txtCom23;
    std::array<KeyBox, 4> txtCom31;
    std::array<KeyBox, 4> txtCom32;
    std::array<KeyBox, 4> txtCom33;
    std::array<KeyBox, 4> txtCom34;
    std::array<KeySwitch, 2> imgCheck;  // 0: showhp, 1: bwin
};

// Shows a layout and the two switches in the editor's boxes, while a room is
// current; the fixed "Def" keys are not shown. A switch value other than 0 or
// 1 leaves that switch as it was.
void InitUserKey(const KeyCfg& rec, int showhp, int bwin, War3KeyBoxes& boxes);
// The same without the room test, for an editor that chose its game itself.
void ShowUserKey(const KeyCfg& rec, int showhp, int bwin, War3KeyBoxes& boxes);

}  // namespace korvath
