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
    if (on) {
        t.start();
    } else {
        t.stop();
    }
    if (switched) switched(timer, on);
}

QString MainTimers::Name(MainTimer timer) { return QLatin1String(kNames[static_cast<size_t>(timer)]); }

}  // namespace korvath
