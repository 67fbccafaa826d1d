#include "client/social/RoomChatRing.h"

#include "client/support/InstalledCall.h"

namespace korvath {

void RoomChatRingState::Write(const QStringList& fields) {
    if (Empty()) CallInstalled(startChatBuffer, "frmMain.TimerChatBuffer");
    const int16_t next = static_cast<int16_t>((RoomChatWrite + 1) % kUsed);
    // Overtaking the reader would empty the ring: the oldest line goes instead.
    if (next == RoomChatRead) RoomChatRead = static_cast<int16_t>((RoomChatRead + 1) % kUsed);
    RoomChatRing[RoomChatWrite] = fields;
    RoomChatWrite = next;
}

QStringList RoomChatRingState::Read() {
    if (Empty()) return {};
    QStringList fields = RoomChatRing[RoomChatRead];
    RoomChatRead = static_cast<int16_t>((RoomChatRead + 1) % kUsed);
    return fields;
}

void RoomChatRingState::Clear() {
    for (QStringList& line : RoomChatRing) line.clear();
    RoomChatWrite = 0;
    RoomChatRead = 0;
}

RoomChatRingState& RoomChatLines() {
    static RoomChatRingState ring;
    return ring;
}

}  // namespace korvath
