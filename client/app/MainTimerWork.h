#pragma once

#include "client/app/CommentaryUpload.h"
#include "client/app/GameWatch.h"
#include "client/app/KeepAlive.h"

#include <QString>

namespace korvath {

class MainTimers;
class ReplayLibraryApi;

// The work of the main window's timers but the notice typewriter: the game
// watch and room steps of the 200 ms enter-room tick, the web refresh, the
// room chat output, the game-link pump with the screen watch and the logo,
// the room voice, the commentary upload and the keep-alive. Connected to
// the timers while it lives.
class MainTimerWork {
public:
    static constexpr int kLogoFrames = 36;

    explicit MainTimerWork(MainTimers& timers);

    void TimerEnterRoom_Timer();
    void TimerUpdateState_Timer();
    void TimerChatBuffer_Timer();
    void TimerTessin_Timer();
    void timerRoomVoice_Timer();
    void TimerUpLoad_Timer() { upload_.TimerUpLoad_Timer(); }

    // The replay library the upload reads; none until the main window loads it.
    void SetReplay(ReplayLibraryApi* replay) { replay_ = replay; }

    KeepAlive& KeepAliveWork() { return keepAlive_; }
    GameWatch& Watch() { return watch_; }

    // The frame number the logo shows, as the logo image's tag ("" at first).
    QString LogoTag;

private:
    void TeamBoxCountdown();
    void RoomLinkRejoin();
    void ScreenWatch();
    void NextLogoFrame();

    MainTimers& timers_;
    ReplayLibraryApi* replay_ = nullptr;
    KeepAlive keepAlive_;
    GameWatch watch_;
    CommentaryUpload upload_{timers_, replay_};
};

}  // namespace korvath
