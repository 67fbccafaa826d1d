#pragma once

#include "client/support/CallTable.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// The room chat lines waiting to be shown: slots 0 … 499 used in turn, each
// the fields of one room chat message (kind, name, text). RoomChatWrite is the
// next slot to write, RoomChatRead the next to show; equal means empty. A full
// ring drops its oldest line for a new one, so at most 499 lines wait.
struct RoomChatRingState {
    static constexpr int kUsed = 500;

    std::array<QStringList, kUsed + 1> RoomChatRing;
    int16_t RoomChatWrite = 0;
    int16_t RoomChatRead = 0;
    // Starts the main window's chat timer, which shows one line per tick.
    std::function<void()> startChatBuffer;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"startChatBuffer", &RoomChatRingState::startChatBuffer}};
    }

    bool Empty() const { return RoomChatWrite == RoomChatRead; }
    // Queues a line, waking the chat timer when the ring was empty.
    void Write(const QStringList& fields);
    // The next line to show and moves on; an empty list when none waits.
    QStringList Read();
    void Clear();
};

// The one instance; tests reset it with `RoomChatLines() = {}`.
RoomChatRingState& RoomChatLines();
KORVATH_CALL_RECORD(RoomChatRingState, RoomChatLines);

}  // namespace korvath
