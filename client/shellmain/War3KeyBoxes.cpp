#include "client/shellmain/War3KeyBoxes.h"

#include "client/catalog/GameTable.h"
#include "client/support/KeyNames.h"

namespace korvath {
namespace {

template <size_t N>
void Show(std::array<KeyBox, N>& boxes, const std::array<int16_t, N>& codes) {
    for (size_t i = 0; i < N; ++i) boxes[i] = {KeyCode2String(codes[i]), QString::number(codes[i])};
}

void ShowSwitch(KeySwitch& image, int value) {
    if (value != 0 && value != 1) return;
    image = {QString::number(value), value};
}

}  // namespace

void InitUserKey(const KeyCfg& rec, int showhp, int bwin, War3KeyBoxes& boxes) {
    if (Catalog().CurGameId < 1) return;
    ShowUserKey(rec, showhp, bwin, boxes);
}

void ShowUserKey(const KeyCfg& rec, int showhp, int bwin, War3KeyBoxes& boxes) {
    Show(boxes.txtHero, rec.hero);
    Show(boxes.txtSkill, rec.skill);
    Show(boxes.txtPack, rec.pack);
    Show(boxes.txtKey, rec.key);
    Show(boxes.txtUerKey, rec.userKey);
    Show(boxes.txtCom21, rec.com21);
    Show(boxes.txtCom22, rec.com22);
    Show(boxes.txtCom23, rec.com23);
    Show(boxes.txtCom31, rec.com31);
    Show(boxes.txtCom32, rec.com32);
    Show(boxes.txtCom33, rec.com33);
    Show(boxes.txtCom34, rec.com34);
    ShowSwitch(boxes.imgCheck[0], showhp);
    ShowSwitch(boxes.imgCheck[1], bwin);
}

}  // namespace korvath
