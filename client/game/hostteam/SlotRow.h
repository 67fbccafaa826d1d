#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

struct HostRecord;
struct TeamSlot;

// What one slot row of the host-team panel shows.
struct SlotRowView {
    QString name;
    uint32_t nameColour = 0x00FFFF;
    QString level;
    QString warTeam;
    bool readyVisible = false;
    QString readyPicture = QStringLiteral("hostlist\\noready.gif");
};

// Paints row `idx` from its slot. `myHost` is the user's host record, or
// none (the war-team column then keeps its text). Answers true when the row
// is the user's own and its ready picture was set, so that the action bar
// follows the user's ready state.
bool PaintSlotRow(SlotRowView& row, const TeamSlot& slot, int idx, int32_t teamKind, int16_t mySlot,
                  uint8_t myHostRole, const HostRecord* myHost);

}  // namespace korvath
