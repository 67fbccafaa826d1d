#pragma once

#include <QString>
#include <QTimer>
#include <array>
#include <functional>

namespace korvath {

// The main window's eight timers, which run all periodic work of the client.
enum class MainTimer {
    timerRoomVoice,    // 10 ms, room voice upload, while the user's room voice is on
    TimerUpLoad,       // 10 ms, commentary upload
    TimerChatBuffer,   // 1 ms, one queued room chat line
    TimerDochar,       // 50 ms, one notice typewriter step
    TimerTessin,       // 70 ms, game-link pump
    TimerEnterRoom,    // 200 ms, room entry steps
    TimerUpdateState,  // 500 ms, web refresh
    TimerKeepAlive,    // 1000 ms, link keep-alive
};

class MainTimers {
public:
    static constexpr int kCount = 8;

    MainTimers();
    QTimer& Timer(MainTimer timer) { return timers_[Index(timer)]; }
    bool IsOn(MainTimer timer) const { return on_[Index(timer)]; }
    void SetOn(MainTimer timer, bool on);
    static QString Name(MainTimer timer);

    // A timer that is on but has nothing to do for now rests: it stays on,
    // wakes nobody, and ticks again as soon as its rest ends.
    void SetResting(MainTimer timer, bool resting);
    // Whether its ticks come: on and not resting.
    bool IsTicking(MainTimer timer) const { return timers_[Index(timer)].isActive(); }

    // Told of every switch, in order (the tests' record of the sequence).
    std::function<void(MainTimer, bool)> switched;

private:
    static size_t Index(MainTimer timer) { return static_cast<size_t>(timer); }

    std::array<QTimer, kCount> timers_;
    std::array<bool, kCount> on_{};
    std::array<bool, kCount> resting_{};
};

}  // namespace korvath
