#include "client/social/talkqueueapi/TalkQueueService.h"

#include "client/support/ErrorLog.h"

namespace korvath {

TalkQueueState& TalkQueue() {
    static TalkQueueState state;
    return state;
}

void PopTalkList() {
    TalkQueueState& queue = TalkQueue();
    for (int32_t& slot : queue.TalkList) {
        if (slot == TalkQueueState::kFreeSlot) continue;
        const int32_t window = slot;
        slot = TalkQueueState::kFreeSlot;
        --queue.TalkWaitCount;
        if (queue.showChatWindow) {
            queue.showChatWindow(window);
        } else {
            LogError(QStringLiteral("PopTalkList  mod_friend"), 91,
                     QStringLiteral("no chat window to show for index %1").arg(window));
        }
        return;
    }
}

}  // namespace korvath
