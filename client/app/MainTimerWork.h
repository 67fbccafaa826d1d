#pragma once

#include "client/app/CommentaryUpload.h"
#include "client/app/GameWatch.h"
#include "client/app/KeepAlive.h"

#include <QSocketNotifier>
#include <QString>

namespace korvath {

class MainTimers;
class ReplayLibraryApi;

// The work of the main window's timers but the notice typewriter: the game
// watch and room steps of the 200 ms enter-room tick, the web refresh, the
// room chat output, the game-link pump with the screen watch and the logo,
// the room voice, the commentary upload and the keep-alive. Connected to
// the timers while it lives.
//
// The game-link tick rests while the main window is not shown and no
// game-link message waits: its screen watch, logo and system-message line
// are for a shown window, and a message wakes it (TessinWakeFd), so a client
// in the tray is not woken 14 times a second for nothing.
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

    // Whether the main window is shown: not hidden, not minimised (shown
    // until the window says otherwise).
    void SetMainShown(bool shown);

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
    // Lets the game-link tick rest, or wakes it, by what it has to do.
    void FollowGameLink();

    MainTimers& timers_;
    ReplayLibraryApi* replay_ = nullptr;
    KeepAlive keepAlive_;
    GameWatch watch_;
    CommentaryUpload upload_{timers_, replay_};
    bool mainShown_ = true;
    QSocketNotifier gameLinkWake_;
};

}  // namespace korvath
