#pragma once

#include <cstdint>

namespace testkit {

// A UDP socket bound at 127.0.0.1:port (0: a free port chosen by the system);
// -1 when the port cannot be had. `bound` receives the port it got.
int BindLoopbackUdp(uint16_t port, uint16_t& bound);

}  // namespace testkit
