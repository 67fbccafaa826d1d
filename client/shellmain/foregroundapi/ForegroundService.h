#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace korvath {

// Brings the main window and then `hWnd` to the front (two calls, in that
// order) when the main window is loaded, at most once per 50 ms of the
// millisecond clock; calls within 50 ms of the last one that acted do nothing.
void SetForeGround(QWidget* hWnd);

// How one window is brought to the front: raised and activated, unless a
// test installed a recorder.
using BringToFront = std::function<void(QWidget*)>;

struct ForegroundState {
    uint32_t lastActed = 0;  // tick of the last call that acted
    BringToFront bringToFront;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"bringToFront", &ForegroundState::bringToFront}};
    }
};

// The one instance; tests reset it with `Foreground() = {}`.
ForegroundState& Foreground();
KORVATH_CALL_RECORD(ForegroundState, Foreground);

}  // namespace korvath
