#pragma once

#include "client/shellmain/KeepAlive.h"

namespace korvath {

class MainTimers;

// The work of the main window's room timers: the 200 ms enter-room tick
// (team-up countdown, enter step, room-link rejoin) and the 1000 ms
// keep-alive. Connected to the timers while it lives.
class MainTimerWork {
public:
    explicit MainTimerWork(MainTimers& timers);

    void TimerEnterRoom_Timer();
    KeepAlive& KeepAliveWork() { return keepAlive_; }

private:
    void TeamBoxCountdown();
    void RoomLinkRejoin();

    MainTimers& timers_;
    KeepAlive keepAlive_;
};

}  // namespace korvath
