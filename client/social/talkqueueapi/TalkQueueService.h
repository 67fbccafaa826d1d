#pragma once

#include "client/support/CallTable.h"

#include <QList>
#include <cstdint>
#include <functional>

namespace korvath {

// The private chats that wait to be read: TalkList holds, per slot, the
// ChatForms index of a chat window whose lines arrived while it was hidden;
// 0 marks a free slot. Occupied slots are in arrival order: a new entry
// always goes after the last occupied slot.
struct TalkQueueState {
    static constexpr int16_t kFreeSlot = 0;
    static constexpr int16_t kMaxSlots = 32767;
    int16_t TalkWaitCount = 0;
    QList<int16_t> TalkList;
    // Shows a private chat window by its index; without it the chat window
    // itself is shown (its Display).
    std::function<void(int32_t)> showChatWindow;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"showChatWindow", &TalkQueueState::showChatWindow}};
    }

    int16_t TalkListCount() const { return static_cast<int16_t>(TalkList.size()); }
};

// The one instance; tests reset it with `TalkQueue() = {}`.
TalkQueueState& TalkQueue();
KORVATH_CALL_RECORD(TalkQueueState, TalkQueue);

// Queues a chat window as waiting, once.
void Add2TalkList(int16_t formIndex);

// Shows the chat window of the first filled slot (lowest index), frees the
// slot and lowers TalkWaitCount by one; with no filled slot it does nothing.
void PopTalkList();

}  // namespace korvath
