/*
 * Turns one team slot into the texts, colour and ready picture of its row. The slot's state picks
 * the basic look, then the flag and the role override parts of it, so the order of the blocks
 * decides who wins: a leader with a flag ends up light yellow, not purple. The row is reused
 * between calls, and what a branch does not set keeps its earlier value.
 */
#include "client/game/hostteam/SlotRow.h"

#include "client/catalog/HostRecord.h"
#include "client/game/hostteam/HostTeamGeometry.h"
#include "client/game/team/TeamRecord.h"

namespace korvath {

using namespace hostteam;

bool PaintSlotRow(SlotRowView& row, const TeamSlot& slot, int idx, int32_t teamKind, int16_t mySlot,
                  uint8_t myHostRole, const HostRecord* myHost) {
    bool mineReady = false;
    row.nameColour = kCyan;
    row.readyVisible = false;
    QString text;
    QString levelText;
    // State 1 means a closed slot for team kind 4; for other kinds the third branch shows the
    // player as waiting.
    if (slot.state == 1 && teamKind == 4) {
        text = QStringLiteral("关闭着的。");
        row.nameColour = kGrey;
    } else if (slot.state == 0 && slot.seat == 0) {
        text = QStringLiteral("打开");
        row.nameColour = kWhite;
    } else if (slot.state == 1) {
        text = slot.nickName + QStringLiteral("(等待)");
        row.nameColour = kGrey;
    } else {
        row.readyVisible = true;
        // Another state, such as 4, shows the row's previous picture.
        if (slot.state == 0 || slot.state == 2 || slot.state == 3) {
            row.readyPicture = slot.state == 3 ? QStringLiteral("hostlist\\ready.gif") : QStringLiteral("hostlist\\noready.gif");
            // A user with a host role gets false even for the own row.
            mineReady = idx == mySlot && myHostRole == 0;
        }
        text = slot.nickName;
        levelText = QString::number(slot.level);
    }
    if (slot.flag != 0) row.nameColour = kPurple;
    row.name = text;
    row.level = levelText;
    if (slot.role == 1) {
        row.readyVisible = true;
        row.readyPicture = QStringLiteral("hostlist\\zhuji.gif");
    } else if (slot.role == 2) {
        row.name = text + QStringLiteral("(队长)");
        row.nameColour = kLightYellow;
    }
    // Row 10 belongs to neither team, so its war-team text is cleared.
    if (myHost) {
        if (idx <= 4 && !myHost->teamName1.isEmpty()) {
            row.warTeam = myHost->teamName1;
        } else if (idx >= 5 && idx <= 9 && !myHost->teamName2.isEmpty()) {
            row.warTeam = myHost->teamName2;
        } else {
            row.warTeam.clear();
        }
    }
    return mineReady;
}

}  // namespace korvath
