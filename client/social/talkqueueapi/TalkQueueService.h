#pragma once

#include <QList>
#include <cstdint>
#include <functional>

namespace korvath {

// The private chats that wait to be read: TalkList holds, per slot, the index
// of a chat window whose lines arrived while it was hidden.
struct TalkQueueState {
    static constexpr int32_t kFreeSlot = -1;
    int16_t TalkWaitCount = 0;
    QList<int32_t> TalkList;
    // Shows a private chat window by its index (its Display); installed by
    // the chat windows.
    std::function<void(int32_t)> showChatWindow;
};

// The one instance; tests reset it with `TalkQueue() = {}`.
TalkQueueState& TalkQueue();

// Shows the chat window of the first filled slot (lowest index), frees the
// slot and lowers TalkWaitCount by one; with no filled slot it does nothing.
void PopTalkList();

}  // namespace korvath
