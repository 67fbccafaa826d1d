#pragma once

#include <cstdint>

namespace korvath {

// An accepted party invitation that waits until the user is in the inviter's
// room: its code and that room. The room entry sends it on entering that room
// and forgets it at every successful entry.
struct PendingInviteRecord {
    uint32_t PendingInviteCode = 0;  // 0: none
    int32_t gameId = 0;
    int32_t roomId = 0;
};

// The one instance; tests and the log-out reset it with `PendingInvite() = {}`.
PendingInviteRecord& PendingInvite();

}  // namespace korvath
