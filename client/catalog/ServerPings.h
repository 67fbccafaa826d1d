#pragma once

#include "client/catalog/pingapi/ReplayPingApi.h"

#include <cstdint>

namespace korvath {

// Where ping passes go: the replay library (none until it is loaded) and the
// receiver of its answers.
struct PingPassState {
    uint32_t LastPingTime = 0;  // tick of the last pass
    ReplayPingApi* replay = nullptr;
    PingResultCallback callback = nullptr;
    void* context = nullptr;
};

// The one instance; tests reset it with `PingPass() = {}`.
PingPassState& PingPass();

// One ping pass over every server of every game, at most once per 2000 ms:
// one queued request per server and game (an address two games list is
// asked twice), answered later through the receiver. Without the replay
// library nothing is asked and the pass is logged as skipped.
void PingGameIp();

}  // namespace korvath
