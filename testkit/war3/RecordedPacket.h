#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace testkit {

// One packet a stand-in received, with the moment it arrived.
struct RecordedPacket {
    std::chrono::steady_clock::time_point arrival;
    std::vector<uint8_t> bytes;

    uint8_t Type() const { return bytes.size() > 1 ? bytes[1] : 0; }
};

}  // namespace testkit
