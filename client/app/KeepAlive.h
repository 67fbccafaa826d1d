#pragma once

#include <cstdint>

namespace korvath {

class MainTimers;

// The 1000 ms keep-alive of both links: the chat login and its keep-alive,
// the room link's reconnect, the host-team window's match countdown and the
// room keep-alive (type 29).
class KeepAlive {
public:
    explicit KeepAlive(MainTimers& timers) : timers_(timers) {}

    void TimerKeepAlive_Timer();

    int32_t ChatLoginTicks = 0;  // ticks since the last chat login was sent

private:
    void ChatLink(uint32_t now);
    void RoomLink(uint32_t now);
    void HostTeamCountdown();
    void RoomKeepAlive(uint32_t now);

    MainTimers& timers_;
};

}  // namespace korvath
