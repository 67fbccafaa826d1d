#pragma once

#include <cstdint>

namespace korvath {

class MainTimers;
class ReplayLibraryApi;

// The tick of TimerUpLoad: hands the commentary recorded for a game video
// to the video link, one pack a tick, and asks to close the recording once
// the replay library reports it complete.
class CommentaryUpload {
public:
    // The buffer the library copies one pack into: its largest pack with
    // its head, so a pack never runs past the end.
    static constexpr int32_t kBufferBytes = 65541;

    CommentaryUpload(MainTimers& timers, ReplayLibraryApi*& replay) : timers_(timers), replay_(replay) {}

    void TimerUpLoad_Timer();

private:
    MainTimers& timers_;
    ReplayLibraryApi*& replay_;
};

}  // namespace korvath
