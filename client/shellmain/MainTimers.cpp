#include "client/shellmain/MainTimers.h"

namespace korvath {
namespace {

constexpr std::array<int, MainTimers::kCount> kIntervals = {10, 10, 1, 50, 70, 200, 500, 1000};
constexpr std::array<const char*, MainTimers::kCount> kNames = {
    "timerRoomVoice", "TimerUpLoad",    "TimerChatBuffer",  "TimerDochar",
    "TimerTessin",    "TimerEnterRoom", "TimerUpdateState", "TimerKeepAlive"};

}  // namespace

MainTimers::MainTimers() {
    for (size_t i = 0; i < timers_.size(); ++i) timers_[i].setInterval(kIntervals[i]);
}

void MainTimers::SetOn(MainTimer timer, bool on) {
    QTimer& t = Timer(timer);
    on_[Index(timer)] = on;
    if (on && !resting_[Index(timer)]) {
        t.start();
    } else {
        t.stop();
    }
    if (switched) switched(timer, on);
}

void MainTimers::SetResting(MainTimer timer, bool resting) {
    QTimer& t = Timer(timer);
    resting_[Index(timer)] = resting;
    if (resting) {
        t.stop();
    } else if (on_[Index(timer)] && !t.isActive()) {
        // A timer ticking already keeps its pace.
        t.start();
    }
}

QString MainTimers::Name(MainTimer timer) { return QLatin1String(kNames[static_cast<size_t>(timer)]); }

}  // namespace korvath
