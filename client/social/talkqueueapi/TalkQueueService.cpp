/*
 * Keeps the chat windows that wait to be shown, first come first served. Add2TalkList places a
 * window behind the last one waiting, PopTalkList frees the first taken slot and shows its window,
 * and TalkWaitCount follows the taken slots.
 */
#include "client/social/talkqueueapi/TalkQueueService.h"

#include "client/social/ChatFormFinder.h"
#include "client/support/ErrorLog.h"

namespace korvath {

TalkQueueState& TalkQueue() {
    static TalkQueueState state;
    return state;
}

void Add2TalkList(int16_t formIndex) {
    TalkQueueState& queue = TalkQueue();
    qsizetype last = -1;
    for (qsizetype i = 0; i < queue.TalkList.size(); ++i) {
        if (queue.TalkList[i] == formIndex) return;
        if (queue.TalkList[i] > TalkQueueState::kFreeSlot) last = i;
    }
    // With slots free, 5, free the new window goes into the third: the first would put it ahead of
    // window 5.
    if (last + 1 < queue.TalkList.size()) {
        queue.TalkList[last + 1] = formIndex;
    } else {
        if (queue.TalkList.size() >= TalkQueueState::kMaxSlots) {
            // The 16-bit slot count is full: the waiting windows move to the
            // front in their order and the freed slots behind them are reused.
            queue.TalkList.removeAll(TalkQueueState::kFreeSlot);
            if (queue.TalkList.size() >= TalkQueueState::kMaxSlots) {
                WriteLog(QStringLiteral("Add2TalkList: %1 chats wait already; window %2 not queued")
                             .arg(queue.TalkList.size())
                             .arg(formIndex));
                return;
            }
        }
        queue.TalkList.append(formIndex);
    }
    ++queue.TalkWaitCount;
}

void PopTalkList() {
    TalkQueueState& queue = TalkQueue();
    for (int16_t& slot : queue.TalkList) {
        if (slot == TalkQueueState::kFreeSlot) continue;
        const int16_t window = slot;
        // Freed and counted before the window is shown, so a callback that queues again finds the
        // state settled, and the reference is not used afterwards.
        slot = TalkQueueState::kFreeSlot;
        --queue.TalkWaitCount;
        if (queue.showChatWindow) queue.showChatWindow(window);
        else DisplayChatForm(window);
        return;
    }
}

}  // namespace korvath
